// The dump lines: what the scene holds, printed where the line stands in the transcript.
#include <sstream>

#include "host/core/regular_file.h"
#include "host/hosting/plugin_module.h"
#include "host/script/dump_format.h"
#include "host/script/standard_language.h"

namespace host::app {
namespace {

// A node without an object shows "-", which keeps a word in the class's place.
std::string ClassNameOf(const Node& node) {
  Object* object = node.GetObjectRef();
  return object ? object->GetClassName() : "-";
}

// Name, class and colour, as in "Gate01 Gate 255 0 0". The name is not quoted, so one with blanks
// takes up several words.
std::string NodeLine(const Node& node) {
  return std::string(node.GetName()) + " " + ClassNameOf(node) + " " + FormatColour(node.GetWireColor());
}

bool DumpNodes(ScriptContext& context, const ScriptLine&) {
  for (Node* node : context.GetHost().GetScene().NodeList()) context.Print(NodeLine(*node));
  return true;
}

// Prints one line a parameter, with its value at time 0. An object without a parameter block, or
// no object at all, prints nothing and is no failure, so that `dump node` goes on to its remaining
// lines.
void PrintParams(ScriptContext& context, Object* object) {
  IParamBlock* block = object ? object->GetParamBlock() : nullptr;
  if (!block) return;
  for (int i = 0; i < block->NumParams(); ++i) {
    std::string value;
    // The type of v selects the GetValue overload, so the block is asked for an int or a float to
    // match the parameter; types other than Int are read as float.
    if (block->GetParameterType(i) == ParamType::Int) {
      int v = 0;
      block->GetValue(i, 0, v);
      value = std::to_string(v);
    } else {
      float v = 0;
      block->GetValue(i, 0, v);
      value = FormatFloat(v);
    }
    context.Print("param " + std::to_string(i) + " " + value);
  }
}

// The order of the lines is part of the transcript: node, parameters, what the extensions add,
// then the transform at time 0.
bool DumpNode(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[2]);
  if (!node) return false;
  context.Print("node " + NodeLine(*node));
  PrintParams(context, node->GetObjectRef());
  for (const NodeDumpExtension& extension : context.Language().NodeDumps()) extension(context, *node);
  context.Print("transform" + FormatMatrix(node->GetNodeTM(0)));
  return true;
}

// A node without keys prints nothing and succeeds. Key times are shown as frames, so a key between
// two frames has a fraction, as in "key 2.5". FormatMatrix puts a blank before its first number,
// so none is added here.
bool DumpKeys(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[2]);
  if (!node) return false;
  int ticksPerFrame = context.GetHost().TicksPerFrame();
  for (const TransformTrack::Key& key : node->Track().Keys())
    context.Print("key " + FormatFrame(key.time, ticksPerFrame) + FormatMatrix(key.tm));
  return true;
}

// Like the last line of `dump node`, but at a frame of the script's choice, which Frame turns into
// ticks or refuses when out of range.
bool DumpTransform(ScriptContext& context, const ScriptLine& line) {
  Node* node = context.NodeNamed(line.words[2]);
  if (!node) return false;
  std::optional<TimeValue> t = context.Frame(3);
  if (!t) return false;
  context.Print("transform" + FormatMatrix(node->GetNodeTM(*t)));
  return true;
}

// Prints one line whatever is selected; with an empty selection that line is empty.
bool DumpSelection(ScriptContext& context, const ScriptLine&) {
  std::string names;
  for (Node* node : context.GetHost().GetScene().GetSelection().Nodes()) {
    if (!names.empty()) names += " ";
    names += node->GetName();
  }
  context.Print(names);
  return true;
}

// 64 MiB, or 67108864 bytes: the file is held in memory whole before its first line is printed.
constexpr uint64_t kDumpFileLimit = uint64_t{64} << 20;

// A text file the system wrote, line by line, so that a transcript shows it where it was written.
bool DumpFile(ScriptContext& context, const ScriptLine& line) {
  std::string bytes, why;
  if (!ReadRegularFile(line.words[2], kDumpFileLimit, &bytes, &why))
    return context.Fail("cannot read the file " + line.words[2] + ": " + why);
  // Splitting with getline prints a last line that has no newline, and adds no empty line after a
  // final one.
  std::istringstream file(std::move(bytes));
  std::string text;
  while (std::getline(file, text)) context.Print(text);
  return true;
}

}  // namespace

void AddDumpLines(ScriptLanguage& language) {
  language.Add("dump nodes", {"dump nodes", 2, 2}, DumpNodes);
  language.Add("dump node", {"dump node NAME", 3, 3}, DumpNode);
  language.Add("dump keys", {"dump keys NAME", 3, 3}, DumpKeys);
  language.Add("dump transform", {"dump transform NAME FRAME", 4, 4}, DumpTransform);
  language.Add("dump selection", {"dump selection", 2, 2}, DumpSelection);
  language.Add("dump file", {"dump file PATH", 3, 3}, DumpFile);
  // A run without a module and a module that returns false from DumpSettings fail with the same
  // message.
  language.Add("dump settings", {"dump settings", 2, 2}, [](ScriptContext& context, const ScriptLine&) {
    const PluginModule* plugin = context.Plugin();
    if (!plugin || !plugin->DumpSettings([&context](const std::string& line) { context.Print(line); }))
      return context.Fail("no plug-in module offers its settings");
    return true;
  });
  // The text is printed as it stands in the script, with its quotes and inner blanks; `echo` alone
  // prints an empty line.
  language.Add("echo", {"echo TEXT...", 1, kAnyNumberOfWords}, [](ScriptContext& context, const ScriptLine& line) {
    context.Print(line.RestFrom(1));
    return true;
  });
}

}  // namespace host::app
