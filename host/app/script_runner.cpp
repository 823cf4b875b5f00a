/*
 * Runs a script one line at a time: each line is split into words, matched to a language entry,
 * checked for its word count and passed to that entry's handler. The first line that fails ends
 * the run with its number and reason on the error stream. Only a script that reached its end is
 * checked for answers nobody used, which give a status of their own.
 */
#include "host/app/script_runner.h"

#include <map>

#include "host/app/script_words.h"

namespace host::app {
namespace {

int LineFailed(std::ostream& errors, int number, const std::string& message) {
  errors << "line " << number << ": " << EscapeControls(message) << "\n";
  return kScriptLineFailed;
}

}  // namespace

int RunScript(const ScriptLanguage& language, std::istream& script, ScriptContext& context, std::ostream& errors) {
  context.SetLanguage(&language);
  std::string text;
  int number = 0;
  // Each line as written, so that an unused answer is named with its quotes.
  std::map<int, std::string> written;
  while (std::getline(script, text)) {
    // Counted before blank and comment lines are skipped, so messages carry the line's number in
    // the script.
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::string why;
    std::optional<SplitLine> split = SplitScriptLine(text, &why);
    if (!split) return LineFailed(errors, number, "not understood (" + why + "): " + text);
    if (split->words.empty()) continue;

    ScriptLine line{number, text, std::move(split->words), std::move(split->starts), std::string(split->code)};
    const ScriptLanguage::Entry* entry = language.Find(line);
    if (!entry) return LineFailed(errors, number, "not understood: " + line.code);
    const LineSyntax& syntax = entry->syntax;
    // The command's own words count too: "scene reset" has limits 2 and 2.
    if (line.Count() < syntax.minWords || line.Count() > syntax.maxWords)
      return LineFailed(errors, number, "not understood: " + line.code + " (the line reads: " + syntax.usage + ")");

    // Kept past the line's own round, because an answer is found unused only after the whole
    // script has run.
    written[number] = line.code;
    context.SetLine(&line);
    bool ok = entry->handler(context, line);
    // The context holds a pointer to this round's local line, so it is cleared on success and
    // failure alike.
    context.SetLine(nullptr);
    if (!ok) return LineFailed(errors, number, context.Failure());
  }

  // A read that failed is not the end of the script.
  if (script.bad()) return LineFailed(errors, number + 1, "the script could not be read from here on");

  std::vector<UnusedAnswer> unused = context.Operator().UnusedAnswers();
  if (unused.empty()) return kScriptRan;
  for (const UnusedAnswer& answer : unused) {
    auto it = written.find(answer.line);
    errors << "line " << answer.line
           << ": answer never used: " << EscapeControls(it != written.end() ? it->second : answer.description) << "\n";
  }
  return kScriptAnswerUnused;
}

}  // namespace host::app
