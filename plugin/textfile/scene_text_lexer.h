// The tokens of a scene text file: white-space separated runs of characters, with the line and block
// comments that may stand where a keyword is expected.
#pragma once

#include <cstddef>
#include <string_view>

namespace skelvane {

class SceneTextLexer {
 public:
  explicit SceneTextLexer(std::string_view text) : text_(text) {}

  // The next run of characters other than blanks, tabs, carriage returns and line feeds; false at the end.
  bool Next(std::string_view* token);
  // Passes over the rest of the current line, up to (not including) its line feed.
  void SkipRestOfLine();
  // Call after a token that opens a block comment: passes over tokens until the "*/" that closes it,
  // counting each "/*" as one more level (only whole tokens count). False when the text ends inside it.
  bool SkipBlockComment();

 private:
  std::string_view text_;
  size_t position_ = 0;
};

// ";..." or "//...": the rest of the line is a comment.
bool StartsLineComment(std::string_view token);
// "/*...": a block comment begins.
bool StartsBlockComment(std::string_view token);

// Copies the token with a terminator into buffer (capacity bytes). False, with an empty buffer, when it
// does not fit or holds a zero byte, which would make it read as another, shorter text.
bool TakeToken(std::string_view token, char* buffer, size_t capacity);

}  // namespace skelvane
