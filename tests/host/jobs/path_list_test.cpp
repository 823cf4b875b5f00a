/*
 * Feeds path list text held in memory to ReadPathList and checks the PathListReading it returns.
 * Written lines of several kinds come first, then comments and the header, letter case, and
 * malformed input. A reading carries movies in text order, and a line with faulty fields still
 * yields a movie whose problems list describes them. Tests therefore assert the number of movies
 * before indexing, and the ones about sound lines expect problems to be empty.
 */
#include "host/jobs/path_list.h"

#include <gtest/gtest.h>

namespace host {
namespace {

// The lines a path list writer makes, one of each kind.
constexpr const char* kWritten =
    "9                   ; total number of cameras/movies \n"
    "\n"
    "   1 001r002    11 +*       +002r003 N 002r003 002r004 002r005 3  33 002r003 34 002r004 33 002r005\n"
    "   2 002r003     7 -001r002 +Exit    N Exit    Exit    Exit    1 100    Exit\n"
    "   3 002r005     9 +002r003 -005r002 N 005r006 005r006 005r007 2  50 005r006 50 005r007\n"
    "\n; ---- Flics approaching directly to vista point center ---\n\n"
    "   4 004r901    12 +*       +*       N 006v007 901r006 007v006 1 0\n"
    "\n; ---- Vista Flics ???v??? ---\n\n"
    "   5 006v007     8 +901r006 +901r007 V 007v006 901r007 007v008 3  33 007v006 33 006v007 34 007v008\n";

TEST(PathList, ReadsEveryKindOfLineAsWritten) {
  const PathListReading r = ReadPathList(kWritten);
  // The header says 9 but only five movie lines follow, so the count is not held against the list.
  // The assertion also stops the test before the indexing below could run past the end.
  ASSERT_EQ(r.movies.size(), 5u);
  // Blank lines and the lines opening with a semicolon are passed over without being reported as
  // skipped.
  EXPECT_TRUE(r.skipped.empty());
  const PathMovie& junction = r.movies[0];
  EXPECT_EQ(junction.line, 3);
  EXPECT_EQ(junction.id, "001r002");
  EXPECT_EQ(junction.frames, 11);
  EXPECT_TRUE(junction.hasBranches);
  EXPECT_EQ(junction.start.sign, '+');
  EXPECT_EQ(junction.start.target, "*");
  EXPECT_EQ(junction.end.target, "002r003");
  EXPECT_EQ(junction.kind, 'N');
  EXPECT_EQ(junction.left, "002r003");
  EXPECT_EQ(junction.forward, "002r004");
  EXPECT_EQ(junction.right, "002r005");
  ASSERT_EQ(junction.branches.size(), 3u);
  // Branches keep their written order as pairs of share and target; here 33 + 34 + 33 makes the
  // required 100.
  EXPECT_EQ(junction.branches[1].share, 34);
  EXPECT_EQ(junction.branches[1].target, "002r004");
  EXPECT_TRUE(junction.problems.empty());

  EXPECT_EQ(r.movies[1].start.sign, '-');
  EXPECT_EQ(r.movies[1].end.target, "Exit");
  EXPECT_EQ(r.movies[1].left, "Exit");
  ASSERT_EQ(r.movies[1].branches.size(), 1u);
  EXPECT_EQ(r.movies[1].branches[0].target, "Exit");

  EXPECT_EQ(r.movies[2].branches.size(), 2u);
  // The ending "1 0" is a form of its own: one branch with share 0 and no target sets mustChoose
  // and is no problem. With a count of 2 the same bare 0 is reported, as a later test shows.
  EXPECT_TRUE(r.movies[3].mustChoose);
  EXPECT_EQ(r.movies[3].forward, "901r006");
  EXPECT_TRUE(r.movies[3].problems.empty());
  EXPECT_EQ(r.movies[4].kind, 'V');
  EXPECT_EQ(r.movies[4].branches[2].share, 34);
  // The streamed message is evaluated only when the expectation fails, so problems[0] is not
  // touched on an empty list.
  for (const PathMovie& m : r.movies) EXPECT_TRUE(m.problems.empty()) << m.id << ": " << m.problems[0];
}

TEST(PathList, CommentsAndTheHeaderAreReadAsTheBatchRenderingReadsThem) {
  struct Case {
    std::string text;
    std::vector<std::string> ids;
  };
  // A complete remainder of a movie line: 5 frames, both links, the kind, three directions and one
  // branch taking all 100. Its newline ends the line, so the cases can join lines directly.
  const char* tail = " 5 +* +Exit N Exit Exit Exit 1 100 Exit\n";
  auto line = [&](const char* number, const char* id) { return std::string(number) + " " + id + tail; };
  const std::vector<Case> cases = {
      {"", {}},
      {"  ; only a header comment\n", {}},
      // The first word is the count, whatever it is.
      {"001r002\n" + line("1", "002r003"), {"002r003"}},
      {"3\n; " + line("1", "001r002") + "// " + line("2", "002r003") + line("3", "003r004"), {"003r004"}},
      {"3\n/* " + line("1", "001r002") + " /* " + line("2", "002r003") + " */ still out */\n" + line("3", "003r004"),
       {"003r004"}},
      // Letters of either case; a line whose identifier is no identifier is left out.
      {"2\n" + line("1", "005R007") + line("2", "005x007") + line("3", "05r0007"), {"005R007"}},
      // A line number and its identifier may stand on lines of their own.
      {"1\n7\n001v002 5 +* +Exit N Exit Exit Exit 1 100 Exit\n", {"001v002"}},
  };
  for (const Case& c : cases) {
    const PathListReading r = ReadPathList(c.text);
    std::vector<std::string> ids;
    for (const PathMovie& m : r.movies) ids.push_back(m.id);
    // Comparing whole vectors checks order and number too, so a commented-out movie that slips
    // through fails the case.
    EXPECT_EQ(ids, c.ids) << c.text;
  }
}

TEST(PathList, KeysNameMoviesWithALowerCaseLetter) {
  const PathListReading r = ReadPathList("1\n1 005R007 3 +* +005V009 N 005V009 005v009 005v009 1 100 005V009\n");
  ASSERT_EQ(r.movies.size(), 1u);
  // The key is lowered, as are link and branch targets, while id keeps the letter as written,
  // which the 005R007 case above relies on.
  EXPECT_EQ(r.movies[0].key, "005r007");
  EXPECT_EQ(r.movies[0].end.target, "005v009");
  EXPECT_EQ(r.movies[0].left, "005v009");
  EXPECT_EQ(r.movies[0].branches[0].target, "005v009");
}

TEST(PathList, ACommentAtTheEndOfAMovieLineEndsItAndOpensNothing) {
  const PathListReading r = ReadPathList(
      "2\n1 001r002 5 +* +Exit N Exit Exit Exit 1 100 Exit ; was 6\n"
      "2 002r003 5 +* +Exit N Exit Exit Exit 1 100 Exit /* old\n"
      "3 003r004 5 +* +Exit N Exit Exit Exit 1 100 Exit\n");
  ASSERT_EQ(r.movies.size(), 3u);
  for (const PathMovie& m : r.movies) EXPECT_TRUE(m.problems.empty()) << m.id;
}

TEST(PathList, WhatALineGetsWrongIsSaidAndTheLineIsStillListed) {
  struct Case {
    const char* rest;
    const char* problem;
  };
  // Each rest follows the frame count 5. Shares of 33 and 67 add up to 100, so that case fails on
  // the branch count alone, while 50 and 40 isolate the sum of 90.
  const std::vector<Case> cases = {
      {"", "the line has no links and branches after its frame count"},
      {"+* +Exit N", "the links and branches stop short (3 words, at least 7 belong there)"},
      {"+* +Exit N a b c 3 33 002r003 34 002r004", "the left branch \"a\" is no identifier"},
      {"+* +Exit N 002r003 002r004 002r005 3 33 002r003 67 002r004",
       "the line says 3 branches but lists 2 with shares"},
      {"+* +Exit N 002r003 002r004 002r005 2 50 002r003 40 002r004", "the shares add up to 90, not 100"},
      {"+* +Exit N 002r003 002r004 002r005 2 50 002r003 50", "the share \"50\" has no identifier after it"},
      {"* +Exit N Exit Exit Exit 1 100 Exit", "the start link \"*\" is no link"},
      {"+* +Exit X Exit Exit Exit 1 100 Exit", "the kind \"X\" is neither N nor V"},
      {"+* +Exit N Exit Exit Exit many 100 Exit", "the number of branches \"many\" is no number above 0"},
      {"+* +Exit N Exit Exit Exit 2 0", "the share \"0\" has no identifier after it"},
  };
  for (const Case& c : cases) {
    const PathListReading r = ReadPathList(std::string("1\n1 001r002 5 ") + c.rest + "\n");
    ASSERT_EQ(r.movies.size(), 1u) << c.rest;
    ASSERT_FALSE(r.movies[0].problems.empty()) << c.rest;
    // Only the first problem is compared, so the order of checks matters: the case with "a b c"
    // also lists 2 branches for a count of 3, yet the left branch must be named first.
    EXPECT_EQ(r.movies[0].problems[0], c.problem);
  }
  const PathListReading count = ReadPathList("1\n1 001r002 many +* +Exit N Exit Exit Exit 1 100 Exit\n");
  ASSERT_EQ(count.movies.size(), 1u);
  // An unreadable frame count becomes 0, and the movie stays in the list.
  EXPECT_EQ(count.movies[0].frames, 0);
  EXPECT_EQ(count.movies[0].problems.at(0), "the frame count \"many\" is no number");
}

TEST(PathList, ACommentThatNeverClosesEndsTheReadingWhereItOpens) {
  const PathListReading r = ReadPathList(
      "2\n1 001r002 5 +* +Exit N Exit Exit Exit 1 100 Exit\n/* a\n /* b */\n2 002r003 5 +* +Exit N Exit Exit Exit 1 "
      "100 "
      "Exit\n");
  ASSERT_EQ(r.movies.size(), 1u);
  EXPECT_EQ(r.unclosedCommentLine, 3);
}

}  // namespace
}  // namespace host
