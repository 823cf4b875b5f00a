/*
 * Drives the open, save and folder dialogs with queued answers in place of a person. A test queues
 * a path or a cancel, makes the call, and then checks the returned flag, the path written through
 * the pointer and any notes in the transcript. Answers are used in the order they were queued, and
 * a refused one is used up too, so the queue has to follow the order of the calls. The tests share
 * a layout made afresh for each: a folder net.d and a file scene.txt.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/sdk/window.h"
#include "host/ui/window_registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_system_fixture.h"

namespace {

namespace fs = std::filesystem;

class FileDialogs : public testing_support::WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    // The dot in the folder's name is deliberate: a search for an extension over the whole path
    // would find one in "net.d/out" and add nothing.
    fs::create_directories(dir / "net.d");
    std::ofstream(dir / "scene.txt") << "GATE\n";
  }
  std::string At(const std::string& name) const { return (dir / name).string(); }

  static FileDialogRequest Open() {
    FileDialogRequest r;
    r.filters = {{"Text files", "*.TXT"}, {"All files", "*.*"}};
    r.title = "Load text file";
    r.fileMustExist = true;
    return r;
  }
  static FileDialogRequest Save() {
    FileDialogRequest r;
    r.filters = {{"Text files", "*.TXT"}, {"All files", "*.*"}};
    r.title = "Save text file";
    r.defaultExtension = "txt";
    r.promptOverwrite = true;
    return r;
  }

  // Has to stay declared ahead of dir, whose initialiser reads it.
  TempDir temp_;
  fs::path dir = temp_.path();
};

TEST_F(FileDialogs, ACancelOrNothingQueuedGivesFalseAndLeavesThePath) {
  std::string path = "unchanged";
  // With nothing queued the call counts as cancelled. The path is written on success alone, so the
  // caller's old value survives.
  EXPECT_FALSE(GetOpenFileName(Open(), &path));
  op.QueueFile(std::nullopt);
  EXPECT_FALSE(GetSaveFileName(Save(), &path));
  EXPECT_FALSE(BrowseForFolder(nullptr, "", &path));
  op.QueueFolder(std::nullopt);
  EXPECT_FALSE(BrowseForFolder(nullptr, "", &path));
  EXPECT_EQ(path, "unchanged");
  EXPECT_TRUE(Transcript().empty());
}

TEST_F(FileDialogs, TheDefaultExtensionGoesOnANameWithoutOne) {
  struct Case {
    std::string answer, chosen;
  };
  // Any extension on the file name itself counts, whatever its case: "out.TXT" and "out.net" stay
  // as they are, while "out" gains ".txt".
  for (const Case& c : {Case{"out", "out.txt"}, Case{"net.d/out", "net.d/out.txt"}, Case{"out.TXT", "out.TXT"},
                        Case{"out.net", "out.net"}}) {
    op.QueueFile(At(c.answer));
    std::string path;
    EXPECT_TRUE(GetSaveFileName(Save(), &path)) << c.answer;
    EXPECT_EQ(path, At(c.chosen));
  }
}

TEST_F(FileDialogs, AnOpenDialogRefusesAMissingFile) {
  op.QueueFile(At("missing.txt"));
  // A folder does not count as a file, so it is refused with the same note as a missing name. Each
  // refusal ends its call instead of trying the next answer.
  op.QueueFile(At("net.d"));
  op.QueueFile(At("scene.txt"));
  std::string path;
  EXPECT_FALSE(GetOpenFileName(Open(), &path));
  EXPECT_FALSE(GetOpenFileName(Open(), &path));
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(GetOpenFileName(Open(), &path));
  EXPECT_EQ(path, At("scene.txt"));
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"file " + At("missing.txt") + " refused: no such file",
                                                    "file " + At("net.d") + " refused: no such file"}));
  // Without the must-exist flag any name is taken.
  FileDialogRequest loose = Open();
  loose.fileMustExist = false;
  op.QueueFile(At("new.txt"));
  EXPECT_TRUE(GetOpenFileName(loose, &path));
  EXPECT_EQ(path, At("new.txt"));
}

TEST_F(FileDialogs, SavingOverAnExistingFileAsksFirst) {
  // The extension is added before the check for an existing file, so "scene" becomes "scene.txt"
  // and brings up the question. No message answer is queued, and the box returns yes.
  op.QueueFile(At("scene"));
  std::string path;
  EXPECT_TRUE(GetSaveFileName(Save(), &path));
  EXPECT_EQ(path, At("scene.txt"));
  path.clear();
  op.QueueFile(At("scene.txt"));
  // Answering no makes the whole call fail and leaves the path empty.
  op.QueueMessageAnswer(IDNO);
  EXPECT_FALSE(GetSaveFileName(Save(), &path));
  EXPECT_TRUE(path.empty());
  std::string box =
      "message warning Save text file|" + At("scene.txt") + " already exists.\\nDo you want to replace it?";
  EXPECT_EQ(Transcript(), (std::vector<std::string>{box + " -> yes", box + " -> no"}));

  FileDialogRequest quiet = Save();
  quiet.promptOverwrite = false;
  op.QueueFile(At("scene.txt"));
  EXPECT_TRUE(GetSaveFileName(quiet, &path));
  EXPECT_EQ(Transcript().size(), 2u);
}

TEST_F(FileDialogs, TheFolderBrowserGivesOnlyAnExistingFolderAsAFullPath) {
  std::string path = "unchanged";
  // This folder was never made, and the browser does not create it.
  op.QueueFolder(At("project"));
  EXPECT_FALSE(BrowseForFolder(host::MainWindow(), "", &path));
  EXPECT_EQ(path, "unchanged");
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"folder " + At("project") + " refused: no such folder"}));

  // The trailing slash is dropped from the result.
  op.QueueFolder(At("net.d") + "/");
  EXPECT_TRUE(BrowseForFolder(host::MainWindow(), "", &path));
  EXPECT_EQ(path, At("net.d"));
  op.QueueFolder(At("scene.txt"));  // a file is no folder
  EXPECT_FALSE(BrowseForFolder(host::MainWindow(), "", &path));
  // The root keeps its slash, since dropping it would leave an empty path.
  op.QueueFolder("/");
  EXPECT_TRUE(BrowseForFolder(host::MainWindow(), "", &path));
  EXPECT_EQ(path, "/");
}

TEST_F(FileDialogs, ARelativeAnswerIsTakenFromTheFolderTheProgramStartedIn) {
  // The tests run in the build folder, which is also where they started.
  const fs::path start = fs::current_path();
  // Gives the temporary folder as seen from the current one, so joining an answer to the starting
  // folder leads back to the same files.
  const fs::path made = fs::relative(dir, start);
  std::string path;
  op.QueueFolder((made / "net.d").string());
  EXPECT_TRUE(BrowseForFolder(nullptr, "", &path));
  EXPECT_EQ(path, At("net.d"));
  // The step into net.d and back out is folded away, so the result equals the plain full path.
  op.QueueFile((made / "net.d" / ".." / "scene.txt").string());
  EXPECT_TRUE(GetOpenFileName(Open(), &path));
  EXPECT_EQ(path, At("scene.txt"));
  // A relative name is made absolute and also gains the default extension.
  op.QueueFile((made / "new").string());
  EXPECT_TRUE(GetSaveFileName(Save(), &path));
  EXPECT_EQ(path, At("new.txt"));
}

}  // namespace
