/*
 * Carries out the page's commands on the host scene and keeps the session as a script that can be
 * replayed. Execute takes the camera and keys from a command, tries Own, and gives what is left to
 * a handler passed in by the caller. Actions that change the scene go through Framed, which runs
 * them, hands their script lines to the recorder and then records the scene in the history.
 * History entries are marked with the script's length, so undo and redo move the scene and the
 * script together. State gathers what the page shows, and the preview image is shared with other
 * threads under a mutex.
 */
#include "host/editor/editor_actions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <sstream>

#include "host/editor/window_views.h"
#include "host/hosting/panel_press.h"
#include "host/render/frame_renderer.h"
#include "host/render/host_renderer.h"
#include "host/render/scene_render.h"
#include "host/script/script_runner.h"
#include "host/script/standard_language.h"
#include "host/sdk/camera.h"
#include "host/ui/command_panel.h"
#include "host/ui/keyboard_state.h"
#include "host/ui/scripted_operator.h"
#include "host/ui/window_registry.h"

namespace host::editor {
namespace {

using app::ActionNeeds;
using app::FloatWord;
using app::ScriptWord;

constexpr size_t kLogLines = 50;
constexpr int kMaxPreviewPixels = 1024;
constexpr int kMaxFlightFrames = 20000;

// The limit of 3e38 lies just under the largest float, about 3.4e38, so that a later cast to float
// cannot overflow. A number refused for its size has already been written to out, so callers must
// go by the result.
bool ReadNumber(const Json& object, const char* key, double* out) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_number()) return false;
  *out = it->get<double>();
  return std::isfinite(*out) && std::fabs(*out) <= 3e38;
}

// Twelve finite numbers: rows X, Y, Z and the translation.
bool ReadMatrix(const Json& numbers, Matrix3* out) {
  if (!numbers.is_array() || numbers.size() != 12) return false;
  float v[12];
  for (size_t i = 0; i < 12; ++i) {
    if (!numbers[i].is_number()) return false;
    // Checked as a double before the cast: 1e39 is finite here but does not fit a float.
    const double d = numbers[i].get<double>();
    if (!std::isfinite(d) || std::fabs(d) > 3e38) return false;
    v[i] = static_cast<float>(d);
  }
  *out =
      Matrix3(Point3(v[0], v[1], v[2]), Point3(v[3], v[4], v[5]), Point3(v[6], v[7], v[8]), Point3(v[9], v[10], v[11]));
  return true;
}

// Both matrices need exactly sixteen numbers. A camera refused halfway leaves out partly filled,
// so the caller must throw it away.
bool ReadCamera(const Json& camera, ViewCamera* out) {
  if (!camera.is_object() || !ReadInt(camera, "width", &out->width) || !ReadInt(camera, "height", &out->height))
    return false;
  for (auto [key, target] : {std::pair{"view", &out->view}, std::pair{"projection", &out->projection}}) {
    auto it = camera.find(key);
    if (it == camera.end() || !it->is_array() || it->size() != 16) return false;
    for (size_t i = 0; i < 16; ++i) {
      if (!(*it)[i].is_number()) return false;
      (*target)[i] = (*it)[i].get<double>();
    }
  }
  return true;
}

// Row by row, the translation last: the same order in which ReadMatrix takes its twelve numbers.
Json MatrixJson(const Matrix3& m) {
  Json numbers = Json::array();
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) numbers.push_back(m.GetRow(r)[c]);
  return numbers;
}

// The node as a script names it; "" when its name finds another node first or no word holds it.
std::string NameWord(HostInterface& host, SceneNode* node) {
  std::optional<std::string> word = ScriptWord(node->GetName());
  if (!word || host.GetNodeByName(node->GetName()) != node) return "";
  return *word;
}

// A 24-bit BMP, rows from the bottom.
std::string Bmp(const FrameImage& image) {
  // BMP rows are padded to a multiple of four bytes: a width of 2 needs 6 bytes and takes 8, a
  // width of 4 needs 12 and takes 12.
  const uint32_t rowBytes = (static_cast<uint32_t>(image.width) * 3 + 3) & ~3u;
  const uint32_t pixels = rowBytes * static_cast<uint32_t>(image.height);
  // The 54 bytes are the file header of 14 and the info header of 40. All starts as zero, so the
  // header fields not set below and the padding of the rows need no writing.
  std::string out(54 + pixels, '\0');
  // Writes the lowest byte first, as the format wants it, whatever the machine's own byte order.
  auto put = [&out](size_t at, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  out[0] = 'B';
  out[1] = 'M';
  put(2, 54 + pixels, 4);
  put(10, 54, 4);
  put(14, 40, 4);
  put(18, static_cast<uint32_t>(image.width), 4);
  put(22, static_cast<uint32_t>(image.height), 4);
  put(26, 1, 2);
  put(28, 24, 2);
  put(34, pixels, 4);
  for (int y = 0; y < image.height; ++y) {
    // The image's top row goes last: with a height of 4, row 0 is written as the fourth row of the
    // file.
    size_t at = 54 + static_cast<size_t>(image.height - 1 - y) * rowBytes;
    for (int x = 0; x < image.width; ++x) {
      const PixelColor c = image.At(x, y);
      out[at++] = static_cast<char>(BlueOf(c));
      out[at++] = static_cast<char>(GreenOf(c));
      out[at++] = static_cast<char>(RedOf(c));
    }
  }
  return out;
}

// An action the script could not hold, as the person is told of it, with why: a script names nodes
// and writes texts as words, and answers as the lines that give them.
std::string Described(const std::string& op, const Json& command) {
  std::string what = op == "select"      ? "the selection"
                     : op == "rollup"    ? "a panel's control"
                     : op == "view-drag" ? "a mouse creation"
                     : op == "scene"     ? "the host scene's file"
                                         : "the " + op;
  if (op == "rollup")
    if (auto action = command.find("action"); action != command.end()) what += " " + JsonText(*action);
  return what +
         " (a name or text with a line break, a node another node of its name comes before, or an answer no "
         "script line gives)";
}

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

// A message without a camera is no error and leaves the viewport as it is. A camera is read whole
// into a local first, so one that cannot be read changes nothing. The caller may pass null for
// why.
bool ApplyPageCamera(const Json& message, std::string* why) {
  auto camera = message.find("camera");
  if (camera == message.end()) return true;
  ViewCamera view;
  if (!ReadCamera(*camera, &view)) {
    if (why) *why = "the view's camera is not understood";
    return false;
  }
  return ActiveViewport().SetCamera(view, why);
}

EditorActions::EditorActions(app::ProgramHost& program, Operator& person) : program_(program), recorder_(person) {}

void EditorActions::Log(const std::string& line) {
  // The oldest line goes once there are more than 50, so the log sent with each State stays short.
  log_.push_back(line);
  if (log_.size() > kLogLines) log_.erase(log_.begin());
}

void EditorActions::Opened(const std::string& network, const std::vector<std::string>& worlds) {
  // Paths as the replay finds them from any folder.
  auto absolute = [](const std::string& path) {
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    return ScriptWord(error ? path : full.string());
  };
  std::vector<std::string> lines;
  if (!network.empty()) {
    // No value means that the path cannot be written as one script word. The file stays open in
    // the editor, but the script starts without it and the log says so.
    std::optional<std::string> word = absolute(network);
    std::string ext = std::filesystem::path(network).extension().string();
    // The ending is compared in lower case, so "NET.TXT" counts as a text network. The cast to
    // unsigned char is needed because tolower is undefined for negative values.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!word)
      Log("the network's path cannot be written in a script");
    else if (ext == ".txt")
      lines = {"answer file " + *word, "press modeling 1038", "modify"};
    else
      lines = {"scene load " + *word, "redraw"};
  }
  for (const std::string& world : worlds)
    if (std::optional<std::string> word = absolute(world)) lines.push_back("import " + *word);
  recorder_.Open(lines);
  std::string error;
  // The history starts after the recorder is open, because its first entry carries the script's
  // length at that moment. If it cannot start, editing goes on without undo.
  if (!history_.Start(program_.GetHost(), recorder_.Length(), &error)) Log("undo is not kept: " + error);
  // What was opened counts as saved: only lines added from here on are unsaved work.
  savedLength_ = recorder_.Length();
}

// Wraps one action so that scene, script and history stay in step. The action returns why it was
// refused, or an empty string when it was done, and fills in the script lines that repeat it.
// BeginAction must come first, so that the questions answered during the action belong to it. A
// refusal returns before the script and the history are touched, so an action must not refuse
// after it has changed the scene.
std::string EditorActions::Framed(const Json& command, const std::string& op,
                                  const std::function<std::string(std::vector<std::string>*)>& action) {
  ActionNeeds needs;
  bool panelsAsHost = false;
  if (op == "rollup") needs.panels = panelsAsHost = true;
  if (op == "view-drag") needs = {true, true}, panelsAsHost = true;
  if (op == "delete") panelsAsHost = true;
  recorder_.BeginAction(needs);
  std::vector<std::string> lines;
  const std::string refused = action(&lines);
  if (!refused.empty()) {
    // A refused action changed nothing: what it was answered is not kept either.
    recorder_.TakeAnswers();
    return refused;
  }
  // By now the action has happened, so failing to write it down is not a refusal: the person reads
  // it in the log and the change stays.
  if (!recorder_.EndAction(lines, panelsAsHost, Described(op, command)))
    Log("not written to the script: " + recorder_.Unwritten().back());
  std::string error;
  // Recorded after EndAction, so that the length includes this action's lines. Undo hands the same
  // length back to the recorder.
  if (!history_.Record(program_.GetHost(), recorder_.Length(), &error)) Log("not kept for undo: " + error);
  return "";
}

// The nodes a command is for: those it names, or the selection when it has no "names". An empty
// result is a refusal, with the reason in why. One unknown name refuses the whole command, so that
// nothing is done to half of the nodes.
std::vector<Node*> EditorActions::Targets(const Json& command, std::string* why) {
  Host& host = program_.GetHost();
  std::vector<Node*> nodes;
  auto names = command.find("names");
  if (names != command.end()) {
    if (!names->is_array()) {
      *why = "\"names\" is a list of node names";
      return {};
    }
    for (const Json& name : *names) {
      Node* node =
          name.is_string() ? host.GetScene().Own(host.GetNodeByName(name.get<std::string>().c_str())) : nullptr;
      if (!node) {
        *why = "no node " + JsonText(name);
        return {};
      }
      nodes.push_back(node);
    }
  } else {
    for (int i = 0; i < host.GetSelNodeCount(); ++i) nodes.push_back(host.GetScene().Own(host.GetSelNode(i)));
  }
  if (nodes.empty()) *why = "no node is selected";
  // Each node returned can be named in a script. The callers rely on this and put NameWord into
  // their lines without checking it again.
  for (Node* node : nodes)
    if (NameWord(host, node).empty()) {
      *why = "\"" + std::string(node->GetName()) + "\" is not the only node of its name: rename it first";
      return {};
    }
  return nodes;
}

// Rails and Vista Points that name one of the nodes are marked for recomputation, as a parameter written
// with its own value marks them, so that the next redraw takes the moved nodes.
std::vector<std::string> EditorActions::MarkLinked(const std::vector<std::string>& names) {
  // Only builds the lines and runs nothing. The caller runs them after its own and adds them to
  // the script, so that a replay marks the same objects.
  Host& host = program_.GetHost();
  std::vector<std::string> lines;
  for (Node* node : host.GetScene().NodeList()) {
    Object* object = node->GetObjectRef();
    IParamBlock* block = object ? object->GetParamBlock() : nullptr;
    if (!block || block->NumParams() == 0) continue;
    bool linked = false;
    program_.Plugin().DumpObject(object, [&](const std::string& line) {
      if (!line.starts_with("link ")) return;
      // The search starts behind "link ", so it finds the blank after the second word, and the
      // rest of the line is the name, blanks included. In "link a Box 1" the blank is at 6 and the
      // name is "Box 1".
      const size_t blank = line.find(' ', 5);
      if (blank == std::string::npos) return;
      for (const std::string& name : names) linked = linked || line.substr(blank + 1) == name;
    });
    // A linked object whose node no script line can name is passed over, as the mark could not be
    // replayed.
    const std::string word = linked ? NameWord(host, node) : "";
    if (word.empty()) continue;
    // The value is read by the parameter's own type, since the line must write back what is
    // already there.
    if (block->GetParameterType(0) == ParamType::Int) {
      int v = 0;
      block->GetValue(0, 0, v);
      lines.push_back("set " + word + " 0 " + std::to_string(v));
    } else {
      float v = 0;
      block->GetValue(0, 0, v);
      lines.push_back("set " + word + " 0 " + FloatWord(v));
    }
  }
  return lines;
}

// The lines run as a script runs them, so that what the editor did is what its script does.
static std::string RunLines(Host& host, const std::vector<std::string>& lines) {
  // Built on the first call and kept for the later ones. The operator and the context are new each
  // time, so nothing carries over from one run to the next.
  static const app::ScriptLanguage language = app::StandardLanguage();
  ScriptedOperator quiet;
  app::ScriptContext context(host, quiet);
  std::istringstream in(Lines(lines));
  std::ostringstream errors;
  if (app::RunScript(language, in, context, errors) == 0) return "";
  std::string why = errors.str();
  if (const size_t colon = why.find(": "); colon != std::string::npos) why = why.substr(colon + 2);
  while (!why.empty() && why.back() == '\n') why.pop_back();
  return why;
}

// Handles the commands this class carries out itself. handled is true from the start and goes back
// to false only when no branch matched, so a refused command is not passed on to the other
// handler. The empty string means done.
std::string EditorActions::Own(const std::string& op, const Json& command, bool* handled) {
  Host& host = program_.GetHost();
  *handled = true;
  if (op == "view-drag") {
    return Framed(command, op, [&](std::vector<std::string>* lines) -> std::string {
      DragAnswer drag;
      if (!ReadInt(command, "x0", &drag.x0) || !ReadInt(command, "y0", &drag.y0) || !ReadInt(command, "x1", &drag.x1) ||
          !ReadInt(command, "y1", &drag.y1))
        return "a drag needs x0, y0, x1 and y1";
      ReadBool(command, "shift", &drag.shift);
      if (!Panels().PendingObject()) return "no create panel is open";
      // The mouse creation is made directly on the panels, and the line written is the one that
      // repeats it, such as "viewport drag 10 20 60 80 shift".
      Panels().MouseCreate(drag);
      *lines = {"viewport drag " + std::to_string(drag.x0) + " " + std::to_string(drag.y0) + " " +
                std::to_string(drag.x1) + " " + std::to_string(drag.y1) + (drag.shift ? " shift" : "")};
      return "";
    });
  }
  if (op == "move" || op == "place" || op == "delete" || op == "clone" || op == "colour" || op == "rename") {
    return Framed(command, op, [&](std::vector<std::string>* lines) -> std::string {
      std::string why;
      std::vector<Node*> nodes = Targets(command, &why);
      if (nodes.empty()) return why;
      std::vector<std::string> names;
      // The names are copied before anything runs: after a delete the nodes are gone, but
      // MarkLinked still needs to know what they were called.
      for (Node* node : nodes) names.push_back(node->GetName());
      if (op == "move") {
        const char* keys[] = {"x", "y", "z", "yaw", "pitch", "roll"};
        std::string numbers;
        for (const char* key : keys) {
          double v = 0;
          // All six numbers must be there, zeros included. Nothing has run yet, so a missing one
          // refuses the move with the scene unchanged.
          if (!ReadNumber(command, key, &v)) return std::string("a move needs a number \"") + key + "\"";
          numbers += " " + FloatWord(static_cast<float>(v));
        }
        for (Node* node : nodes) lines->push_back("move " + NameWord(host, node) + numbers);
      } else if (op == "place") {
        Matrix3 tm;
        auto it = command.find("tm");
        if (it == command.end() || !ReadMatrix(*it, &tm)) return "a placement needs twelve numbers \"tm\"";
        // The matrix is written in the order in which it was read, and each node gets the same
        // twelve numbers.
        std::string numbers;
        for (int r = 0; r < 4; ++r)
          for (int c = 0; c < 3; ++c) numbers += " " + FloatWord(tm.GetRow(r)[c]);
        for (Node* node : nodes) lines->push_back("place " + NameWord(host, node) + numbers);
      } else if (op == "delete") {
        // The panels let go of what is deleted.
        Panels().CloseAll();
        // The line puts the same letting go into the script, ahead of the deletions, so that a
        // replay does not delete a node with its panel still open.
        lines->push_back("modify");
        for (Node* node : nodes) lines->push_back("delete " + NameWord(host, node));
      } else if (op == "colour") {
        auto it = command.find("colour");
        if (it == command.end() || !it->is_array() || it->size() != 3) return "a colour is [red, green, blue]";
        std::string rgb;
        for (const Json& c : *it) {
          if (!c.is_number_integer() || c.get<int>() < 0 || c.get<int>() > 255) return "a colour is 0 to 255 each";
          rgb += " " + std::to_string(c.get<int>());
        }
        for (Node* node : nodes) lines->push_back("colour " + NameWord(host, node) + rgb);
      } else if (op == "rename") {
        std::string name;
        if (!ReadString(command, "name", &name) || nodes.size() != 1) return "a rename names one node and its new name";
        std::optional<std::string> word = ScriptWord(name);
        if (!word) return "no script line can hold the name \"" + name + "\"";
        lines->push_back("rename " + NameWord(host, nodes[0]) + " " + *word);
      } else {
        std::string select = "select";
        for (Node* node : nodes) {
          // The number at the end is dropped before a new one is looked for: "Box01" gives "Box".
          // A name of digits alone, such as "12", would leave nothing, so it is used whole.
          std::string base = node->GetName();
          while (!base.empty() && std::isdigit(static_cast<unsigned char>(base.back()))) base.pop_back();
          const std::string made = host.MakeNameUnique(base.empty() ? node->GetName() : base);
          std::optional<std::string> word = ScriptWord(made);
          if (!word) return "no script line can hold the name \"" + made + "\"";
          lines->push_back("clone " + NameWord(host, node) + " " + *word);
          select += " " + *word;
        }
        lines->push_back(select);
      }
      if (op == "move" || op == "place" || op == "delete") {
        // What the moved or deleted nodes were linked to is worked out again.
        if (op != "delete") {
          // The nodes are moved first and the marks are built afterwards, because a refused move
          // must return before anything is marked.
          const std::string refused = RunLines(host, *lines);
          if (!refused.empty()) return refused;
          std::vector<std::string> marks = MarkLinked(names);
          // The nodes have moved by now. Returning a refusal would make Framed drop the lines of a
          // change that was made, so the move is kept and only the marks are left out.
          if (!RunLines(host, marks).empty()) return "";
          lines->insert(lines->end(), marks.begin(), marks.end());
        } else {
          const std::string refused = RunLines(host, *lines);
          if (!refused.empty()) return refused;
          std::vector<std::string> marks = MarkLinked(names);
          RunLines(host, marks);
          lines->insert(lines->end(), marks.begin(), marks.end());
        }
      } else {
        const std::string refused = RunLines(host, *lines);
        if (!refused.empty()) return refused;
      }
      // The lines have only changed or marked the scene: this redraw brings the marked objects and
      // the views up to date.
      host.RedrawViews(host.GetTime());
      return "";
    });
  }
  // Neither this nor the three settings below goes through Framed: the current frame, animate
  // mode, plane height and angle snap add no script line and no undo step.
  if (op == "time") {
    int frame = 0;
    if (!ReadInt(command, "frame", &frame)) return "the time is a frame";
    const Interval range = host.GetAnimRange();
    // Multiplied as long long, since a frame from the page can be large: 100,000,000 frames of 160
    // ticks are 16,000,000,000, too much for a 32-bit int. The range check then comes before the
    // cast back. Both ends of the range are allowed.
    const long long ticks = static_cast<long long>(frame) * host.TicksPerFrame();
    if (ticks < range.Start() || ticks > range.End())
      return "the frame " + std::to_string(frame) + " is outside the animation range";
    host.SetTime(static_cast<TimeValue>(ticks));
    host.RedrawViews(host.GetTime());
    return "";
  }
  if (op == "animate") {
    bool on = false;
    if (!ReadBool(command, "on", &on)) return "animate mode is on or off";
    host.SetAnimateMode(on);
    return "";
  }
  if (op == "plane") {
    double z = 0;
    std::string name;
    // A node's name comes before a number: with both given, the plane goes to the node's height at
    // the current time.
    if (ReadString(command, "name", &name)) {
      SceneNode* node = host.GetNodeByName(name.c_str());
      if (!node) return "no node \"" + name + "\"";
      z = node->GetNodeTM(host.GetTime()).GetTrans().z;
    } else if (!ReadNumber(command, "z", &z)) {
      return "the construction plane's height is a number, or a node's";
    }
    ActiveViewport().SetPlaneHeight(static_cast<float>(z));
    return "";
  }
  if (op == "snap") {
    double degrees = 0;
    if (!ReadNumber(command, "degrees", &degrees) || degrees < 0) return "the angle snap is 0 or more degrees";
    // The page speaks in degrees and the panels take radians: 45 becomes about 0.785. Zero is
    // accepted too.
    Panels().SetAngleSnap(static_cast<float>(degrees * std::numbers::pi / 180));
    return "";
  }
  if (op == "undo" || op == "redo") return UndoRedo(op == "undo");
  if (op == "save-script") return SaveScript();
  if (op == "preview") return Preview(command);
  if (op == "preview-frame") return PreviewFrame(command);
  *handled = false;
  return "";
}

// The entry for a command from the page. The camera and the keys are set first, because a drag or
// a pick reads its points through them. Commands that Own does not know go to others, and those
// that change the scene are framed here, so that the caller's handler needs to know nothing of the
// script.
std::string EditorActions::Execute(const Json& command, const std::function<std::string(const Json&)>& others) {
  std::string op;
  ReadString(command, "op", &op);
  // The page's camera and the keys held come with each pointer event.
  if (std::string why; !ApplyPageCamera(command, &why)) return why;
  // Without "keys" the last state stays. With it, a key that is not mentioned counts as released.
  if (auto keys = command.find("keys"); keys != command.end() && keys->is_object()) {
    bool control = false, shift = false;
    ReadBool(*keys, "ctrl", &control);
    ReadBool(*keys, "shift", &shift);
    SetModifierKeys(control, shift);
  }
  bool handled = false;
  std::string refused = Own(op, command, &handled);
  if (handled) return refused;
  Host& host = program_.GetHost();
  if (op == "select") {
    return Framed(command, op, [&](std::vector<std::string>* lines) {
      const std::string why = others(command);
      // The line is built from the selection as it stands after the command, not from the command,
      // so it holds what was really selected. With nothing selected it is the bare "select".
      std::string line = "select";
      for (int i = 0; i < host.GetSelNodeCount(); ++i) {
        const std::string word = NameWord(host, host.GetSelNode(i));
        // One node that cannot be named empties the whole line: a selection written without it
        // would make the later lines of the script act on other nodes.
        line = word.empty() ? "" : line + " " + word;
        if (line.empty()) break;
      }
      lines->push_back(line);
      return why;
    });
  }
  if (op == "rollup") {
    return Framed(command, op, [&](std::vector<std::string>* lines) {
      // The line is worked out before the control is used, as a press may close the panel or open
      // another, and then it could no longer be told which panel was meant.
      DialogAction action;
      auto it = command.find("action");
      std::string line;
      if (it != command.end() && ReadDialogAction(*it, &action)) {
        const std::string control = std::to_string(action.control);
        std::string utility;
        // The open utility is known only by its object, so the class that hands out this same
        // object from Create is looked for. Only the two utilities with a word in the script
        // language get one.
        if (UtilityObj* open = Panels().OpenedUtility())
          for (ClassDesc* desc : host.Classes().All())
            if (desc->SuperClassID() == UTILITY_CLASS_ID && desc->Create(false) == open)
              utility = desc->ClassName() == app::kModelingPanelName    ? "modeling"
                        : desc->ClassName() == app::kRenderingPanelName ? "rendering"
                                                                        : "";
        if (Panels().OpenedUtility()) {
          // No value when the text cannot be one script word. A SetText then leaves the line
          // empty, while a press or a check does not need the text.
          std::optional<std::string> text = ScriptWord(action.text);
          if (utility.empty()) {
            // A utility of another maker: no line opens it.
          } else if (action.kind == DialogActionKind::Press) {
            line = "press " + utility + " " + control;
          } else if (action.kind == DialogActionKind::SetText && text) {
            line = "utility " + utility + " set " + control + " " + *text;
          } else if (action.kind == DialogActionKind::Check) {
            line = "utility " + utility + " check " + control + (action.checked ? " 1" : " 0");
          }
        } else if (action.kind == DialogActionKind::SetText) {
          std::optional<std::string> text = ScriptWord(action.text);
          if (text) line = "rollup set " + control + " " + *text;
        } else if (action.kind == DialogActionKind::Check) {
          line = "rollup check " + control + (action.checked ? " 1" : " 0");
        } else if (action.kind == DialogActionKind::Press) {
          line = "rollup press " + control;
        }
      }
      // The action runs even when no line was found for it: what the script cannot hold is still
      // done in the editor.
      const std::string why = others(command);
      lines->push_back(line);
      return why;
    });
  }
  if (op == "scene") {
    std::string action;
    ReadString(command, "action", &action);
    return Framed(command, op, [&](std::vector<std::string>* lines) {
      // The file is asked for while this runs, so the answer can be looked at only afterwards.
      const std::string why = others(command);
      // Taking the answers keeps them from being written as answer lines. A load turns its file
      // answer into a line of its own: "answer file /a/b.scene" loses its first 12 characters and
      // becomes "scene load /a/b.scene". The answer "-" names no file and gives no line.
      for (const std::string& answer : recorder_.TakeAnswers())
        if (action == "load" && answer.starts_with("answer file ") && answer != "answer file -")
          *lines = {"scene load " + answer.substr(12)};
      if (action == "save" && why.empty()) savedLength_ = recorder_.Length();
      return why;
    });
  }
  if (op == "redraw") {
    return Framed(command, op, [&](std::vector<std::string>* lines) {
      *lines = {"redraw"};
      return others(command);
    });
  }
  // Panels shown, the production: nothing of the scene changes.
  return others(command);
}

// Puts back the scene of the step before or after, cuts or extends the script to match, and
// reopens the panels. It is not framed, since undoing must not become a step of its own.
std::string EditorActions::UndoRedo(bool undo) {
  Host& host = program_.GetHost();
  CommandPanel& panels = Panels();
  // The panels open now are opened again on the scene loaded in place of this one.
  ClassDesc* pendingClass = nullptr;
  // The class is kept and not the object: the pending object belongs to the scene that is about to
  // be replaced.
  if (GeomObject* pending = panels.PendingObject())
    pendingClass = host.Classes().Find(pending->SuperClassID(), pending->ClassID());
  UtilityObj* utility = panels.OpenedUtility();
  ClassDesc* utilityClass = nullptr;
  for (ClassDesc* desc : host.Classes().All())
    if (utility && desc->SuperClassID() == UTILITY_CLASS_ID && desc->Create(false) == utility) utilityClass = desc;
  size_t mark = 0;
  std::string error;
  // On failure nothing after this runs, so the script keeps its length and the panels are not
  // touched.
  if (!(undo ? history_.Undo(host, &mark, &error) : history_.Redo(host, &mark, &error))) return error;
  // mark is the length recorded with the step now loaded. After an undo from 9 lines to 7 the last
  // two no longer count, and a redo sets 9 again.
  recorder_.SetLength(mark);
  if (pendingClass) panels.OpenCreatePanel(pendingClass->SuperClassID(), pendingClass->ClassID());
  if (utilityClass) panels.OpenUtility(utilityClass);
  // With no create or utility panel to bring back, a single selected node is shown in the modify
  // panel. With several or none there is no one node to show.
  if (!pendingClass && !utilityClass && host.GetSelNodeCount() == 1) panels.Modify(host.GetSelNode(0));
  return "";
}

std::string EditorActions::SaveScript() {
  FileDialogRequest request;
  request.owner = MainWindow();
  request.title = "Save the session as a host script";
  request.filters = {{"Host scripts (*.script)", "*.script"}, {"All files", "*"}};
  request.defaultExtension = "script";
  std::string path;
  // Closing the box is no error: nothing is saved and the command counts as done.
  if (!GetSaveFileName(request, &path)) return "";
  std::string error;
  if (!recorder_.Save(path, &error)) {
    const std::string text = "The session was not saved to \"" + path + "\":\n\r" + error;
    // The person has read the reason in this box, so the empty string goes back and the page does
    // not report it a second time. savedLength_ stays, so the work still counts as unsaved.
    MessageBox(MainWindow(), text.c_str(), "Save Script", MB_OK | MB_ICONERROR);
    return "";
  }
  // Set only after the file is written: the lines up to here are saved, and what is added later is
  // unsaved again.
  savedLength_ = recorder_.Length();
  saved_ = path;
  Log("session saved as a script: " + path);
  return "";
}

// Samples a camera's flight, one matrix for each frame between its first and last key, so that the
// page can play it without asking the host again. The scene's time is not changed.
std::string EditorActions::Preview(const Json& command) {
  Host& host = program_.GetHost();
  std::string name;
  if (!ReadString(command, "name", &name)) return "a preview names a camera";
  Node* node = host.GetScene().Own(host.GetNodeByName(name.c_str()));
  auto* camera = node ? dynamic_cast<CameraObject*>(node->GetObjectRef()) : nullptr;
  if (!camera) return "\"" + name + "\" is no camera";
  const std::vector<TransformTrack::Key>& keys = node->Track().Keys();
  const int tpf = host.TicksPerFrame();
  // Key times are in ticks: with 160 ticks to a frame, a key at 1600 is frame 10. A camera without
  // keys gives a single frame, the current one.
  const int first = keys.empty() ? host.GetTime() / tpf : keys.front().time / tpf;
  const int last = keys.empty() ? first : keys.back().time / tpf;
  // Checked before the loop, so a far-off key cannot make it fill memory. At most 20000 frames
  // pass, as a difference of 19999 is the largest allowed.
  if (last - first >= kMaxFlightFrames) return "the camera's keys span more than 20000 frames";
  Json frames = Json::array();
  double length = 0;
  Point3 previous;
  for (int f = first; f <= last; ++f) {
    const Matrix3 tm = node->GetNodeTM(f * tpf);
    // Adds the straight distance from the frame before, so the length is that of the sampled path.
    // The first frame has none before it, and previous is not read then.
    if (f > first) length += Length(tm.GetTrans() - previous);
    previous = tm.GetTrans();
    frames.push_back(MatrixJson(tm));
  }
  const RenderSettings& settings = host.GetRenderSettings();
  // The whole object is replaced, so an image rendered for an earlier preview is no longer listed.
  // The aspect counts the shape of the pixels: 640 by 480 with square pixels gives 1.333. Without
  // a height it falls back to 4 to 3, which avoids a division by zero.
  preview_ = {{"name", name},
              {"first", first},
              {"frames", frames},
              {"fov", camera->GetFOV(0)},
              {"aspect", settings.height > 0 ? settings.width * settings.pixelAspect / settings.height : 4.0 / 3},
              {"fps", host.FrameRate()},
              {"length", length},
              {"serial", ++imageSerial_}};
  return "";
}

// Renders one frame of the scene through a camera into memory. The page learns of it by the serial
// and the size in preview_, while the picture itself is fetched through PreviewImage.
std::string EditorActions::PreviewFrame(const Json& command) {
  Host& host = program_.GetHost();
  std::string name;
  int frame = 0, width = 320, height = 240;
  if (!ReadString(command, "name", &name) || !ReadInt(command, "frame", &frame))
    return "a frame names a camera and a frame";
  // Both sizes are optional, so the results of these reads are not looked at. The range check
  // below holds for the defaults as well as for what the page sent.
  ReadInt(command, "width", &width);
  ReadInt(command, "height", &height);
  if (width < 1 || height < 1 || width > kMaxPreviewPixels || height > kMaxPreviewPixels)
    return "a preview frame is 1 to 1024 pixels each way";
  SceneNode* camera = host.GetNodeByName(name.c_str());
  if (!camera || !dynamic_cast<CameraObject*>(camera->GetObjectRef())) return "\"" + name + "\" is no camera";
  SceneRenderJob job;
  // A copy of the person's settings: the changes below make it a single small frame that writes no
  // file, and the settings for the real production stay as they were.
  job.settings = host.GetRenderSettings();
  job.settings.timeType = REND_TIMESINGLE;
  job.settings.width = width;
  job.settings.height = height;
  job.settings.saveFile = false;
  job.root = host.GetRootNode();
  job.camera = camera;
  job.range = host.GetAnimRange();
  job.currentTime = static_cast<TimeValue>(static_cast<long long>(frame) * host.TicksPerFrame());
  job.ticksPerFrame = host.TicksPerFrame();
  // The background and look of the host's own renderer are taken over, so that the preview
  // resembles the production. With another renderer the job keeps its defaults.
  if (HostRenderer* renderer = RendererOf(host)) {
    job.background = renderer->Options().background;
    job.look = renderer->Options().look;
  }
  RenderOptions options;
  FrameImage image;
  Rasterizer rasterizer;
  std::string error;
  // options is filled in by the loop and read by the callback, so both must use the same object.
  // The image is valid only when this returns true.
  const bool ok = ForEachRenderFrame(
      job,
      [&](uint64_t, const FrameScene& scene, std::string* message) {
        return RenderFrame(scene, options, &rasterizer, &image, message);
      },
      &options, &error);
  if (!ok) return "the frame was not rendered: " + error;
  {
    // The server asks for the image while the host's thread may be rendering the next one. The
    // lock covers just the replacement, not the rendering, so a reader does not wait for a whole
    // frame.
    std::lock_guard lock(imageMutex_);
    image_ = Bmp(image);
  }
  preview_["image"] = {{"serial", ++imageSerial_}, {"frame", frame}, {"width", width}, {"height", height}};
  return "";
}

std::string EditorActions::PreviewImage() const {
  // Returns a copy made under the lock, so the caller can send it while the next frame takes its
  // place.
  std::lock_guard lock(imageMutex_);
  return image_;
}

// The cameras the selected Rails and Vista Points were made with, in the plug-in's naming: a Rail's
// two directions, a Vista Point's turns between its exits each way.
std::vector<std::string> EditorActions::OwnCameras() {
  Host& host = program_.GetHost();
  std::vector<std::string> names;
  // Keeps a name only when the scene has a camera of that name and it is not in the list yet. The
  // callers can therefore offer each name they can form, without looking first.
  auto camera = [&](const std::string& name) {
    SceneNode* node = host.GetNodeByName(name.c_str());
    if (node && dynamic_cast<CameraObject*>(node->GetObjectRef()) &&
        std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  };
  // Reads exactly three digits from a position: "012" gives 12. A shorter text or another
  // character gives -1, which the callers take as no number.
  auto number = [](const std::string& text, size_t at) {
    int value = 0;
    for (size_t i = at; i < at + 3; ++i) {
      if (i >= text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) return -1;
      value = value * 10 + (text[i] - '0');
    }
    return value;
  };
  auto name = [](char kind, int from, int to) {
    char text[32];
    // Padded to three digits, as the names in the scene are: 'R', 1 and 12 give "CamR001to012".
    std::snprintf(text, sizeof text, "Cam%c%03dto%03d", kind, from, to);
    return std::string(text);
  };
  for (int i = 0; i < host.GetSelNodeCount(); ++i) {
    SceneNode* node = host.GetSelNode(i);
    const std::string own = node->GetName();
    // "RailAAAtoBBB": its cameras go from A to B and back.
    if (own.size() == 12 && own.starts_with("Rail") && own.substr(7, 2) == "to") {
      // In "Rail001to002" the first number starts at 4, "to" at 7 and the second number at 9,
      // which makes the 12 characters checked above.
      const int from = number(own, 4), to = number(own, 9);
      if (from >= 0 && to >= 0) camera(name('R', from, to)), camera(name('R', to, from));
    }
    std::vector<int> exits;
    program_.Plugin().DumpObject(node->GetObjectRef(), [&](const std::string& line) {
      if (!line.starts_with("exits ")) return;
      // The numbers follow the 6 characters of "exits ". Reading stops at the first word that is
      // no number.
      std::istringstream in(line.substr(6));
      for (int exit = 0; in >> exit;) exits.push_back(exit);
    });
    for (size_t turn = 0; turn < exits.size(); ++turn) {
      // The last exit is paired with the first: 1, 2, 3 give the pairs 1-2, 2-3 and 3-1, each
      // looked up both ways. With two exits the same pair comes twice, and the check for names
      // already listed drops the second.
      const int from = exits[turn], to = exits[(turn + 1) % exits.size()];
      if (from >= 0 && to >= 0) camera(name('V', from, to)), camera(name('V', to, from));
    }
  }
  return names;
}

// Built anew for each call from the host, the history and the recorder, so nothing here has to be
// kept up to date. Times leave as whole frames, since the page does not count in ticks. OwnCameras
// follows the selection, so its list changes with it.
Json EditorActions::State() {
  Host& host = program_.GetHost();
  const Interval range = host.GetAnimRange();
  const int tpf = host.TicksPerFrame();
  return {{"canUndo", history_.CanUndo()},
          {"canRedo", history_.CanRedo()},
          {"time", host.GetTime() / tpf},
          {"range", {range.Start() / tpf, range.End() / tpf}},
          {"fps", host.FrameRate()},
          {"animate", host.GetAnimateMode()},
          {"plane", ActiveViewport().PlaneHeight()},
          {"scriptLines", recorder_.Length()},
          {"unsaved", Unsaved()},
          {"unwritten", recorder_.Unwritten()},
          {"log", log_},
          {"saved", saved_},
          {"preview", preview_},
          {"ownCameras", OwnCameras()}};
}

}  // namespace host::editor
