// What a person can do to an open dialog: type into an edit, tick a box or a radio button, press a
// button, close the window. Used by the modal loop for the Operator's actions and by host code that
// operates a page directly.
#pragma once

#include <string>

#include "host/sdk/window.h"

namespace host {

enum class DialogActionKind { SetText, Check, Press, Close };

struct DialogAction {
  DialogActionKind kind = DialogActionKind::Press;
  int control = 0;
  std::string text;      // SetText
  bool checked = false;  // Check
};

DialogAction SetTextAction(int control, std::string text);
DialogAction CheckAction(int control, bool checked);
DialogAction PressAction(int control);
DialogAction CloseAction();

// Plays the action as the person would. A refused action (no such control, a disabled one, typing into
// a read-only edit, pressing a label) changes nothing and gives false with the reason.
bool ApplyDialogAction(WindowHandle dialog, const DialogAction& action, std::string* whyRefused = nullptr);

// A click on an enabled button-like control: a check box toggles, a radio button checks itself and clears
// the radio buttons next to it, then the dialog's procedure gets WM_COMMAND. False when not clickable.
bool ClickControl(WindowHandle control);

// The close box: WM_CLOSE to the procedure, and when it leaves that alone, the Cancel command.
void CloseDialogWindow(WindowHandle dialog);

// The button an Enter press gives: the default button, else an IDOK button; null when none is enabled.
WindowHandle DefaultButton(WindowHandle dialog);

// An enabled button titled "Cancel"; null when there is none.
WindowHandle CancelButton(WindowHandle dialog);

// "set 1171 5", "check 1208 1", "press 1160", "close": how actions read in notes.
std::string DescribeAction(const DialogAction& action);

}  // namespace host
