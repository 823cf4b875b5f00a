/*
 * Runs modal dialogs against scripted answers and checks both sides of the exchange. A test queues
 * actions on an operator and then calls DialogBoxParam, which plays them as messages until the
 * dialog ends. The dialog procedures log the messages they get in seen, while the window system
 * notes openings, refusals and results in the transcript. Actions are queued under a dialog's
 * template id before it runs, and those left over wait for its next run. The log and the module
 * handle sit at file scope, where the plain procedures can reach them, and are renewed before each
 * test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/sdk/window.h"
#include "host/ui/modal_loop.h"
#include "host/ui/window_registry.h"
#include "tests/support/window_system_fixture.h"

namespace {

using host::CheckAction;
using host::PressAction;
using host::SetTextAction;

constexpr int kSettings = 122;
constexpr int kAbout = 109;

ResourceTable Resources() {
  ResourceTable r;
  DialogTemplate settings{kSettings, "Skelvane Settings", 200, 100, {}};
  // The three flags are read-only, disabled and default button: 1163 cannot be typed into, 1249
  // cannot be pressed, and 1160 is the button pressed when no answer is queued. OK and Cancel have
  // ids of their own here, so the procedure has to turn them into IDOK and IDCANCEL.
  settings.controls = {
      {1163, ControlKind::Edit, "", true, false, false, 0},
      {1167, ControlKind::Static, "Size", false, false, false, 0},
      {1171, ControlKind::Edit, "10", false, false, false, 0},
      {1186, ControlKind::RadioButton, "Number", false, false, false, 0},
      {1187, ControlKind::RadioButton, "Length", false, false, false, 0},
      {1188, ControlKind::RadioButton, "Angle", false, false, false, 0},
      {1208, ControlKind::CheckBox, "Show Cone", false, false, false, 0},
      {1249, ControlKind::Button, "...", false, true, false, 0},
      {1160, ControlKind::Button, "OK", false, false, true, 0},
      {1161, ControlKind::Button, "Cancel", false, false, false, 0},
  };
  r.dialogs[kSettings] = settings;
  DialogTemplate about{kAbout, "About Skelvane", 100, 60, {}};
  about.controls = {{1235, ControlKind::Static, "", false, false, false, 0},
                    {IDOK, ControlKind::Button, "Close", false, false, true, 0}};
  r.dialogs[kAbout] = about;
  return r;
}

// What the dialog procedures saw, in order.
std::vector<std::string> seen;
// SettingsProc needs the handle to open the about box from inside a message.
ModuleHandle theModule = nullptr;

std::string Text(WindowHandle dialog, int id) {
  // Holds 255 characters and the terminator; longer text is cut off.
  char buffer[256];
  GetDlgItemText(dialog, id, buffer, sizeof buffer);
  return buffer;
}

intptr_t AboutProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == WM_INITDIALOG) return 1;
  if (message == WM_COMMAND) {
    int id = static_cast<int>(wParam & 0xffff);
    // The pressed id becomes the result, so pressing IDOK makes DialogBoxParam return 1, which
    // SettingsProc logs as "about 1".
    if (id == IDOK || id == IDCANCEL || id == 8) EndDialog(dialog, id);
    return 1;
  }
  return 0;
}

// A settings dialog as the plug-in writes one: OK validates the size and stays open when it is bad.
intptr_t SettingsProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The last argument of DialogBoxParam arrives here, so RunSettings(42) logs "init 42".
      seen.push_back("init " + std::to_string(lParam));
      // Selects 1186 and clears the others in the range 1186 to 1188. A selection made by code
      // sends no command, so nothing is added to the log.
      CheckRadioButton(dialog, 1186, 1188, 1186);
      return 1;
    case WM_COMMAND: {
      int id = static_cast<int>(wParam & 0xffff);
      // The high 16 bits of wParam tell an edit's change from a button's click, though both arrive
      // as WM_COMMAND. Changes return early so that the button handling below sees clicks alone.
      bool change = (wParam >> 16) == EN_CHANGE;
      seen.push_back((change ? "change " : "command ") + std::to_string(id));
      if (change) return 1;
      if (id == 1160) {
        std::string size = Text(dialog, 1171);
        seen.push_back("size " + size);
        if (size == "bad") {
          // Returning without EndDialog is what keeps the dialog open, and the loop goes on to its
          // next action.
          MessageBox(dialog, "Size must be a number", "Settings", MB_OK | MB_ICONERROR);
          return 1;
        }
        if (size == "about") {
          // The inner dialog runs its own loop within this message, so the line is logged after it
          // has ended.
          seen.push_back("about " + std::to_string(DialogBoxParam(theModule, kAbout, dialog, AboutProc, 0)));
          return 1;
        }
        EndDialog(dialog, IDOK);
      }
      // Takes both the dialog's own Cancel button and the IDCANCEL command sent by the close box.
      if (id == 1161 || id == IDCANCEL) EndDialog(dialog, IDCANCEL);
      return 1;
    }
  }
  return 0;
}

class Dialogs : public testing_support::WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    seen.clear();
    theModule = Register(Resources());
  }
  intptr_t RunSettings(intptr_t param = 0) {
    return DialogBoxParam(theModule, kSettings, host::MainWindow(), SettingsProc, param);
  }
};

TEST_F(Dialogs, TheOperatorsActionsArePlayedInOrderUntilTheDialogEnds) {
  op.QueueDialogAction(kSettings, SetTextAction(1171, "25"));
  op.QueueDialogAction(kSettings, CheckAction(1208, true));
  op.QueueDialogAction(kSettings, CheckAction(1188, true));
  op.QueueDialogAction(kSettings, PressAction(1160));
  // The 9 is the script line the answer came from. It is handed back with an unused answer so that
  // a report can point to it.
  op.QueueDialogAction(kSettings, PressAction(1161), 9);

  EXPECT_EQ(RunSettings(42), IDOK);
  // Setting text arrives as a change, and ticking a box or radio button as a command. The press of
  // 1161 is missing because 1160 had already ended the dialog.
  EXPECT_EQ(seen, (std::vector<std::string>{"init 42", "change 1171", "command 1208", "command 1188", "command 1160",
                                            "size 25"}));
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"dialog 122 Skelvane Settings", "dialog 122 -> ok"}));
  // The press after the end is left for the next dialog 122.
  ASSERT_EQ(op.UnusedAnswers().size(), 1u);
  EXPECT_EQ(op.UnusedAnswers()[0].line, 9);
  EXPECT_EQ(op.UnusedAnswers()[0].description, "answer dialog 122 press 1161");
  // The window is gone once the call returns.
  EXPECT_EQ(EnumTopLevelWindows(), std::vector<WindowHandle>{host::MainWindow()});

  seen.clear();
  // Nothing new is queued: the leftover press of 1161 is the first action of this run and cancels
  // it.
  EXPECT_EQ(RunSettings(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"init 0", "command 1161"}));
  EXPECT_TRUE(op.UnusedAnswers().empty());
}

TEST_F(Dialogs, ClickingARadioButtonClearsItsNeighboursAndTickingTwiceIsOneClick) {
  // Reads the button states from inside the loop, just as a press is handed out. By then the
  // earlier ticks have taken effect and the window still exists; after DialogBoxParam returns
  // there would be nothing left to ask.
  struct Probe : host::ScriptedOperator {
    std::vector<int> radios;
    int checkBox = -1;
    std::optional<host::DialogAction> NextDialogAction(const host::DialogView& view) override {
      auto action = ScriptedOperator::NextDialogAction(view);
      if (action && action->kind == host::DialogActionKind::Press) {
        radios = {IsDlgButtonChecked(view.window, 1186), IsDlgButtonChecked(view.window, 1187),
                  IsDlgButtonChecked(view.window, 1188)};
        checkBox = IsDlgButtonChecked(view.window, 1208);
      }
      return action;
    }
  } probe;
  // Takes the place of the fixture's operator for this test, so answers go on the probe's queue.
  // It is declared after the probe and so lets go of it before the probe is destroyed.
  host::ScopedOperator scoped(probe);
  probe.QueueDialogAction(kSettings, CheckAction(1187, true));
  probe.QueueDialogAction(kSettings, CheckAction(1208, true));
  // The box is already ticked, so this sends no command and does not toggle it back: 1208 is
  // logged once and ends as 1.
  probe.QueueDialogAction(kSettings, CheckAction(1208, true));
  probe.QueueDialogAction(kSettings, PressAction(1160));
  EXPECT_EQ(RunSettings(), IDOK);
  EXPECT_EQ(probe.radios, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(probe.checkBox, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"init 0", "command 1187", "command 1208", "command 1160", "size 10"}));
}

TEST_F(Dialogs, WithNothingQueuedTheDefaultButtonIsPressed) {
  // The default button 1160 ends the dialog because the size still holds the template's "10",
  // which passes the check.
  EXPECT_EQ(RunSettings(), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"init 0", "command 1160", "size 10"}));
}

TEST_F(Dialogs, ActionsThePersonCannotDoAreRefusedAndNoted) {
  struct Case {
    host::DialogAction action;
    std::string note;
  };
  const std::vector<Case> cases = {
      {PressAction(1249), "dialog 122 press 1249 refused: disabled"},
      {SetTextAction(1163, "/elsewhere"), "dialog 122 set 1163 /elsewhere refused: read-only"},
      {PressAction(1167), "dialog 122 press 1167 refused: not a button"},
      {SetTextAction(1208, "1"), "dialog 122 set 1208 1 refused: not an edit"},
      {CheckAction(1160, true), "dialog 122 check 1160 1 refused: not a check box or radio button"},
      {PressAction(4242), "dialog 122 press 4242 refused: no such control"},
  };
  // A refused action is used up and noted, but sends the procedure nothing, and the loop moves on
  // to the next one. The working press queued last ends the dialog; without it the default button
  // would be pressed and the result would be IDOK.
  for (const Case& c : cases) op.QueueDialogAction(kSettings, c.action);
  op.QueueDialogAction(kSettings, PressAction(1161));

  EXPECT_EQ(RunSettings(), IDCANCEL);
  EXPECT_EQ(seen, (std::vector<std::string>{"init 0", "command 1161"}));
  std::vector<std::string> expected = {"dialog 122 Skelvane Settings"};
  for (const Case& c : cases) expected.push_back(c.note);
  expected.push_back("dialog 122 -> cancel");
  EXPECT_EQ(Transcript(), expected);
}

TEST_F(Dialogs, ADialogThatStaysOpenAfterItsDefaultIsClosedAsCancelled) {
  op.QueueDialogAction(kSettings, SetTextAction(1171, "bad"));
  // No press is queued, so the default button is tried once. The message box has no queued answer
  // either and returns ok. The default is not pressed again, since it would fail in the same way.
  EXPECT_EQ(RunSettings(), IDCANCEL);
  // OK fails its check and shows why; then the person closes the window, which is the Cancel command.
  EXPECT_EQ(seen, (std::vector<std::string>{"init 0", "change 1171", "command 1160", "size bad", "command 2"}));
  EXPECT_EQ(Transcript(),
            (std::vector<std::string>{"dialog 122 Skelvane Settings",
                                      "message error Settings|Size must be a number -> ok", "dialog 122 -> cancel"}));
}

// Ends only through its own Cancel button, not on the close box's Cancel command.
intptr_t OwnCancelOnlyProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (message != WM_COMMAND) return 0;
  int id = static_cast<int>(wParam & 0xffff);
  seen.push_back("command " + std::to_string(id));
  if (id == 1161) EndDialog(dialog, IDCANCEL);
  return 1;
}

TEST_F(Dialogs, WhenTheCloseBoxDoesNothingTheCancelButtonIsPressed) {
  EXPECT_EQ(DialogBoxParam(theModule, kSettings, nullptr, OwnCancelOnlyProc, 0), IDCANCEL);
  // The ways out are tried in this order: the default button 1160, the close box's IDCANCEL, which
  // is 2, and then the Cancel button 1161. No init line appears because this procedure logs
  // commands alone.
  EXPECT_EQ(seen, (std::vector<std::string>{"command 1160", "command 2", "command 1161"}));
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"dialog 122 Skelvane Settings", "dialog 122 -> cancel"}));
}

// Claims WM_CLOSE as handled and ignores everything else, so neither a button nor the close box
// can end the dialog.
intptr_t StubbornProc(WindowHandle, unsigned message, uintptr_t, intptr_t) { return message == WM_CLOSE ? 1 : 0; }

TEST_F(Dialogs, ADialogThatWillNotCloseIsEndedAsCancelled) {
  // When each way out has failed, the loop ends the dialog itself and notes it, so the call still
  // returns.
  EXPECT_EQ(DialogBoxParam(theModule, kSettings, nullptr, StubbornProc, 0), IDCANCEL);
  EXPECT_EQ(Transcript(),
            (std::vector<std::string>{"dialog 122 Skelvane Settings", "dialog 122 would not close: ended as cancel",
                                      "dialog 122 -> cancel"}));
}

TEST_F(Dialogs, NestedBoxesAndDialogsRunInsideTheOuterOne) {
  op.QueueDialogAction(kSettings, SetTextAction(1171, "about"));
  op.QueueDialogAction(kSettings, PressAction(1160));
  // Actions are matched by template id, so the outer dialog cannot take this press, and the inner
  // one leaves the remaining actions for 122 alone. The outer dialog resumes with "30" once the
  // inner one has closed.
  op.QueueDialogAction(kAbout, PressAction(IDOK));
  op.QueueDialogAction(kSettings, SetTextAction(1171, "30"));
  op.QueueDialogAction(kSettings, PressAction(1160));

  EXPECT_EQ(RunSettings(), IDOK);
  EXPECT_EQ(seen, (std::vector<std::string>{"init 0", "change 1171", "command 1160", "size about", "about 1",
                                            "change 1171", "command 1160", "size 30"}));
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"dialog 122 Skelvane Settings", "dialog 109 About Skelvane",
                                                    "dialog 109 -> ok", "dialog 122 -> ok"}));
}

intptr_t EndsAtOnceProc(WindowHandle dialog, unsigned message, uintptr_t, intptr_t lParam) {
  // The parameter doubles as the result, so passing 7 returns 7.
  if (message == WM_INITDIALOG) EndDialog(dialog, lParam);
  return 1;
}

TEST_F(Dialogs, EndingDuringInitialisationAndMissingTemplates) {
  op.QueueDialogAction(kSettings, PressAction(1160));
  // The dialog ends before its loop asks for an action, so the queued press stays unused. A result
  // other than ok or cancel is written to the transcript as a number.
  EXPECT_EQ(DialogBoxParam(theModule, kSettings, nullptr, EndsAtOnceProc, 7), 7);
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"dialog 122 Skelvane Settings", "dialog 122 -> 7"}));
  EXPECT_EQ(op.UnusedAnswers().size(), 1u);

  // A missing template, a null procedure and a null module each give -1. They fail before the
  // dialog is announced, so the transcript keeps its two lines.
  EXPECT_EQ(DialogBoxParam(theModule, 999, nullptr, SettingsProc, 0), -1);
  EXPECT_EQ(DialogBoxParam(theModule, kSettings, nullptr, nullptr, 0), -1);
  EXPECT_EQ(DialogBoxParam(nullptr, kSettings, nullptr, SettingsProc, 0), -1);
  EXPECT_EQ(Transcript().size(), 2u);
}

TEST_F(Dialogs, AnOpenPageIsOperatedDirectlyByHostCode) {
  std::vector<std::string> pageSeen;
  // Creates the window and returns without running a loop, so the test applies actions itself
  // instead of queueing them.
  WindowHandle page = host::CreateDialogWindow(
      theModule, kSettings, nullptr,
      [&](WindowHandle, unsigned message, uintptr_t wParam, intptr_t lParam) -> intptr_t {
        if (message == WM_INITDIALOG) pageSeen.push_back("init " + std::to_string(lParam));
        if (message == WM_COMMAND) pageSeen.push_back("command " + std::to_string(wParam & 0xffff));
        return 1;
      },
      5);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(host::ApplyDialogAction(page, PressAction(1161)));
  std::string why;
  // The same rule holds as in a modal dialog, but the reason comes back through the pointer and
  // the procedure is sent nothing.
  EXPECT_FALSE(host::ApplyDialogAction(page, PressAction(1249), &why));
  EXPECT_EQ(why, "disabled");
  EXPECT_EQ(pageSeen, (std::vector<std::string>{"init 5", "command 1161"}));
  // Pages are not modal: nothing reaches the transcript.
  EXPECT_TRUE(Transcript().empty());
  EXPECT_EQ(host::CreateDialogWindow(theModule, 998, nullptr, {}, 0), nullptr);
}

}  // namespace
