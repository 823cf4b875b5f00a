/*
 * Splits a script line into words and reads words as numbers. Both number readers accept a word
 * only when all of it is the number, so a handler gets either a complete value or null.
 */
#include "host/app/script_words.h"

#include <charconv>
#include <cmath>

namespace host::app {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

// For `press modeling 3  # go` the words are press, modeling and 3, the starts 0, 6 and 15, and
// the code `press modeling 3`. A blank or comment line succeeds with no words.
std::optional<SplitLine> SplitScriptLine(std::string_view line, std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<SplitLine> {
    if (why) *why = reason;
    return std::nullopt;
  };
  SplitLine out;
  size_t i = 0, end = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    // A # opens a comment only where a word could begin; a#b is one word, and a # within quotes is
    // text.
    if (i >= line.size() || line[i] == '#') break;
    out.starts.push_back(i);
    std::string word;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string_view::npos) return refuse("a quote is not closed");
      // There are no escapes inside quotes, and "" gives an empty word that still counts.
      word = std::string(line.substr(i + 1, close - i - 1));
      i = close + 1;
      // A quoted word ends at its quote; text glued to it would be a second word nobody meant.
      if (i < line.size() && !IsBlank(line[i])) return refuse("a quoted word goes on after its closing quote");
    } else {
      size_t start = i;
      while (i < line.size() && !IsBlank(line[i])) ++i;
      word = std::string(line.substr(start, i - start));
    }
    out.words.push_back(std::move(word));
    end = i;
  }
  out.code = line.substr(0, end);
  return out;
}

std::optional<int> ParseInt(std::string_view word) {
  int value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  // from_chars takes a minus but no plus, so one plus is skipped: +7 reads as 7, while +-7 keeps
  // its plus and is refused.
  if (!word.empty() && *first == '+' && word.size() > 1 && word[1] != '-') ++first;
  auto [ptr, error] = std::from_chars(first, last, value);
  if (word.empty() || error != std::errc() || ptr != last) return std::nullopt;
  return value;
}

std::optional<double> ParseNumber(std::string_view word) {
  double value = 0;
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (!word.empty() && *first == '+' && word.size() > 1 && word[1] != '-') ++first;
  auto [ptr, error] = std::from_chars(first, last, value, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which the finite check turns away.
  if (word.empty() || error != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace host::app
