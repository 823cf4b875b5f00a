// The language of `skelvane run`: a table of line handlers, found by the line's first one or two
// words. The host's own lines are added here; the plug-in's objects, panels and rendering add theirs
// to the same table.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/core/host_interface.h"
#include "host/ui/scripted_operator.h"

namespace host::app {

struct ScriptLine {
  int number = 0;
  std::string text;                // the line as written
  std::vector<std::string> words;  // its words, quotes removed
  std::vector<size_t> starts;      // where each word starts in text
  std::string code;                // the text without its comment and trailing blanks

  size_t Count() const { return words.size(); }
  // The line from word `index` to its end as it stands ("" past the last word).
  std::string RestFrom(size_t index) const;
};

// What a handler works with. A handler returns false after calling Fail (or one of the lookups that
// fail for it), which stops the script with exit status 2.
class ScriptLanguage;
class PluginModule;

class ScriptContext {
 public:
  ScriptContext(Host& host, ScriptedOperator& op) : host_(host), op_(op) {}

  Host& GetHost() { return host_; }
  ScriptedOperator& Operator() { return op_; }
  const ScriptLine& Line() const { return *line_; }
  void SetLine(const ScriptLine* line) { line_ = line; }
  // The language the script is run in (for lines that consult its extensions).
  const ScriptLanguage& Language() const { return *language_; }
  void SetLanguage(const ScriptLanguage* language) { language_ = language; }
  // The plug-in module the program loaded, or null.
  const PluginModule* Plugin() const { return plugin_; }
  void SetPlugin(const PluginModule* plugin) { plugin_ = plugin; }

  // Prints a dump line where it stands among the boxes and dialogs.
  void Print(const std::string& text) { op_.Write(text); }
  bool Fail(std::string message);
  const std::string& Failure() const { return failure_; }

  // Lookups that fail the line with a message of their own when the word is not what they need.
  Node* NodeNamed(const std::string& name);
  std::optional<int> Int(size_t wordIndex);
  std::optional<double> Number(size_t wordIndex);
  // A frame number to ticks at the host's frame rate.
  std::optional<TimeValue> Frame(size_t wordIndex);
  // X0 Y0 X1 Y1 from word `wordIndex` on, then the word "shift" or nothing.
  std::optional<DragAnswer> Drag(size_t wordIndex);

 private:
  Host& host_;
  ScriptedOperator& op_;
  const ScriptLine* line_ = nullptr;
  const ScriptLanguage* language_ = nullptr;
  const PluginModule* plugin_ = nullptr;
  std::string failure_;
};

using LineHandler = std::function<bool(ScriptContext&, const ScriptLine&)>;
// Lines a node's object adds to `dump node` after its parameters (links, state); nothing for objects
// it does not know.
using NodeDumpExtension = std::function<void(ScriptContext&, Node&)>;

// How a line is written: its usage as docs/host-scripts.md gives it, and how many words it has in all.
struct LineSyntax {
  std::string usage;
  size_t minWords = 1;
  size_t maxWords = 1;
};
constexpr size_t kAnyNumberOfWords = static_cast<size_t>(-1);

class ScriptLanguage {
 public:
  // `keyword` is one word ("echo") or two ("create box"); the longer match wins. A line with the
  // keyword but too few or too many words fails with the usage before the handler is called.
  void Add(const std::string& keyword, LineSyntax syntax, LineHandler handler);
  void AddNodeDump(NodeDumpExtension extension);

  struct Entry {
    LineSyntax syntax;
    LineHandler handler;
  };
  const Entry* Find(const ScriptLine& line) const;
  const std::vector<NodeDumpExtension>& NodeDumps() const { return nodeDumps_; }

 private:
  std::map<std::string, Entry> entries_;
  std::vector<NodeDumpExtension> nodeDumps_;
};

// Messages that several lines give.
std::string NameTooLong(const std::string& name);
std::string ColourOutOfRange(const std::string& word);
std::string CheckNotUnderstood(const std::string& word);

}  // namespace host::app
