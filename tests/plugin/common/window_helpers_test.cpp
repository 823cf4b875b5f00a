// The helpers that talk to the person through the window system: boxes, texts, file and folder
// dialogs, dialog fields and placement.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/ui/module_registry.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"
#include "host/ui/window_system.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/file_dialogs.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/resources/plugin_resources.h"
#include "tests/support/temp_dir.h"

namespace skelvane {

namespace {

// Keeps what the helpers asked of the person.
class RecordingOperator : public host::ScriptedOperator {
 public:
  // Like the two overrides below, this notes the request first and then lets ScriptedOperator
  // answer it, so recording does not change the scripted result.
  int AnswerMessageBox(const host::MessageBoxRequest& box) override {
    boxes.push_back(box);
    return ScriptedOperator::AnswerMessageBox(box);
  }
  std::optional<std::string> ChooseFile(const host::FileChoice& choice) override {
    files.push_back(choice);
    return ScriptedOperator::ChooseFile(choice);
  }
  std::optional<std::string> ChooseFolder(const host::FolderChoice& choice) override {
    folders.push_back(choice);
    return ScriptedOperator::ChooseFolder(choice);
  }
  // Requests are kept in the order they were made, cancelled and refused ones included, so tests
  // can check them by index after the helpers have returned.
  std::vector<host::MessageBoxRequest> boxes;
  std::vector<host::FileChoice> files;
  std::vector<host::FolderChoice> folders;
};

// The helpers work on state shared by the whole process: the window system, the operator,
// lastFolder and moduleInstance. The fixture resets it before and after each test, so that no test
// sees a folder or module left by another.
class WindowHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetWindowSystem();
    host::SetOperator(&op);
    lastFolder[0] = '\0';
  }
  void TearDown() override {
    // Must happen before the fixture is destroyed, because op is its member and the window system
    // would be left with a pointer to a dead object.
    host::SetOperator(nullptr);
    // Cleared before the modules are unregistered, so that LoadText is not left with a handle that
    // no longer stands for a module.
    moduleInstance = nullptr;
    for (ModuleHandle m : modules) host::UnregisterModule(m);
    host::ResetWindowSystem();
    lastFolder[0] = '\0';
  }
  ModuleHandle Register(ResourceTable table) {
    // The handle is remembered so that TearDown can unregister it, even when a test stops early at
    // a failed assertion.
    modules.push_back(host::RegisterModule("/plugins/skelvane.dlu", std::move(table)));
    return modules.back();
  }

  RecordingOperator op;
  std::vector<ModuleHandle> modules;
};

TEST_F(WindowHelpers, ShowMessageSplitsCaptionAndTextAndGivesTheAnswer) {
  // No answer is queued for the first two boxes, and the operator then presses OK. The question
  // further down gets its IDNO from the queue.
  EXPECT_EQ(ShowMessage(nullptr, kMessageError, "No|Yes"), IDOK);
  EXPECT_EQ(ShowMessage(nullptr, kMessageInformation, "Just a text %d", 5), IDOK);
  op.QueueMessageAnswer(IDNO);
  EXPECT_EQ(ShowMessage(nullptr, kMessageQuestion, "one|two|%s", "three"), IDNO);
  // A null format gives 0 and shows nothing, which is why only three boxes are recorded for four
  // calls.
  EXPECT_EQ(ShowMessage(nullptr, kMessageError, nullptr), 0);

  ASSERT_EQ(op.boxes.size(), 3u);
  EXPECT_EQ(op.boxes[0].caption, "No");
  EXPECT_EQ(op.boxes[0].text, "Yes");
  EXPECT_EQ(op.boxes[0].type, MB_OK | MB_ICONERROR);
  EXPECT_EQ(op.boxes[1].caption, " ");
  EXPECT_EQ(op.boxes[1].text, "Just a text 5");
  EXPECT_EQ(op.boxes[1].type, MB_OK | MB_ICONINFORMATION);
  EXPECT_EQ(op.boxes[2].caption, "one");
  EXPECT_EQ(op.boxes[2].text, "two|three");
  EXPECT_EQ(op.boxes[2].type, MB_YESNO | MB_ICONQUESTION);
  ASSERT_EQ(op.Transcript().size(), 3u);
  EXPECT_EQ(op.Transcript()[0], "message error No|Yes -> ok");
}

TEST_F(WindowHelpers, ShowMessageCutsAnOverlongMessage) {
  std::string value(3000, 'v');
  ShowMessage(nullptr, kMessageWarning, "Long|%s", value.c_str());
  ASSERT_EQ(op.boxes.size(), 1u);
  EXPECT_EQ(op.boxes[0].caption, "Long");
  // The limit applies to the whole formatted message before it is split: 2047 characters, of which
  // "Long|" takes 5, leave 2042 of the 3000.
  EXPECT_EQ(op.boxes[0].text, std::string(2047 - 5, 'v'));
  EXPECT_EQ(op.boxes[0].type, MB_YESNOCANCEL | MB_ICONWARNING);
}

TEST_F(WindowHelpers, LoadTextUsesTheModuleAndOneSharedBuffer) {
  EXPECT_STREQ(LoadText(kTextSelectUndo), "");  // no module handle yet
  moduleInstance = Register(PluginResources());
  // Keeps the pointer on purpose, to show below that the next LoadText replaces the text it points
  // to. A caller that needs two texts at once must copy the first.
  const char* first = LoadText(kTextSelectUndo);
  EXPECT_STREQ(first, "Select");
  EXPECT_STREQ(LoadText(kTextVersionOf), "Version %s of ");
  EXPECT_STREQ(first, "Version %s of ");  // the same buffer, overwritten
  EXPECT_STREQ(LoadText(9999), "");

  // The usual pattern: a loaded text as the format of a box.
  ShowMessage(nullptr, kMessageError, LoadText(kTextRailIsInvalid), "Rail001to002");
  ASSERT_EQ(op.boxes.size(), 1u);
  // The loaded text holds both the bar and the place for the value, so one resource supplies
  // caption and text.
  EXPECT_EQ(op.boxes[0].caption, "Rail is invalid");
  EXPECT_EQ(op.boxes[0].text, "Rail node name: <Rail001to002>");
}

TEST_F(WindowHelpers, LoadTextCutsAnOverlongText) {
  ResourceTable table;
  table.strings[1] = std::string(2000, 't');
  moduleInstance = Register(table);
  // A text of 2000 characters comes back as its first 1023, cut without an error.
  EXPECT_EQ(std::string(LoadText(1)), std::string(1023, 't'));
}

TEST_F(WindowHelpers, FileDialogsStartInTheFolderOfTheLastChosenFile) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "Scenes");
  const std::string scenes = dir.File("Scenes");
  // The open request demands an existing file, so this one is really written. Out.txt below is
  // only a name to save under.
  WriteWholeFile(scenes + "/Tour.txt", "END");
  char fileName[kPathBufferSize] = "left over";
  op.QueueFile(scenes + "/Tour.txt");
  ASSERT_TRUE(OpenFileDialog(nullptr, fileName, TextFileFilters(), "Text file to load"));
  EXPECT_EQ(std::string(fileName), scenes + "/Tour.txt");
  // The folder is the chosen path without its last part, and saving updates it in the same way as
  // opening.
  EXPECT_EQ(std::string(lastFolder), scenes);

  op.QueueFile(dir.File("Out.txt"));
  ASSERT_TRUE(SaveFileDialog(nullptr, fileName, TextFileFilters(), "txt", "Text file to save"));
  EXPECT_EQ(std::string(fileName), dir.File("Out.txt"));
  EXPECT_EQ(std::string(lastFolder), dir.path().string());

  // Cancelled: the name is empty and the folder stays.
  EXPECT_FALSE(OpenFileDialog(nullptr, fileName, TextFileFilters(), "Text file to load"));
  // Nothing was queued for this third call, and that is what makes it a cancel.
  EXPECT_STREQ(fileName, "");
  EXPECT_EQ(std::string(lastFolder), dir.path().string());

  ASSERT_EQ(op.files.size(), 3u);
  const FileDialogRequest& open = op.files[0].request;
  EXPECT_FALSE(op.files[0].save);
  EXPECT_EQ(open.title, "Text file to load");
  // Empty because SetUp cleared lastFolder. The save dialog then starts in the folder of the first
  // file, and the third dialog in the folder of the second.
  EXPECT_EQ(open.initialFolder, "");
  EXPECT_EQ(open.filterIndex, 1);
  ASSERT_EQ(open.filters.size(), 2u);
  EXPECT_EQ(open.filters[0], (std::pair<std::string, std::string>("Text files", "*.TXT")));
  EXPECT_EQ(open.filters[1], (std::pair<std::string, std::string>("All files", "*.*")));
  EXPECT_TRUE(open.fileMustExist);
  EXPECT_TRUE(open.keepCurrentFolder);
  const FileDialogRequest& save = op.files[1].request;
  EXPECT_TRUE(op.files[1].save);
  EXPECT_EQ(save.initialFolder, scenes);
  EXPECT_EQ(save.defaultExtension, "txt");
  EXPECT_TRUE(save.promptOverwrite);
  EXPECT_EQ(op.files[2].request.initialFolder, dir.path().string());
}

TEST_F(WindowHelpers, AChosenPathTooLongForTheBufferIsRefused) {
  // An existing file in a folder whose full path is longer than 1023 characters.
  TempDir dir;
  std::string longPath = dir.path().string();
  while (longPath.size() < 1100) longPath += "/" + std::string(200, 'f');
  // Each step adds 201 characters, so the path ends up between 1100 and 1300 long, while each
  // single name stays within the usual limit of 255.
  std::filesystem::create_directories(longPath);
  WriteWholeFile(longPath + "/a.txt", "x");
  char fileName[kPathBufferSize];
  // A marker that would be overwritten if the refused path still updated the folder.
  std::strcpy(lastFolder, "/kept");
  op.QueueFile(longPath + "/a.txt");
  EXPECT_FALSE(OpenFileDialog(nullptr, fileName, TextFileFilters(), "t"));
  // The name is emptied as after a cancel; the caller never gets a shortened path that could name
  // something else.
  EXPECT_STREQ(fileName, "");
  EXPECT_STREQ(lastFolder, "/kept");
}

TEST_F(WindowHelpers, BrowseForFolderWritesTheChosenFolder) {
  TempDir dir;
  const std::string project = dir.File("P"), longer = dir.File(std::string(200, 'l'));
  std::filesystem::create_directory(project);
  std::filesystem::create_directory(longer);
  // Room for the project path, its terminator and one spare character. The other folder's name is
  // 199 characters longer and cannot fit.
  std::vector<char> folder(project.size() + 2);
  std::strcpy(folder.data(), "unchanged");
  op.QueueFolder(project);
  EXPECT_TRUE(BrowseForFolder(nullptr, folder.data(), folder.size(), ""));
  EXPECT_STREQ(folder.data(), project.c_str());
  op.QueueFolder(std::nullopt);
  EXPECT_FALSE(BrowseForFolder(nullptr, folder.data(), folder.size(), ""));
  op.QueueFolder(longer);
  EXPECT_FALSE(BrowseForFolder(nullptr, folder.data(), folder.size(), ""));
  // After a cancel and a refusal the buffer still holds the earlier success. This differs from
  // OpenFileDialog, which empties the name.
  EXPECT_STREQ(folder.data(), project.c_str());
  // The folder that did not fit was asked for as well, so the refusal comes after the person has
  // chosen.
  EXPECT_EQ(op.folders.size(), 3u);
}

// A dialog whose procedure shows numbers, centres itself and reads the numbers back on OK.
constexpr int kItemsDialog = 500;
// Lives outside the test because ItemsProc is a plain function and cannot capture anything. The -1
// defaults differ from all expected values, so a handler that never ran shows up as a failure.
struct ItemsSeen {
  Rect rect;
  std::string shownFloat, shownInt;
  double readFloat = -1;
  int readInt = -1;
  double readLong = -1;
} seen;

std::string ItemText(WindowHandle dialog, int id) {
  char buffer[128];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Numbers are written and the dialog is centred when it opens; the queued actions then change the
// fields, and the press on OK reads them back and closes the dialog.
intptr_t ItemsProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == WM_INITDIALOG) {
    SetItemFloat(dialog, 10, 1.5e6);
    SetItemInt(dialog, 11, -42);
    seen.shownFloat = ItemText(dialog, 10);
    seen.shownInt = ItemText(dialog, 11);
    CenterWindowOnScreen(dialog);
    // Read here because the window no longer exists once DialogBoxParam has returned.
    GetWindowRect(dialog, &seen.rect);
    return 1;
  }
  // The low 16 bits of wParam carry the control's id and the bits above them the notification
  // code. Both are checked, so notices from the edit fields do not end the dialog.
  if (message == WM_COMMAND && (wParam & 0xffff) == IDOK && (wParam >> 16) == BN_CLICKED) {
    seen.readFloat = GetItemFloat(dialog, 10);
    seen.readInt = GetItemInt(dialog, 11);
    seen.readLong = GetItemFloat(dialog, 12);
    EndDialog(dialog, IDOK);
  }
  return 1;
}

TEST_F(WindowHelpers, DialogItemsShowAndReadNumbersAndTheDialogIsCentred) {
  ResourceTable table;
  table.dialogs[kItemsDialog] = {kItemsDialog,
                                 "Items",
                                 120,
                                 60,
                                 {{10, ControlKind::Edit, "", false, false, false, 0},
                                  {11, ControlKind::Edit, "", false, false, false, 0},
                                  {12, ControlKind::Edit, "", false, false, false, 0},
                                  {IDOK, ControlKind::Button, "OK", false, false, true, 0}}};
  ModuleHandle module = Register(table);
  // Reading stops at the first character that does not belong to the number, so "12.5m" gives
  // 12.5. In the next field the leading blank is skipped and " -7x" gives -7.
  op.QueueDialogAction(kItemsDialog, host::SetTextAction(10, "12.5m"));
  op.QueueDialogAction(kItemsDialog, host::SetTextAction(11, " -7x"));
  // Only 63 characters are read: a one and 62 zeros.
  op.QueueDialogAction(kItemsDialog, host::SetTextAction(12, "1" + std::string(99, '0')));
  // Queued last, since this press reads the fields and ends the dialog.
  op.QueueDialogAction(kItemsDialog, host::PressAction(IDOK));
  EXPECT_EQ(DialogBoxParam(module, kItemsDialog, nullptr, ItemsProc, 0), IDOK);

  EXPECT_EQ(seen.shownFloat, "1.5e+06");
  EXPECT_EQ(seen.shownInt, "-42");
  EXPECT_DOUBLE_EQ(seen.readFloat, 12.5);
  EXPECT_EQ(seen.readInt, -7);
  // Had all 100 characters been read, the value would be 1e99.
  EXPECT_DOUBLE_EQ(seen.readLong, 1e62);
  // A tolerance of 1 leaves room for rounding to whole pixels when the free space is odd.
  EXPECT_NEAR((seen.rect.left + seen.rect.right) / 2.0, GetScreenWidth() / 2.0, 1);
  EXPECT_NEAR((seen.rect.top + seen.rect.bottom) / 2.0, GetScreenHeight() / 2.0, 1);
  EXPECT_GT(seen.rect.right - seen.rect.left, 0);
}

TEST_F(WindowHelpers, CenterWindowKeepsTheSizeInsideAGivenRectangle) {
  ResourceTable table;
  table.dialogs[kItemsDialog] = {
      kItemsDialog, "Items", 120, 60, {{IDOK, ControlKind::Button, "OK", false, false, true, 0}}};
  ModuleHandle module = Register(table);
  // Static so that the lambda can use them without a capture; only a lambda without captures
  // converts to a plain function pointer.
  static Rect before, after;
  auto proc = [](WindowHandle dialog, unsigned message, uintptr_t, intptr_t) -> intptr_t {
    if (message == WM_INITDIALOG) {
      GetWindowRect(dialog, &before);
      // The arguments are left, top, width and height. The expected centre is therefore 100 + 400
      // / 2 = 300 across and 200 + 300 / 2 = 350 down.
      CenterWindow(dialog, 100, 200, 400, 300);
      GetWindowRect(dialog, &after);
      return 1;
    }
    if (message == WM_COMMAND) EndDialog(dialog, IDOK);
    return 1;
  };
  DialogBoxParam(module, kItemsDialog, nullptr, proc, 0);
  // Centring may only move the window, so width and height must match the rectangle taken before
  // it.
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_NEAR((after.left + after.right) / 2.0, 300, 1);
  EXPECT_NEAR((after.top + after.bottom) / 2.0, 350, 1);
}

}  // namespace

}  // namespace skelvane
