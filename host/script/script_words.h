// The words of a host-script line: blanks separate words, a word with blanks is written in double
// quotes (a quote inside it doubled: "say ""hi"""), and a "#" at the start of a word starts a comment.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::app {

struct SplitLine {
  std::vector<std::string> words;
  // Where each word starts in the line (for lines that take the rest of the line as it stands).
  std::vector<size_t> starts;
  // The line without its comment and trailing blanks.
  std::string_view code;
};

// Nothing when a quote is left open, text is glued to a closing quote or the line holds a NUL byte; `why`
// then says which.
std::optional<SplitLine> SplitScriptLine(std::string_view line, std::string* why = nullptr);

// Whole words only: "12" and "-3.5e2" are numbers, "12m", "", "0x10" are not.
std::optional<int> ParseInt(std::string_view word);
std::optional<double> ParseNumber(std::string_view word);

// Control characters as \n, \r, \t or \xNN, so that text quoted back in a message shows what it holds.
std::string EscapeControls(std::string_view text);

}  // namespace host::app
