/*
 * Cuts the text into tokens by moving one position forward through it; the tokens point into the
 * caller's text, which must outlive them. The skipping methods move the same position, so the
 * following Next goes on after the comment, and TakeToken copies a token out where a terminated
 * string is needed.
 */
#include "plugin/textfile/scene_text_lexer.h"

#include <cstring>

namespace skelvane {

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

bool SceneTextLexer::Next(std::string_view* token) {
  while (position_ < text_.size() && IsSeparator(text_[position_])) ++position_;
  if (position_ >= text_.size()) return false;
  size_t start = position_;
  while (position_ < text_.size() && !IsSeparator(text_[position_])) ++position_;
  *token = text_.substr(start, position_ - start);
  return true;
}

void SceneTextLexer::SkipRestOfLine() {
  // Next stops on the separator after its token, so a lone ";" at the end of a line finds that
  // line's own feed here and the next line is kept.
  size_t end = text_.find('\n', position_);
  position_ = end == std::string_view::npos ? text_.size() : end;
}

bool SceneTextLexer::SkipBlockComment() {
  long long level = 1;  // a file of nothing but "/*" cannot make it wrap
  std::string_view token;
  while (Next(&token)) {
    if (token == "*/") {
      if (--level == 0) return true;
    } else if (token == "/*") {
      ++level;
    }
  }
  return false;
}

bool StartsLineComment(std::string_view token) { return token.starts_with(';') || token.starts_with("//"); }

bool StartsBlockComment(std::string_view token) { return token.starts_with("/*"); }

bool TakeToken(std::string_view token, char* buffer, size_t capacity) {
  if (capacity == 0) return false;
  buffer[0] = '\0';
  if (token.size() >= capacity || token.find('\0') != std::string_view::npos) return false;
  std::memcpy(buffer, token.data(), token.size());
  buffer[token.size()] = '\0';
  return true;
}

}  // namespace skelvane
