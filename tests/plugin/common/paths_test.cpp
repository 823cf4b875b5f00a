/*
 * Checks the path helpers in two groups: those that edit a path in its own buffer, and those that
 * format a path and ask the file system what is there. The second group uses a temporary folder
 * with a plain file, a read-only file and a subfolder.
 */
#include "plugin/common/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace skelvane {

namespace fs = std::filesystem;

namespace {

TEST(PathText, CutLastPathPart) {
  struct Case {
    const char* text;
    const char* cut;
  };
  // The cut removes the last slash and what follows it. A text without a slash stays whole, and
  // "/Scene.txt" becomes empty because its one slash is the first character.
  const Case cases[] = {
      {"/data/Projects/Scene.txt", "/data/Projects"},
      {"/data/Projects/", "/data/Projects"},
      {"Scene.txt", "Scene.txt"},
      {"/Scene.txt", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    // strcpy does not check the size, so a new case must stay below 64 characters.
    char text[64];
    std::strcpy(text, c.text);
    CutLastPathPart(text);
    EXPECT_STREQ(text, c.cut) << c.text;
  }
}

TEST(PathText, SetTrailingBackslash) {
  struct Case {
    const char* text;
    bool on;
    const char* result;
  };
  // Switching on adds a slash only where none is present, and an empty text stays empty instead of
  // turning into the root.
  const Case cases[] = {
      {"/data/Projects", true, "/data/Projects/"},
      {"/data/Projects/", true, "/data/Projects/"},
      {"/data/Projects/", false, "/data/Projects"},
      {"/data/Projects", false, "/data/Projects"},
      {"", true, ""},
      {"", false, ""},
      {"/", false, "/"},  // the root stays a folder
      {"/", true, "/"},
  };
  for (const Case& c : cases) {
    char text[64];
    std::strcpy(text, c.text);
    SetTrailingBackslash(text, c.on);
    EXPECT_STREQ(text, c.result) << c.text << " " << c.on;
  }
}

TEST(PathText, SetTrailingBackslashNeverWritesPastTheBuffer) {
  char block[8 + 4];
  std::memset(block, 'G', sizeof block);
  std::strcpy(block, "abcdefg");  // fills the first 8 bytes exactly
  // Seven letters and the terminator fill the stated size of 8. A slash would need a ninth byte,
  // so the text stays as it is and the guard byte behind it is untouched.
  SetTrailingBackslash(block, 8, true);
  EXPECT_STREQ(block, "abcdefg");
  EXPECT_EQ(block[8], 'G');
}

TEST(PathTests, KindsOfWhatExists) {
  TempDir dir;
  std::string file = dir.File("a.txt");
  WriteWholeFile(file, "12345");
  std::string readOnly = dir.File("ro.txt");
  WriteWholeFile(readOnly, "x");
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  fs::create_directory(dir.path() / "sub");

  // A file gives 1, a read-only file 5, a folder 3 and a missing path 0.
  EXPECT_EQ(PathKind("%s", file.c_str()), 1);
  EXPECT_EQ(PathKind("%s", readOnly.c_str()), 5);
  EXPECT_EQ(PathKind("%s/%s", dir.path().c_str(), "sub"), 3);
  EXPECT_EQ(PathKind("%s/missing", dir.path().c_str()), 0);

  EXPECT_TRUE(IsExistingFile("%s", file.c_str()));
  EXPECT_TRUE(IsExistingFile("%s", readOnly.c_str()));
  EXPECT_FALSE(IsExistingFile("%s/sub", dir.path().c_str()));
  EXPECT_TRUE(IsExistingFolder("%s/sub", dir.path().c_str()));
  EXPECT_FALSE(IsExistingFolder("%s", file.c_str()));

  EXPECT_EQ(FileSizeOf("%s", file.c_str()), 5u);
  // A folder and a missing path both give 0, so the size does not tell them apart.
  EXPECT_EQ(FileSizeOf("%s/sub", dir.path().c_str()), 0u);
  EXPECT_EQ(FileSizeOf("%s/missing", dir.path().c_str()), 0u);
}

TEST(PathTests, APathTooLongForTheBufferIsRefused) {
  TempDir dir;
  // An existing folder named through a path of more than 1023 characters ("/./" repeated).
  std::string longPath = dir.path().string();
  while (longPath.size() < 1100) longPath += "/.";
  // The system itself accepts this path, so the 0 below comes from the length limit and not from a
  // missing folder.
  ASSERT_TRUE(fs::is_directory(longPath));
  EXPECT_EQ(PathKind("%s", longPath.c_str()), 0);
  EXPECT_FALSE(IsExistingFolder("%s", longPath.c_str()));
}

}  // namespace

}  // namespace skelvane
