/*
 * Checks the text stream helpers on files in a temporary folder, first reading with ScanToken and
 * then writing with WriteText. Reading returns 1 for an item, 0 when nothing matched, EOF at the
 * end and -1 for arguments it refuses. Writing formats each line into the shared pathBuffer before
 * it goes to the file.
 */
#include "plugin/common/text_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "plugin/common/file_dialogs.h"
#include "tests/support/temp_dir.h"

namespace skelvane {

namespace {

TEST(TextFile, ScanTokenReadsTokensAndRestsOfLines) {
  TempDir dir;
  WriteWholeFile(dir.File("in.txt"), "  GATE  Gate01\t1.5\n; a comment line\n\nEND");
  TextStream in = OpenTextRead("%s", dir.File("in.txt").c_str());
  ASSERT_NE(in, nullptr);
  char token[32];
  EXPECT_EQ(ScanToken(in, "%s", token), 1);
  EXPECT_STREQ(token, "GATE");
  EXPECT_EQ(ScanToken(in, "%s", token), 1);
  EXPECT_STREQ(token, "Gate01");
  EXPECT_EQ(ScanToken(in, "%[^\n]", token), 1);  // the rest of the line, blanks included
  EXPECT_STREQ(token, "\t1.5");
  // Reading the rest of a line does not skip blanks, so a line feed that comes next matches
  // nothing. The following "%s" skips it, which is how a reader gets to the next line.
  EXPECT_EQ(ScanToken(in, "%[^\n]", token), 0);  // the line feed is still there
  EXPECT_EQ(ScanToken(in, "%s", token), 1);
  EXPECT_STREQ(token, ";");
  EXPECT_EQ(ScanToken(in, "%[^\n]", token), 1);
  EXPECT_STREQ(token, " a comment line");
  EXPECT_EQ(ScanToken(in, "%s", token), 1);
  EXPECT_STREQ(token, "END");
  EXPECT_EQ(ScanToken(in, "%s", token), EOF);
  EXPECT_EQ(ScanToken(in, "%[^\n]", token), EOF);
  CloseText(in);
  EXPECT_EQ(in, nullptr);
}

TEST(TextFile, ScanTokenCutsALongItemInsideTheTarget) {
  TempDir dir;
  WriteWholeFile(dir.File("in.txt"), "ABCDEFGHIJ next\nlong line of text\n");
  TextStream in = OpenTextRead("%s", dir.File("in.txt").c_str());
  ASSERT_NE(in, nullptr);
  char block[4 + 4];
  std::fill(block, block + sizeof block, 'G');
  // A size of 4 leaves room for three characters and the terminator; block[4] lies just behind and
  // must keep its mark.
  EXPECT_EQ(ScanToken(in, "%s", block, 4), 1);
  EXPECT_STREQ(block, "ABC");
  EXPECT_EQ(block[4], 'G');
  char token[32];
  EXPECT_EQ(ScanToken(in, "%s", token), 1);  // the cut token's rest was passed over
  EXPECT_STREQ(token, "next");
  EXPECT_EQ(ScanToken(in, "%s", token), 1);
  EXPECT_EQ(ScanToken(in, "%[^\n]", block, 4), 1);
  // After the token "long" the rest is " line of text", kept as its first three characters. The
  // remainder is consumed as well, so the next read meets the end of the file.
  EXPECT_STREQ(block, " li");
  EXPECT_EQ(ScanToken(in, "%s", token), EOF);
  CloseText(in);
}

TEST(TextFile, ScanTokenRefusesWhatItCannotUse) {
  TempDir dir;
  WriteWholeFile(dir.File("in.txt"), "12");
  TextStream in = OpenTextRead("%s", dir.File("in.txt").c_str());
  ASSERT_NE(in, nullptr);
  char token[8];
  EXPECT_EQ(ScanToken(nullptr, "%s", token), -1);
  EXPECT_EQ(ScanToken(in, nullptr, token), -1);
  EXPECT_EQ(ScanToken(in, "%s", nullptr, 8), -1);
  EXPECT_EQ(ScanToken(in, "%s", token, 0), -1);
  // A number format is refused, as the target is a text buffer.
  EXPECT_EQ(ScanToken(in, "%d", token), -1);
  EXPECT_EQ(ScanToken(in, "%s", token), 1);  // nothing was consumed by the refusals
  EXPECT_STREQ(token, "12");
  CloseText(in);
}

TEST(TextFile, WriteTextWritesValuesAsTheyAre) {
  TempDir dir;
  TextStream out = CreateTextWrite("%s/%s", dir.path().c_str(), "out.txt");
  ASSERT_NE(out, nullptr);
  // The count is 4 for "RAIL", 1 for the blank, 8 for the value and 1 for the line feed. Percent
  // signs inside a value are written as they stand and not formatted a second time.
  EXPECT_EQ(WriteText(out, "%4s %s\n", "RAIL", "100%d %s"), 14);
  // A path still standing in pathBuffer is overwritten by each line written, so a caller that
  // needs it later must copy it first.
  EXPECT_STREQ(pathBuffer, "RAIL 100%d %s\n");
  // Widths of 8 and 3 plus the bar and the line feed make 13.
  EXPECT_EQ(WriteText(out, "%8g|%3d\n", 1.5, 7), 13);
  CloseText(out);
  EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), "RAIL 100%d %s\n     1.5|  7\n");
}

TEST(TextFile, WriteTextCutsALineLongerThanTheBuffer) {
  TempDir dir;
  TextStream out = CreateTextWrite("%s", dir.File("out.txt").c_str());
  ASSERT_NE(out, nullptr);
  std::string longValue(2000, 'v');
  // The result is the number of characters written, not the 2002 the full text would have. The
  // opening bracket and 1022 letters fit, and the closing bracket is lost.
  EXPECT_EQ(WriteText(out, "<%s>", longValue.c_str()), 1023);
  CloseText(out);
  EXPECT_EQ(ReadWholeFile(dir.File("out.txt")), "<" + std::string(1022, 'v'));
}

TEST(TextFile, NoStreamGivesTheErrorValues) {
  TempDir dir;
  EXPECT_EQ(WriteText(nullptr, "text"), -1);
  EXPECT_EQ(OpenTextRead("%s/missing.txt", dir.path().c_str()), nullptr);
  EXPECT_EQ(OpenTextRead("%s", dir.path().c_str()), nullptr);  // a folder
  EXPECT_EQ(CreateTextWrite("%s/no/such/out.txt", dir.path().c_str()), nullptr);
  TextStream none = nullptr;
  // Closing a stream that is already null counts as success.
  EXPECT_TRUE(CloseText(none));
  TextStream out = CreateTextWrite("%s", dir.File("out.txt").c_str());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(WriteText(out, nullptr), -1);
  CloseText(out);
}

}  // namespace

}  // namespace skelvane
