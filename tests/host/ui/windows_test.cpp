/*
 * Builds windows from a dialog template and checks what can be read and changed through their
 * handles: text, check marks, enabled and read-only state, user data, position and enumeration.
 * Controls are reached by id through their dialog or by their own handle. Destroying a dialog ends
 * its controls too, and old handles then read as empty, false or zero even after another window is
 * made.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/sdk/window.h"
#include "host/ui/window_registry.h"
#include "tests/support/window_system_fixture.h"

namespace {

using host::CreateTemplateWindow;

// Edit 1163 starts read-only and button 1249 starts disabled, through the first and second flags;
// the state test depends on both. Each call builds a fresh template, so one can also be made just
// to count its controls.
DialogTemplate Layout() {
  DialogTemplate t{122, "Skelvane Settings", 200, 100, {}};
  t.controls = {
      {1163, ControlKind::Edit, "C:/projects", true, false, false, 0},
      {1171, ControlKind::Edit, "10", false, false, false, 0},
      {1186, ControlKind::RadioButton, "Number", false, false, false, 0},
      {1187, ControlKind::RadioButton, "Length", false, false, false, 0},
      {1188, ControlKind::RadioButton, "Angle", false, false, false, 0},
      {1208, ControlKind::CheckBox, "Show Cone", false, false, false, 0},
      {1249, ControlKind::Button, "...", false, true, false, 0},
      {1160, ControlKind::Button, "OK", false, false, true, 0},
  };
  return t;
}

class Windows : public testing_support::WindowSystemTest {};

// maxCount includes the terminator. The caption has 17 characters, so 17 leaves room for 16 of
// them and 18 is the first size that holds it whole.
TEST_F(Windows, TextCopiesAreCutToTheBuffer) {
  WindowHandle dialog = CreateTemplateWindow(Layout(), nullptr);
  struct Case {
    int maxCount;
    std::string expected;
  };
  for (const Case& c : {Case{0, ""}, Case{1, ""}, Case{3, "Sk"}, Case{17, "Skelvane Setting"},
                        Case{18, "Skelvane Settings"}, Case{64, "Skelvane Settings"}}) {
    // One more than the largest maxCount, so that buffer[c.maxCount] is still inside the array
    // when the count is 64.
    char buffer[65];
    std::fill(std::begin(buffer), std::end(buffer), 'x');
    int copied = GetWindowText(dialog, buffer, c.maxCount);
    EXPECT_EQ(copied, static_cast<int>(c.expected.size())) << c.maxCount;
    // Nothing is written at or past maxCount; with room for one character only the terminator fits.
    EXPECT_EQ(buffer[c.maxCount], 'x') << c.maxCount;
    // With a count of 0 nothing is written, not even a terminator, so the buffer must not be read
    // as a string.
    if (c.maxCount > 0) {
      EXPECT_EQ(std::string(buffer), c.expected) << c.maxCount;
    }
  }
  char small[5];
  EXPECT_EQ(GetDlgItemText(dialog, 1163, small, 5), 4);
  EXPECT_STREQ(small, "C:/p");
  EXPECT_EQ(GetDlgItemText(dialog, 9999, small, 5), 0);
  // An unknown control id still clears the buffer, so the "C:/p" from the call before does not
  // remain.
  EXPECT_STREQ(small, "");
}

TEST_F(Windows, ControlsKeepTheStateTheirDialogGivesThem) {
  WindowHandle dialog = CreateTemplateWindow(Layout(), nullptr);
  SetDlgItemText(dialog, 1171, "12.5");
  char text[16];
  GetDlgItemText(dialog, 1171, text, sizeof text);
  EXPECT_STREQ(text, "12.5");

  CheckDlgButton(dialog, 1208, 1);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1208), 1);
  CheckDlgButton(dialog, 1208, 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1208), 0);

  // The arguments are the first and last id of the group and then the one to check; the others in
  // that range are cleared, so 1187 goes off when 1188 is chosen.
  CheckRadioButton(dialog, 1186, 1188, 1187);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1186), 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1187), 1);
  CheckRadioButton(dialog, 1186, 1188, 1188);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1187), 0);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 1188), 1);

  WindowHandle folder = GetDlgItem(dialog, 1163);
  EXPECT_EQ(GetDlgCtrlID(folder), 1163);
  EXPECT_TRUE(IsEditReadOnly(folder));
  SetEditReadOnly(folder, false);
  EXPECT_FALSE(IsEditReadOnly(folder));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 1249)));
  EnableWindow(GetDlgItem(dialog, 1249), true);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 1249)));
  EXPECT_EQ(GetDlgItem(dialog, 4242), nullptr);

  SetWindowUserData(dialog, 77);
  EXPECT_EQ(GetWindowUserData(dialog), 77);
}

TEST_F(Windows, EnumerationShowsTopLevelWindowsAndTheirChildrenInOrder) {
  // Asked for before the dialog is made, which puts it first in the enumeration. Asking again
  // gives the same window and adds no second one.
  WindowHandle main = host::MainWindow();
  EXPECT_EQ(host::MainWindow(), main);
  WindowHandle dialog = CreateTemplateWindow(Layout(), main);
  std::vector<WindowHandle> top = EnumTopLevelWindows();
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0], main);
  EXPECT_EQ(top[1], dialog);
  std::vector<WindowHandle> children = EnumChildWindows(dialog);
  // Only the dialog's own controls are listed, in template order, so the ends of the list are the
  // first and last template entries.
  ASSERT_EQ(children.size(), Layout().controls.size());
  EXPECT_EQ(GetDlgCtrlID(children.front()), 1163);
  EXPECT_EQ(GetDlgCtrlID(children.back()), 1160);
}

TEST_F(Windows, ADestroyedWindowAndItsControlsReadAsNothing) {
  WindowHandle dialog = CreateTemplateWindow(Layout(), nullptr);
  // Taken while the dialog still exists, since its id could not be looked up afterwards.
  WindowHandle edit = GetDlgItem(dialog, 1171);
  host::DestroyWindow(dialog);
  // Another window made afterwards must not answer for the old handles.
  CreateTemplateWindow(Layout(), nullptr);
  // Starts as "x" so that the check below proves the text was cleared and not merely left alone.
  char text[8] = "x";
  EXPECT_EQ(GetWindowText(edit, text, sizeof text), 0);
  EXPECT_STREQ(text, "");
  EXPECT_FALSE(host::IsWindow(dialog));
  EXPECT_FALSE(host::IsWindow(edit));
  EXPECT_TRUE(EnumChildWindows(dialog).empty());
  // Only the window made after the destruction is listed.
  EXPECT_EQ(EnumTopLevelWindows().size(), 1u);
  Rect rect;
  EXPECT_FALSE(GetWindowRect(dialog, &rect));
  // Writing through an old handle must do nothing, and the reads after each write show that
  // nothing was kept: user data stays 0 and the edit stays disabled.
  SetDlgItemText(dialog, 1171, "ignored");
  EndDialog(dialog, 1);
  SetWindowUserData(dialog, 5);
  EXPECT_EQ(GetWindowUserData(dialog), 0);
  EnableWindow(edit, true);
  EXPECT_FALSE(IsWindowEnabled(edit));
  SetEditReadOnly(edit, true);
  EXPECT_FALSE(IsEditReadOnly(edit));
  EXPECT_FALSE(host::SetButtonHeld(edit, true));
  EXPECT_FALSE(host::IsButtonHeld(edit));
  EXPECT_EQ(host::DialogTemplateId(dialog), 0);
}

TEST_F(Windows, ADialogCanBeCentredOnTheScreen) {
  EXPECT_EQ(GetScreenWidth(), 1280);
  EXPECT_EQ(GetScreenHeight(), 1024);
  WindowHandle dialog = CreateTemplateWindow(Layout(), host::MainWindow());
  Rect rect;
  ASSERT_TRUE(GetWindowRect(dialog, &rect));
  // 200 x 100 dialog units in the system font.
  EXPECT_EQ(rect.right - rect.left, 300);
  EXPECT_EQ(rect.bottom - rect.top, 162);
  int width = rect.right - rect.left, height = rect.bottom - rect.top;
  // Half of the free space goes on each side: (1280 - 300) / 2 puts the left edge at 490 and the
  // right at 790, with the middle at 640. Downwards, (1024 - 162) / 2 gives 431 to 593, with the
  // middle at 512.
  MoveWindow(dialog, (GetScreenWidth() - width) / 2, (GetScreenHeight() - height) / 2, width, height);
  ASSERT_TRUE(GetWindowRect(dialog, &rect));
  EXPECT_EQ((rect.left + rect.right) / 2, 640);
  EXPECT_EQ((rect.top + rect.bottom) / 2, 512);
}

}  // namespace
