// The project folder check: the folder must exist; with creation on, the five subfolders are made in
// their order, and the first that cannot be made is reported.
#include "plugin/settings/project_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/object_classes.h"
#include "tests/support/temp_dir.h"

namespace skelvane {

namespace {

namespace fs = std::filesystem;

class ProjectFolderTest : public testing_support::ObjectClassesTest {
 protected:
  bool Exists(const std::string& name) const { return fs::is_directory(dir.File(name)); }
  TempDir dir;
};

TEST_F(ProjectFolderTest, AMissingFolderIsReportedOnlyWhenAsked) {
  for (const std::string& folder : {std::string(), dir.File("missing"), dir.File("file")}) {
    WriteWholeFile(dir.File("file"), "x");
    const size_t shown = person.Transcript().size();
    EXPECT_FALSE(CheckProjectFolder(nullptr, false, folder.c_str()));
    EXPECT_EQ(person.Transcript().size(), shown);
    EXPECT_FALSE(CheckProjectFolder(nullptr, true, folder.c_str()));
    EXPECT_EQ(person.Transcript().back(),
              "message none Folder does not exist|Missing folder:\\n\\r<" + folder + "> -> ok");
  }
  EXPECT_FALSE(CheckProjectFolder(nullptr, true, nullptr));
  EXPECT_FALSE(Exists("missing"));
}

TEST_F(ProjectFolderTest, MissingSubfoldersAreMadeInOrderAndTheFirstFailureStops) {
  // Without creation an existing folder passes as it is.
  EXPECT_TRUE(CheckProjectFolder(nullptr, false, dir.path().c_str()));
  EXPECT_FALSE(Exists("Cam"));

  fs::create_directory(dir.File("Img"));
  WriteWholeFile(dir.File("Max"), "a file in the way");
  EXPECT_FALSE(CheckProjectFolder(nullptr, true, dir.path().c_str()));
  EXPECT_EQ(person.Transcript().back(),
            "message none Can't create folder|Missing folder:\\n\\r<" + dir.File("Max") + "> -> ok");
  EXPECT_TRUE(Exists("Cam"));
  EXPECT_FALSE(Exists("Tmp"));
  EXPECT_FALSE(Exists("C18"));

  // Given with a trailing separator, the folder gets no second one.
  EXPECT_FALSE(CheckProjectFolder(nullptr, true, dir.folder().c_str()));
  EXPECT_EQ(person.Transcript().back(),
            "message none Can't create folder|Missing folder:\\n\\r<" + dir.File("Max") + "> -> ok");

  fs::remove(dir.File("Max"));
  const size_t shown = person.Transcript().size();
  EXPECT_TRUE(CheckProjectFolder(nullptr, true, dir.folder().c_str()));
  EXPECT_EQ(person.Transcript().size(), shown);
  for (const char* name : {"Cam", "Img", "Max", "Tmp", "C18"}) EXPECT_TRUE(Exists(name)) << name;
}

}  // namespace

}  // namespace skelvane
