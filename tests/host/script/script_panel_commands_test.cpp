/*
 * Checks that a script line can press a button on a utility panel, and that the boxes the press
 * opens meet the answers queued earlier in the script. The fixture registers dialog resources and
 * a panel class. A press line reaches PanelProc, whose button asks for a message answer, a file, a
 * folder and a name, then shows them in a closing box. The tests judge by the transcript, the exit
 * code and the error stream. Two globals are shared: theModule must be set before a panel opens,
 * and typedName is reset at each press.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "host/script/script_runner.h"
#include "host/script/standard_language.h"
#include "host/sdk/obj_param.h"
#include "host/sdk/utility_object.h"
#include "host/ui/command_panel.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_system_fixture.h"

namespace {

using namespace host::app;
using host::kExitCannotRun;
using host::kExitDone;
using host::kExitFailed;

constexpr int kPanelPage = 300;
constexpr int kAskButton = 1000, kDisabledButton = 1001;
constexpr int kNameDialog = 301, kNameEdit = 2000;

ModuleHandle theModule = nullptr;

std::string Text(WindowHandle dialog, int id) {
  char buffer[256];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

// Carries the edit's text out of the dialog, since DialogBoxParam hands back just the number given
// to EndDialog.
std::string typedName;

intptr_t NameDialogProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == WM_INITDIALOG) return 1;
  if (message == WM_COMMAND) {
    // The low 16 bits of wParam hold the control id; the high ones can carry a notification code,
    // which would spoil the comparisons below.
    int id = static_cast<int>(wParam & 0xffff);
    // The text is read before EndDialog, while the edit still exists. Cancel skips this step, so
    // typedName keeps the "-" that AskEverything put there.
    if (id == IDOK) typedName = Text(dialog, kNameEdit);
    if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
    return 1;
  }
  return 0;
}

// The panel's one working button asks the person everything a command may ask, then sums it up.
void AskEverything() {
  int answer = MessageBox(nullptr, "Line one\n\rLine two\tend", "Replace", MB_YESNOCANCEL | MB_ICONWARNING);
  FileDialogRequest request;
  request.title = "Open text file";
  std::string file = "-";
  // A refused request resets the name, so the summary shows "-" whatever the call left in the
  // string.
  if (!GetOpenFileName(request, &file)) file = "-";
  std::string folder = "-";
  if (!BrowseForFolder(nullptr, "Project folder", &folder)) folder = "-";
  // The global outlives a press: without this reset, a cancelled dialog would show the name typed
  // at the press before.
  typedName = "-";
  intptr_t ended = DialogBoxParam(theModule, kNameDialog, nullptr, NameDialogProc, 0);
  std::string summary = "answer " + std::to_string(answer) + " file " + file + " folder " + folder + " name " +
                        typedName + " ended " + std::to_string(ended);
  MessageBox(nullptr, summary.c_str(), "Done", MB_OK | MB_ICONINFORMATION);
}

intptr_t PanelProc(WindowHandle, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == WM_COMMAND && static_cast<int>(wParam & 0xffff) == kAskButton) AskEverything();
  return message == WM_INITDIALOG ? 1 : 0;
}

class TestPanel final : public UtilityObj {
 public:
  // Keeps the page handle because EndEditParams needs it to delete the same rollup. The second
  // button is disabled so that a test can press a control that exists but takes no press.
  void BeginEditParams(IObjParam* ip) override {
    page = ip->AddRollupPage(theModule, kPanelPage, PanelProc, "Skelvane Modeling", 0);
    EnableWindow(GetDlgItem(page, kDisabledButton), false);
  }
  void EndEditParams(IObjParam* ip) override { ip->DeleteRollupPage(page); }
  Class_ID ClassID() const override { return Class_ID(0x51, 0x52); }
  std::string GetClassName() const override { return "Skelvane Modeling"; }
  WindowHandle page = nullptr;
};

class TestPanelDesc final : public ClassDesc {
 public:
  // Each call hands out the address of the same member, so the panel lives as long as this
  // description and a caller must not delete it.
  Object* Create(bool) override { return &panel; }
  // The script word modeling is matched to this name, so changing it would make every press in
  // these tests fail.
  std::string ClassName() const override { return "Skelvane Modeling"; }
  SClass_ID SuperClassID() const override { return UTILITY_CLASS_ID; }
  Class_ID ClassID() const override { return Class_ID(0x51, 0x52); }
  std::string Category() const override { return "Tests"; }
  TestPanel panel;
};

ResourceTable Resources() {
  ResourceTable r;
  DialogTemplate page{kPanelPage, "", 100, 60, {}};
  page.controls = {{kAskButton, ControlKind::Button, "Ask", false, false, false, 0},
                   {kDisabledButton, ControlKind::Button, "Later", false, false, false, 0}};
  r.dialogs[kPanelPage] = page;
  // The tab in the title lets the tests see control characters escaped in the transcript. Gate01
  // is what the edit holds when no answer sets it.
  DialogTemplate name{kNameDialog, "Name\tit", 100, 60, {}};
  name.controls = {{kNameEdit, ControlKind::Edit, "Gate01", false, false, false, 0},
                   {IDOK, ControlKind::Button, "OK", false, false, true, 0},
                   {IDCANCEL, ControlKind::Button, "Cancel", false, false, false, 0}};
  r.dialogs[kNameDialog] = name;
  return r;
}

class PanelLines : public testing_support::WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    // The handle has to be set before a script runs: both the rollup page and the name dialog are
    // looked up through it.
    theModule = Register(Resources());
    host.Classes().Register(&desc);
  }
  void TearDown() override {
    // Panels close first, while the window system, the host and the panel object are still there.
    host::Panels().CloseAll();
    WindowSystemTest::TearDown();
  }
  int Run(const std::string& script) {
    std::istringstream in(script);
    host::app::ScriptContext context(host, op);
    return RunScript(StandardLanguage(), in, context, errors);
  }

  host::Host host;
  // Declared after host, so it is destroyed first and does not outlast the object it points at.
  host::ScopedHost installed{&host};
  TestPanelDesc desc;
  std::ostringstream errors;
};

TEST_F(PanelLines, APressMeetsTheQueuedAnswersOfEveryKind) {
  // The folder browser offers only folders that exist.
  TempDir dir;
  const std::string project = dir.File("Project");
  std::filesystem::create_directory(project);
  EXPECT_EQ(Run("answer message no\n"
                "answer file \"/data/my scene.txt\"\n"
                "answer folder " +
                project +
                "\n"
                "answer dialog 301 set 2000 \"Gate 07\"\n"
                "answer dialog 301 press 1\n"
                "press modeling 1000\n"),
            kExitDone);
  // The file and folder requests leave no transcript line of their own, so their answers are
  // checked in the closing box. The 7 is the platform's code for No, and the 1 is IDOK.
  EXPECT_EQ(Transcript(), (std::vector<std::string>{
                              "message warning Replace|Line one\\n\\rLine two\\tend -> no",
                              "dialog 301 Name\\tit",
                              "dialog 301 -> ok",
                              "message info Done|answer 7 file /data/my scene.txt folder " + project +
                                  " name Gate 07 "
                                  "ended 1 -> ok",
                          }));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(PanelLines, WithNothingQueuedThePersonTakesTheDefaults) {
  EXPECT_EQ(Run("press modeling 1000\npress modeling 1000\n"), kExitDone);
  const std::vector<std::string> once = {
      "message warning Replace|Line one\\n\\rLine two\\tend -> yes",
      "dialog 301 Name\\tit",
      "dialog 301 -> ok",
      "message info Done|answer 6 file - folder - name Gate01 ended 1 -> ok",
  };
  // The second press must repeat the first line for line, which also shows that no name or answer
  // is carried over. The 6 is the platform's code for Yes.
  std::vector<std::string> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  EXPECT_EQ(Transcript(), twice);
}

TEST_F(PanelLines, WhatCannotBePressedStopsTheScript) {
  struct Case {
    std::string script;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"press modeling 1001\n", "line 1: press modeling 1001: disabled\n"},
      {"press modeling 1999\n", "line 1: press modeling 1999: no open rollup has control 1999\n"},
      {"press rendering 1000\n", "line 1: the host lists no utility \"Skelvane Rendering\"\n"},
      {"press drawing 1000\n", "line 1: unknown panel \"drawing\": the panels are modeling and rendering\n"},
      {"press modeling OK\n", "line 1: not a whole number: \"OK\"\n"},
  };
  for (const Case& c : cases) {
    // Run appends to the same stream, so the last case's message has to go before the next is
    // compared.
    errors.str("");
    EXPECT_EQ(Run(c.script), kExitCannotRun) << c.script;
    EXPECT_EQ(errors.str(), c.message) << c.script;
  }
  // An empty transcript shows that no case got as far as the first box of AskEverything.
  EXPECT_TRUE(Transcript().empty());
}

}  // namespace
