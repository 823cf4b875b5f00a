/*
 * Turns a person's actions on a dialog into control state changes and the messages its procedure
 * expects. ApplyDialogAction checks the window, the control and the action in that order, then
 * hands clicks to ClickControl and closing to CloseDialogWindow. Control state is changed before
 * WM_COMMAND goes out, so the procedure reads the new state when it is told. DefaultButton and
 * CancelButton only find a button; pressing it is left to the caller.
 */
#include "host/ui/dialog_actions.h"

#include <vector>

#include "host/ui/window_registry.h"

namespace host {
namespace {

bool IsClickable(ControlKind kind) {
  return kind == ControlKind::Button || kind == ControlKind::PictureButton || kind == ControlKind::CheckBox ||
         kind == ControlKind::RadioButton;
}

uintptr_t CommandParam(int id, unsigned notification) {
  // Notification in the high part, control id in the low 16 bits: id 1171 (0x493) with
  // notification 2 gives 0x20493. The mask keeps a negative id from spilling into the
  // notification: -1 becomes 0xffff.
  return (static_cast<uintptr_t>(notification) << 16) | (static_cast<uintptr_t>(id) & 0xffff);
}

// Radio buttons next to each other in the template form one group.
void CheckRadioInGroup(WindowHandle dialog, WindowHandle chosen) {
  std::vector<ControlInfo> controls = ListControls(dialog);
  size_t at = 0;
  while (at < controls.size() && controls[at].handle != chosen) ++at;
  if (at == controls.size()) return;
  // Widens from the chosen control in both directions until another kind of control or the end of
  // the list. For button, radio, radio, radio, edit with index 2 chosen, first becomes 1 and last
  // 3, so 1 and 3 are cleared and 2 is checked.
  size_t first = at, last = at;
  while (first > 0 && controls[first - 1].kind == ControlKind::RadioButton) --first;
  while (last + 1 < controls.size() && controls[last + 1].kind == ControlKind::RadioButton) ++last;
  for (size_t i = first; i <= last; ++i) SetControlChecked(controls[i].handle, i == at);
}

bool Refuse(std::string* whyRefused, const char* reason) {
  if (whyRefused) *whyRefused = reason;
  return false;
}

}  // namespace

DialogAction SetTextAction(int control, std::string text) {
  return {DialogActionKind::SetText, control, std::move(text), false};
}
DialogAction CheckAction(int control, bool checked) { return {DialogActionKind::Check, control, {}, checked}; }
DialogAction PressAction(int control) { return {DialogActionKind::Press, control, {}, false}; }
DialogAction CloseAction() { return {DialogActionKind::Close, 0, {}, false}; }

bool ClickControl(WindowHandle control) {
  std::optional<ControlInfo> info = DescribeControl(control);
  if (!info || !info->enabled || !IsClickable(info->kind)) return false;
  // The parent is the window that gets the command, so a control has to be clicked as a child of
  // its dialog.
  WindowHandle dialog = GetParentWindow(control);
  if (info->kind == ControlKind::CheckBox) SetControlChecked(control, !info->checked);
  if (info->kind == ControlKind::RadioButton) CheckRadioInGroup(dialog, control);
  SendWindowMessage(dialog, WM_COMMAND, CommandParam(info->id, BN_CLICKED), reinterpret_cast<intptr_t>(control));
  return true;
}

void CloseDialogWindow(WindowHandle dialog) {
  // A nonzero result means the procedure dealt with the close itself, whether or not it ended the
  // dialog.
  if (SendWindowMessage(dialog, WM_CLOSE, 0, 0) != 0) return;
  // A procedure may end the dialog and still return 0; without this check it would get a Cancel
  // command after it had ended.
  if (HasEnded(dialog, nullptr)) return;
  SendWindowMessage(dialog, WM_COMMAND, CommandParam(IDCANCEL, BN_CLICKED), 0);
}

WindowHandle DefaultButton(WindowHandle dialog) {
  WindowHandle okButton = nullptr;
  for (const ControlInfo& control : ListControls(dialog)) {
    if (!control.enabled || !IsClickable(control.kind)) continue;
    // A button marked default wins at once, even after an enabled IDOK was seen; the first such
    // IDOK is only remembered in case no default turns up.
    if (control.isDefault) return control.handle;
    if (control.id == IDOK && !okButton) okButton = control.handle;
  }
  return okButton;
}

WindowHandle CancelButton(WindowHandle dialog) {
  // The title has to match exactly, and the id plays no part; picture buttons are passed over.
  for (const ControlInfo& control : ListControls(dialog))
    if (control.enabled && control.kind == ControlKind::Button && control.text == "Cancel") return control.handle;
  return nullptr;
}

bool ApplyDialogAction(WindowHandle dialog, const DialogAction& action, std::string* whyRefused) {
  if (!IsWindow(dialog)) return Refuse(whyRefused, "no such window");
  // Closing names no control, so it has to be handled before the lookup below, which would refuse
  // it.
  if (action.kind == DialogActionKind::Close) {
    CloseDialogWindow(dialog);
    return true;
  }
  WindowHandle control = GetDlgItem(dialog, action.control);
  std::optional<ControlInfo> info = DescribeControl(control);
  if (!info) return Refuse(whyRefused, "no such control");
  if (!info->enabled) return Refuse(whyRefused, "disabled");
  switch (action.kind) {
    case DialogActionKind::SetText:
      if (info->kind != ControlKind::Edit) return Refuse(whyRefused, "not an edit");
      if (info->readOnly) return Refuse(whyRefused, "read-only");
      SetWindowText(control, action.text.c_str());
      // The text is already in place here, so a procedure that reads the edit on EN_CHANGE gets
      // the new value.
      SendWindowMessage(dialog, WM_COMMAND, CommandParam(info->id, EN_CHANGE), reinterpret_cast<intptr_t>(control));
      return true;
    case DialogActionKind::Check:
      if (info->kind != ControlKind::CheckBox && info->kind != ControlKind::RadioButton)
        return Refuse(whyRefused, "not a check box or radio button");
      // Ticking what is already ticked is no click; clearing a radio button is only possible by hand.
      if (info->checked == action.checked) return true;
      // ClickControl would check the radio button again, so it is cleared directly; its neighbours
      // stay as they are and the procedure gets no WM_COMMAND.
      if (info->kind == ControlKind::RadioButton && !action.checked) {
        SetControlChecked(control, false);
        return true;
      }
      return ClickControl(control);
    case DialogActionKind::Press:
      if (!IsClickable(info->kind)) return Refuse(whyRefused, "not a button");
      return ClickControl(control);
    case DialogActionKind::Close:
      break;
  }
  return true;
}

std::string DescribeAction(const DialogAction& action) {
  switch (action.kind) {
    case DialogActionKind::SetText:
      return "set " + std::to_string(action.control) + " " + action.text;
    case DialogActionKind::Check:
      return "check " + std::to_string(action.control) + (action.checked ? " 1" : " 0");
    case DialogActionKind::Press:
      return "press " + std::to_string(action.control);
    case DialogActionKind::Close:
      return "close";
  }
  return {};
}

}  // namespace host
