/*
 * Feeds short path list texts to ReadPathList from memory and checks which movies it reports and
 * how it says the reading ended. Read turns each reported movie into one line of text, so a whole
 * result compares with a plain list of strings. Most inputs sit in one table of cases; stopping
 * early, overlong tokens and huge frame counts have tests of their own.
 */
#include "plugin/production/path_list_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace skelvane {
namespace {

struct ReadOutcome {
  std::vector<std::string> movies;  // "identifier cameraName frames"
  PathListEnd end = PathListEnd::EndOfFile;
};

// The callback asks to go on until stopAfter movies are recorded. The default -1 never matches,
// since the count is at least 1 when compared, so the text is read to its end.
ReadOutcome Read(const std::string& text, int stopAfter = -1) {
  ReadOutcome outcome;
  std::string bytes = text;
  // The stream reads straight out of bytes, which therefore has to live until CloseText.
  TextStream stream = fmemopen(bytes.data(), bytes.size(), "r");
  // fmemopen need not accept a size of 0, so an empty temporary file serves as the empty input.
  if (bytes.empty()) stream = std::tmpfile();
  outcome.end = ReadPathList(stream, [&](const PathListMovie& movie) {
    outcome.movies.push_back(std::string(movie.identifier) + " " + movie.cameraName + " " +
                             std::to_string(movie.frames));
    // The movie is recorded before the comparison, so the one that stops the reading is still in
    // the outcome.
    return static_cast<int>(outcome.movies.size()) != stopAfter;
  });
  CloseText(stream);
  return outcome;
}

using Movies = std::vector<std::string>;

TEST(PathListReader, ReadsTheListedMoviesPastCommentsAndLeftOutLines) {
  struct Case {
    const char* name;
    std::string text;
    Movies movies;
    PathListEnd end;
  };
  // The leading count does not bound the movies: some cases list more or fewer than it says. Block
  // comments nest, so in that case the first closing mark ends only the inner comment and 001r004
  // stays left out.
  const Case cases[] = {
      {"a written list",
       "3    ; total number of cameras/movies \n\n"
       "   1 001r002    40 *       +Exit    N Exit    Exit    Exit    1 100    Exit\n"
       "\n; ---- Flics approaching directly to vista point center ---\n\n"
       "   2 002r900    12 -001r002 *       N 901v902 001r002 902v901 1 0\n"
       "\n; ---- Vista Flics ???v??? ---\n\n"
       "   3 901v902    32 +002r900 +003r901 V 902v903 002r900 903v904 3  33 a 33 b 34 c\n",
       {"001r002 CamR001to002 40", "002r900 CamR002to900 12", "901v902 CamV901to902 32"},
       PathListEnd::EndOfFile},
      {"line comments",
       "2\n; 1 001r002 40\n// 2 001r003 40\n   3 001r004 40 ;rest\n//4 001r005 7\n",
       {"001r004 CamR001to004 40"},
       PathListEnd::EndOfFile},
      {"nested block comments",
       "2\n/* 1 001r002 40\n /* 2 001r003 40 */ 3 001r004 40\n */ 4 001r005 5\n",
       {"001r005 CamR001to005 5"},
       PathListEnd::EndOfFile},
      {"a ';' inside a block comment skips nothing",
       "1 /* ; */ 1 001r002 9",
       {"001r002 CamR001to002 9"},
       PathListEnd::EndOfFile},
      {"end of file in a comment",
       "2\n 1 001r002 4\n/* 2 001r003 40 /* */\n",
       {"001r002 CamR001to002 4"},
       PathListEnd::EofInComment},
      {"upper-case letters",
       "2\n 1 005R007 10\n 2 901V902 8\n",
       {"005r007 CamR005to007 10", "901v902 CamV901to902 8"},
       PathListEnd::EndOfFile},
      {"frame counts of 0 and below are left out, a count read by its leading digits",
       "4\n 1 001r002 0\n 2 001r003 -5\n 3 001r004 12x\n 4 001r005 abc\n",
       {"001r004 CamR001to004 12"},
       PathListEnd::EndOfFile},
      {"lines without an identifier are skipped",
       "5\n 1 01r002 4\n 2 0010r02 4\n 3 001x002 4\n 4 0a1r002 4\n 5 001r0020 4\n 6 001r002 4\n",
       {"001r002 CamR001to002 4"},
       PathListEnd::EndOfFile},
      {"end of file after an identifier",
       "1\n 1 001r002 3\n 2 001r003",
       {"001r002 CamR001to002 3"},
       PathListEnd::EndOfFile},
      {"end of file after a line number", "1\n 1 001r002 3\n 2", {"001r002 CamR001to002 3"}, PathListEnd::EndOfFile},
      {"the count alone", "0", {}, PathListEnd::EndOfFile},
      {"an empty file", "", {}, PathListEnd::EndOfFile},
      {"CR LF line ends", "1\r\n; 1 001r009 4\r\n 2 001r002 6\r\n", {"001r002 CamR001to002 6"}, PathListEnd::EndOfFile},
  };
  for (const Case& c : cases) {
    ReadOutcome outcome = Read(c.text);
    EXPECT_EQ(outcome.movies, c.movies) << c.name;
    EXPECT_EQ(outcome.end, c.end) << c.name;
  }
}

TEST(PathListReader, StopsWhenTheCallerSaysSo) {
  ReadOutcome outcome = Read("3\n 1 001r002 5\n 2 001r003 5\n 3 001r004 5\n", 2);
  EXPECT_EQ(outcome.movies, (Movies{"001r002 CamR001to002 5", "001r003 CamR001to003 5"}));
  EXPECT_EQ(outcome.end, PathListEnd::Stopped);
}

TEST(PathListReader, ATokenTooLongForTheBufferIsNeverTakenForAnIdentifier) {
  // Cut to its first seven characters, this 307-character token would pass for 001r002; the line
  // must be skipped and the next still read.
  ReadOutcome outcome = Read("1\n 1 001r002" + std::string(300, '9') + " 5\n 2 001r003 5\n");
  EXPECT_EQ(outcome.movies, (Movies{"001r003 CamR001to003 5"}));
}

TEST(PathListReader, HugeFrameCountsSaturate) {
  // Keeping only the low 32 bits would give 276447231, a plausible but false count; the largest
  // int is expected instead.
  ReadOutcome outcome = Read("1\n 1 001r002 99999999999999\n");
  EXPECT_EQ(outcome.movies, (Movies{"001r002 CamR001to002 2147483647"}));
}

}  // namespace
}  // namespace skelvane
