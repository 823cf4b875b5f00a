/*
 * Holds what a script line's handler leans on: lookups that turn words into nodes, numbers, drags
 * and ticks, and the table that leads from a line to its handler. A lookup that cannot deliver
 * stores its message through Fail and returns null or an empty optional, so the handler only has
 * to return false. The lookups by word index read the current line through line_, which SetLine
 * must have set before them.
 */
#include "host/script/script_language.h"

#include <cmath>
#include <limits>

#include "host/script/script_words.h"

namespace host::app {

// The offsets count from the start of the text; they fit `code` too, because it differs from the
// text only by what is cut off at its end.
std::string ScriptLine::RestFrom(size_t index) const {
  if (index >= starts.size()) return {};
  return code.substr(starts[index]);
}

// Returns false so that a handler can write `return context.Fail(...)`. A second call replaces the
// first message.
bool ScriptContext::Fail(std::string message) {
  failure_ = std::move(message);
  return false;
}

Node* ScriptContext::NodeNamed(const std::string& name) {
  Node* node = host_.GetScene().FindByName(name);
  if (!node) Fail("no node named \"" + name + "\"");
  return node;
}

// A word past the end of the line counts as no number and is shown as "" in the message.
std::optional<int> ScriptContext::Int(size_t wordIndex) {
  std::optional<int> value = wordIndex < line_->Count() ? ParseInt(line_->words[wordIndex]) : std::nullopt;
  if (!value) Fail("not a whole number: \"" + (wordIndex < line_->Count() ? line_->words[wordIndex] : "") + "\"");
  return value;
}

std::optional<double> ScriptContext::Number(size_t wordIndex) {
  std::optional<double> value = wordIndex < line_->Count() ? ParseNumber(line_->words[wordIndex]) : std::nullopt;
  if (!value) {
    Fail("not a number: \"" + (wordIndex < line_->Count() ? line_->words[wordIndex] : "") + "\"");
    return value;
  }
  // Every number of a line ends up in a float: beyond its range it would be an infinity.
  if (std::fabs(*value) > std::numeric_limits<float>::max()) {
    Fail("number beyond the float range (-3.4e38 to 3.4e38): \"" + line_->words[wordIndex] + "\"");
    return std::nullopt;
  }
  return value;
}

std::optional<DragAnswer> ScriptContext::Drag(size_t wordIndex) {
  DragAnswer drag;
  int* points[] = {&drag.x0, &drag.y0, &drag.x1, &drag.y1};
  for (size_t i = 0; i < 4; ++i) {
    std::optional<int> value = Int(wordIndex + i);
    if (!value) return std::nullopt;
    *points[i] = *value;
  }
  // With wordIndex 2 the coordinates are words 2 to 5, word 6 must be "shift", and an eighth word
  // on the line fails it.
  if (line_->Count() > wordIndex + 4) {
    if (line_->Count() > wordIndex + 5 || line_->words[wordIndex + 4] != "shift") {
      Fail("not understood: " + line_->code);
      return std::nullopt;
    }
    drag.shift = true;
  }
  return drag;
}

std::optional<TimeValue> ScriptContext::Frame(size_t wordIndex) {
  std::optional<int> frame = Int(wordIndex);
  if (!frame) return std::nullopt;
  // Multiplied in 64 bits, as the product can pass an int: frame 20000000 at 160 ticks gives
  // 3200000000, above 2147483647.
  long long ticks = static_cast<long long>(*frame) * host_.TicksPerFrame();
  // The bounds leave out both infinities themselves, so a frame written in a script cannot turn
  // into one of these special times.
  if (ticks < TIME_NegInfinity + 1 || ticks > TIME_PosInfinity - 1) {
    const long long first = -(static_cast<long long>(TIME_PosInfinity) / host_.TicksPerFrame());
    const long long last = (static_cast<long long>(TIME_PosInfinity) - 1) / host_.TicksPerFrame();
    Fail("the frame " + line_->words[wordIndex] + " is out of range: at this frame rate frames are " +
         std::to_string(first) + " to " + std::to_string(last));
    return std::nullopt;
  }
  return static_cast<TimeValue>(ticks);
}

std::string NameTooLong(const std::string& name) {
  return "the node name has " + std::to_string(name.size()) + " characters: a name has at most 255";
}

std::string ColourOutOfRange(const std::string& word) {
  return "the colour component " + word + " is out of range: each is 0 to 255";
}

std::string CheckNotUnderstood(const std::string& word) {
  return "the check \"" + word + "\" is not understood: it is 0 (clear) or 1 (ticked)";
}

// Adding a keyword again replaces its earlier entry.
void ScriptLanguage::Add(const std::string& keyword, LineSyntax syntax, LineHandler handler) {
  entries_[keyword] = {std::move(syntax), std::move(handler)};
}

void ScriptLanguage::AddNodeDump(NodeDumpExtension extension) { nodeDumps_.push_back(std::move(extension)); }

// Tries the first two words joined by a blank, then the first alone. "create Gate" is found as a
// pair; "viewport scale 2" misses as a pair and is found under "viewport". An empty line or
// unknown keyword gives null; word counts are not looked at here.
const ScriptLanguage::Entry* ScriptLanguage::Find(const ScriptLine& line) const {
  if (line.words.empty()) return nullptr;
  if (line.words.size() >= 2) {
    auto two = entries_.find(line.words[0] + " " + line.words[1]);
    if (two != entries_.end()) return &two->second;
  }
  auto one = entries_.find(line.words[0]);
  return one == entries_.end() ? nullptr : &one->second;
}

}  // namespace host::app
