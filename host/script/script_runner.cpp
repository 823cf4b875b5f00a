#include "host/script/script_runner.h"

#include <map>
#include <string_view>

#include "host/hosting/command_line.h"
#include "host/script/script_words.h"

namespace host::app {
namespace {

// A line quoted back longer than this is cut, and a whole message at the second limit: a megabyte
// line would bury the message.
constexpr size_t kQuotedLineLimit = 120;
constexpr size_t kMessageLimit = 400;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The line as it is quoted in a message: cut at a character boundary, with what was left out counted.
std::string Cut(const std::string& line, size_t limit) {
  if (line.size() <= limit) return line;
  size_t cut = limit;
  while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xc0) == 0x80) --cut;
  return line.substr(0, cut) + "... (" + std::to_string(line.size() - cut) + " more bytes)";
}

std::string Quoted(const std::string& line) { return Cut(line, kQuotedLineLimit); }

// A line of the script; false at its end or at a line longer than kLineLimit (then tooLong), which no
// person writes and which standard input could make endless.
constexpr size_t kLineLimit = size_t{16} << 20;
bool NextLine(std::istream& script, std::string* text, bool* tooLong) {
  text->clear();
  for (;;) {
    const int c = script.get();
    if (c == std::char_traits<char>::eof()) return !text->empty() && !script.bad();
    if (c == '\n') return true;
    if (text->size() == kLineLimit) {
      *tooLong = true;
      return false;
    }
    text->push_back(static_cast<char>(c));
  }
}

int LineFailed(std::ostream& errors, int number, const std::string& message) {
  errors << "line " << number << ": " << EscapeControls(Cut(message, kMessageLimit)) << "\n";
  return kExitCannotRun;
}

}  // namespace

int RunScript(const ScriptLanguage& language, std::istream& script, ScriptContext& context, std::ostream& errors) {
  context.SetLanguage(&language);
  std::string text;
  int number = 0;
  // Each line as written, so that an unused answer is named with its quotes.
  std::map<int, std::string> written;
  bool tooLong = false;
  while (NextLine(script, &text, &tooLong)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    // Editors that save UTF-8 with a byte-order mark put it before the first line.
    if (number == 1 && text.starts_with(kByteOrderMark)) text.erase(0, kByteOrderMark.size());
    std::string why;
    std::optional<SplitLine> split = SplitScriptLine(text, &why);
    if (!split) return LineFailed(errors, number, "not understood (" + why + "): " + Quoted(text));
    if (split->words.empty()) continue;

    ScriptLine line{number, text, std::move(split->words), std::move(split->starts), std::string(split->code)};
    const ScriptLanguage::Entry* entry = language.Find(line);
    if (!entry) return LineFailed(errors, number, "not understood: " + Quoted(line.code));
    const LineSyntax& syntax = entry->syntax;
    if (line.Count() < syntax.minWords || line.Count() > syntax.maxWords)
      return LineFailed(errors, number,
                        "not understood: " + Quoted(line.code) + " (the line reads: " + syntax.usage + ")");

    written[number] = line.code;
    context.SetLine(&line);
    bool ok = entry->handler(context, line);
    context.SetLine(nullptr);
    if (!ok) return LineFailed(errors, number, context.Failure());
  }

  if (tooLong) return LineFailed(errors, number + 1, "the line is longer than 16 MB: no script line is");
  // A read that failed is not the end of the script.
  if (script.bad()) return LineFailed(errors, number + 1, "the script could not be read from here on");

  std::vector<UnusedAnswer> unused = context.Operator().UnusedAnswers();
  if (unused.empty()) return kExitDone;
  for (const UnusedAnswer& answer : unused) {
    auto it = written.find(answer.line);
    errors << "line " << answer.line
           << ": answer never used: " << EscapeControls(Quoted(it != written.end() ? it->second : answer.description))
           << "\n";
  }
  return kExitFailed;
}

}  // namespace host::app
