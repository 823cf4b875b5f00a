/*
 * Turns the text of a path list into movies with their links and branches, plus what was wrong
 * with each line. ReadPathList walks one token sequence with a single index: it skips comments,
 * takes a line number, an identifier and a frame count, and hands the remaining words of the line
 * to ReadBranchPart. Faults in a line go into the movie's problems or the skipped lines and the
 * reading goes on, while an unclosed comment ends it. Link and branch targets pass through
 * MovieKey, so they match a movie's key whatever the letter's case.
 */
#include "host/jobs/path_list.h"

#include <cctype>
#include <charconv>

namespace host {
namespace {

// The text is a view into the caller's input. The line is kept because splitting drops the
// newlines that later decide where a movie's words end.
struct Token {
  std::string_view text;
  int line = 0;
};

std::vector<Token> Tokens(std::string_view text) {
  std::vector<Token> tokens;
  int line = 1;
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = text[i];
    if (c == '\n') {
      ++line;
      ++i;
    } else if (std::isspace(c)) {
      ++i;
    } else {
      const size_t start = i;
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) ++i;
      tokens.push_back({text.substr(start, i - start), line});
    }
  }
  return tokens;
}

bool IsLineComment(std::string_view token) { return token.starts_with(";") || token.starts_with("//"); }

// A whole token as a decimal integer.
bool WholeNumber(std::string_view text, int* value) {
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, *value);
  // The number must reach the end of the token, so "12x" is refused. A minus sign is accepted, so
  // callers check the range themselves.
  return ec == std::errc() && ptr == end;
}

// A decimal integer at the start of the token, as a formatted read takes it.
bool LeadingNumber(std::string_view text, int* value) {
  // from_chars takes no plus sign. "+120" and "120x" both give 120; "x" or a number too large for
  // an int gives false.
  if (text.starts_with("+")) text.remove_prefix(1);
  const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && ptr != text.data();
}

bool IsExit(std::string_view text) {
  return text.size() == 4 && std::tolower(static_cast<unsigned char>(text[0])) == 'e' &&
         std::tolower(static_cast<unsigned char>(text[1])) == 'x' &&
         std::tolower(static_cast<unsigned char>(text[2])) == 'i' &&
         std::tolower(static_cast<unsigned char>(text[3])) == 't';
}

// An identifier or "Exit", normalised; false for anything else.
bool Target(std::string_view text, std::string* target) {
  if (IsExit(text)) {
    *target = "Exit";
    return true;
  }
  if (!IsMovieIdentifier(text)) return false;
  *target = MovieKey(text);
  return true;
}

// "-012R003" gives the sign - and the target 012r003. The sign stays set even when the target is
// then refused.
bool Link(std::string_view text, PathLink* link) {
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return false;
  link->sign = text[0];
  if (text.substr(1) == "*") {
    link->target = "*";
    return true;
  }
  return Target(text.substr(1), &link->target);
}

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The links and branches after the frame count.
void ReadBranchPart(const std::vector<std::string_view>& fields, PathMovie* movie) {
  std::vector<std::string>& problems = movie->problems;
  if (fields.empty()) {
    problems.push_back("the line has no links and branches after its frame count");
    return;
  }
  if (fields.size() < 7) {
    problems.push_back("the links and branches stop short (" + std::to_string(fields.size()) +
                       " words, at least 7 belong there)");
    return;
  }
  // Bad links, kinds or sides add a problem and leave this set; an unusable number of branches
  // takes it back, since the list of shares cannot be checked without it.
  movie->hasBranches = true;
  if (!Link(fields[0], &movie->start)) problems.push_back("the start link " + Quoted(fields[0]) + " is no link");
  if (!Link(fields[1], &movie->end)) problems.push_back("the end link " + Quoted(fields[1]) + " is no link");
  if (fields[2] == "N" || fields[2] == "n" || fields[2] == "V" || fields[2] == "v")
    movie->kind = static_cast<char>(std::toupper(static_cast<unsigned char>(fields[2][0])));
  else
    problems.push_back("the kind " + Quoted(fields[2]) + " is neither N nor V");
  std::string* const sides[] = {&movie->left, &movie->forward, &movie->right};
  const char* const names[] = {"left", "forward", "right"};
  for (int i = 0; i < 3; ++i)
    if (!Target(fields[3 + i], sides[i]))
      problems.push_back("the " + std::string(names[i]) + " branch " + Quoted(fields[3 + i]) + " is no identifier");
  if (!WholeNumber(fields[6], &movie->branchCount) || movie->branchCount < 1) {
    problems.push_back("the number of branches " + Quoted(fields[6]) + " is no number above 0");
    movie->hasBranches = false;
    return;
  }
  size_t i = 7;
  // Tested before the pairs are read, where a lone 0 would be reported as a share without an
  // identifier.
  if (movie->branchCount == 1 && fields.size() == 8 && fields[7] == "0") {
    movie->mustChoose = true;
    movie->branches.push_back({0, ""});
    return;
  }
  int total = 0;
  // Pairs of share and target. A break keeps the pairs read so far, so the count test below can
  // add a second problem: for "2 60 001r002 40" the 40 lacks its identifier, and then 2 branches
  // are announced but 1 is listed.
  for (; i < fields.size(); i += 2) {
    PathBranch branch;
    if (!WholeNumber(fields[i], &branch.share) || branch.share < 0) {
      problems.push_back("the share " + Quoted(fields[i]) + " is no number");
      break;
    }
    if (i + 1 >= fields.size()) {
      problems.push_back("the share " + Quoted(fields[i]) + " has no identifier after it");
      break;
    }
    if (!Target(fields[i + 1], &branch.target)) {
      problems.push_back("the branch " + Quoted(fields[i + 1]) + " is no identifier");
      break;
    }
    total += branch.share;
    movie->branches.push_back(branch);
  }
  // The sum is tested just when the count matches, as a partial list would give a misleading
  // total.
  if (static_cast<int>(movie->branches.size()) != movie->branchCount)
    problems.push_back("the line says " + std::to_string(movie->branchCount) + " branches but lists " +
                       std::to_string(movie->branches.size()) + " with shares");
  else if (total != 100)
    problems.push_back("the shares add up to " + std::to_string(total) + ", not 100");
}

}  // namespace

bool IsMovieIdentifier(std::string_view text) {
  if (text.size() != 7) return false;
  const char letter = static_cast<char>(std::tolower(static_cast<unsigned char>(text[3])));
  if (letter != 'r' && letter != 'v') return false;
  for (size_t i : {0, 1, 2, 4, 5, 6})
    if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

std::string MovieKey(std::string_view id) {
  std::string key(id);
  // Text of another length comes back unchanged, which also keeps index 3 in range.
  if (key.size() == 7) key[3] = static_cast<char>(std::tolower(static_cast<unsigned char>(key[3])));
  return key;
}

PathListReading ReadPathList(std::string_view text) {
  PathListReading reading;
  const std::vector<Token> tokens = Tokens(text);
  size_t i = 1;  // the first token is the count, which says nothing the lines do not
  auto skipLine = [&](int line) {
    while (i < tokens.size() && tokens[i].line == line) ++i;
  };
  while (i < tokens.size()) {
    const Token& first = tokens[i];
    if (IsLineComment(first.text)) {
      skipLine(first.line);
      continue;
    }
    if (first.text == "/*") {
      int depth = 1;
      ++i;
      while (i < tokens.size() && depth > 0) {
        if (tokens[i].text == "/*") ++depth;
        if (tokens[i].text == "*/") --depth;
        ++i;
      }
      if (depth > 0) {
        reading.unclosedCommentLine = first.line;
        break;
      }
      continue;
    }
    // Line breaks do not matter up to the frame count: if this number stands alone on its line,
    // the identifier is taken from a later one.
    ++i;  // the line number, which nothing relies on
    if (i >= tokens.size()) break;
    const Token& id = tokens[i++];
    if (!IsMovieIdentifier(id.text)) {
      reading.skipped.push_back({id.line, std::string(id.text)});
      skipLine(id.line);
      continue;
    }
    if (i >= tokens.size()) break;
    const Token& count = tokens[i++];
    PathMovie movie;
    movie.line = id.line;
    movie.id = std::string(id.text);
    movie.key = MovieKey(id.text);
    movie.framesRead = LeadingNumber(count.text, &movie.frames);
    if (!movie.framesRead) {
      movie.frames = 0;
      movie.problems.push_back("the frame count " + Quoted(count.text) + " is no number");
    }
    std::vector<std::string_view> fields;
    // The count's line bounds the words, not the identifier's, because the two may stand on
    // different lines.
    while (i < tokens.size() && tokens[i].line == count.line) {
      const std::string_view field = tokens[i++].text;
      // A comment ends the line; the rest of a movie's line is never read for comments that open.
      if (IsLineComment(field) || field.starts_with("/*")) {
        skipLine(count.line);
        break;
      }
      fields.push_back(field);
    }
    ReadBranchPart(fields, &movie);
    reading.movies.push_back(std::move(movie));
  }
  return reading;
}

}  // namespace host
