#include "host/script/script_words.h"

#include <charconv>
#include <cmath>

namespace host::app {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

}  // namespace

std::optional<SplitLine> SplitScriptLine(std::string_view line, std::string* why) {
  auto refuse = [why](const char* reason) -> std::optional<SplitLine> {
    if (why) *why = reason;
    return std::nullopt;
  };
  // A NUL inside a word would cut the name or path it gives short.
  if (line.find('\0') != std::string_view::npos) return refuse("it holds a NUL byte");
  SplitLine out;
  size_t i = 0, end = 0;
  while (true) {
    while (i < line.size() && IsBlank(line[i])) ++i;
    if (i >= line.size() || line[i] == '#') break;
    out.starts.push_back(i);
    std::string word;
    if (line[i] == '"') {
      // Two quotes in a row inside a quoted word stand for one quote: a line that once read so was
      // refused (text glued to a closing quote), so no older script reads otherwise.
      size_t from = i + 1, close = 0;
      while (true) {
        close = line.find('"', from);
        if (close == std::string_view::npos) return refuse("a quote is not closed");
        word += line.substr(from, close - from);
        if (close + 1 >= line.size() || line[close + 1] != '"') break;
        word += '"';
        from = close + 2;
      }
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
  if (word.empty() || error != std::errc() || ptr != last || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::string EscapeControls(std::string_view text) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7f) {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace host::app
