/*
 * Checks the binary file helpers on real files in a temporary folder. A create or open call
 * formats a path into the shared pathBuffer and gives a handle, which the read, write and length
 * calls take until closing sets it back to -1. Failures show as -1 for handles and byte counts and
 * as 0 for lengths.
 */
#include "plugin/common/binary_file.h"

#include <gtest/gtest.h>

#include <string>

#include "plugin/common/file_dialogs.h"
#include "tests/support/temp_dir.h"

namespace skelvane {

namespace {

TEST(BinaryFile, WriteThenReadBackWithLength) {
  TempDir dir;
  int out = CreateBinaryWrite("%s/%s.%s", dir.path().c_str(), "data", "bin");
  ASSERT_NE(out, -1);
  EXPECT_EQ(std::string(pathBuffer), dir.File("data.bin"));
  EXPECT_EQ(WriteBytes(out, "abcdef", 6), 6);
  EXPECT_EQ(BinaryFileLength(out), 6);
  EXPECT_TRUE(CloseBinary(out));
  // Closing changes the caller's own variable, so a closed handle cannot be used again by mistake.
  EXPECT_EQ(out, -1);

  int64_t length = -1;
  int in = OpenBinaryRead(&length, "%s", dir.File("data.bin").c_str());
  ASSERT_NE(in, -1);
  EXPECT_EQ(length, 6);
  char buffer[8] = {};
  EXPECT_EQ(ReadBytes(in, buffer, 4), 4);  // the length did not move the read position
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // Four of the six bytes are gone, so a request for eight gives the two that remain. At the end
  // of the file the count is 0, not the error value.
  EXPECT_EQ(ReadBytes(in, buffer, 8), 2);
  EXPECT_EQ(ReadBytes(in, buffer, 8), 0);
  CloseBinary(in);
}

TEST(BinaryFile, CreatingEmptiesAnExistingFile) {
  TempDir dir;
  WriteWholeFile(dir.File("old.bin"), "old content");
  int out = CreateBinaryWrite("%s", dir.File("old.bin").c_str());
  ASSERT_NE(out, -1);
  CloseBinary(out);
  EXPECT_EQ(ReadWholeFile(dir.File("old.bin")), "");
}

TEST(BinaryFile, NoFileGivesTheErrorValues) {
  TempDir dir;
  // Starting from 99 proves that a failed open writes the 0 itself.
  int64_t length = 99;
  EXPECT_EQ(OpenBinaryRead(&length, "%s/missing.bin", dir.path().c_str()), -1);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(OpenBinaryRead(nullptr, "%s", dir.path().c_str()), -1);  // a folder is not a file
  EXPECT_EQ(CreateBinaryWrite("%s/no/such/folder.bin", dir.path().c_str()), -1);

  char buffer[4];
  EXPECT_EQ(ReadBytes(-1, buffer, 4), -1);
  EXPECT_EQ(WriteBytes(-1, buffer, 4), -1);
  EXPECT_EQ(ReadBytes(12345, buffer, 4), -1);
  EXPECT_EQ(BinaryFileLength(-1), 0);
  int none = -1;
  // Closing a handle that is already -1 counts as success.
  EXPECT_TRUE(CloseBinary(none));
  EXPECT_EQ(none, -1);
}

TEST(BinaryFile, APathTooLongForTheBufferIsRefused) {
  TempDir dir;
  // The name alone exceeds the path buffer, however short the temporary folder's path is.
  std::string longName(1100, 'a');
  EXPECT_EQ(CreateBinaryWrite("%s/%s", dir.path().c_str(), longName.c_str()), -1);
  EXPECT_EQ(OpenBinaryRead(nullptr, "%s/%s", dir.path().c_str(), longName.c_str()), -1);
}

TEST(BinaryFile, PathBufferMayBeAValueOfItsOwnPath) {
  TempDir dir;
  WriteWholeFile(dir.File("x.bin"), "xyz");
  int in = OpenBinaryRead(nullptr, "%s", dir.File("x.bin").c_str());
  ASSERT_NE(in, -1);
  CloseBinary(in);
  // pathBuffer now holds the path; formatting it into itself still names the same file.
  in = OpenBinaryRead(nullptr, "%s", pathBuffer);
  EXPECT_NE(in, -1);
  CloseBinary(in);
}

}  // namespace

}  // namespace skelvane
