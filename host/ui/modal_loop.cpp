/*
 * Runs a modal window on the calling thread from its opening to its destruction. Each turn of the
 * loop checks whether the window has ended, then delivers one posted message, then waits out the
 * time left to other threads, and only then asks the Operator. When the Operator leaves it to the
 * default, a series of fallbacks ends the window in a bounded number of steps. Template dialogs
 * and windows built from a button list share this loop, while pages that stay open are only
 * created and initialised here.
 */
#include "host/ui/modal_loop.h"

#include "host/ui/dialog_actions.h"
#include "host/ui/message_queue.h"
#include "host/ui/operator.h"

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

void Deliver(const PostedMessage& m) {
  // The window may have been destroyed between posting and delivery; its message is then dropped.
  if (!IsWindow(m.window)) return;
  switch (m.message) {
    case WM_LBUTTONDOWN: {
      std::optional<ControlInfo> control = DescribeControl(m.window);
      if (control && control->enabled) SetButtonHeld(m.window, true);
      return;
    }
    case WM_LBUTTONUP:
      // A release presses only a button that was pressed down first, as a real click does.
      if (IsButtonHeld(m.window)) {
        // Released before the click, because the click runs the dialog's procedure, which may end
        // the dialog or open another.
        SetButtonHeld(m.window, false);
        ClickControl(m.window);
      }
      return;
    case WM_CLOSE:
      CloseDialogWindow(m.window);
      return;
    default:
      SendWindowMessage(m.window, m.message, m.wParam, m.lParam);
  }
}

std::string RefusalNote(const DialogView& view, const DialogAction& action, const std::string& why) {
  return "dialog " + std::to_string(view.dialogId) + " " + DescribeAction(action) + " refused: " + why;
}

// Opens the window for the Operator, initialises it, and runs it until it ends; then destroys it.
intptr_t RunModal(WindowHandle window, const DialogView& view, intptr_t initParam,
                  std::chrono::milliseconds waitForOtherThreads) {
  Operator& op = CurrentOperator();
  op.DialogOpened(view);
  // The procedure may end the dialog while initialising; the loop then never runs its body and the
  // Operator is not asked for an action.
  SendWindowMessage(window, WM_INITDIALOG, 0, initParam);

  const Clock::time_point waitUntil = Clock::now() + waitForOtherThreads;
  // How often in a row the person left the dialog to its default: first its default button is pressed,
  // then the window's close box, then its Cancel button; a dialog still open after that is ended as
  // cancelled.
  int leftToDefault = 0;
  // The starting value stands for a window that goes away without a result from EndDialog.
  intptr_t result = IDCANCEL;
  while (!HasEnded(window, &result)) {
    if (!IsWindow(window)) break;
    // One message per turn, so a message that ends the window stops the loop before the next is
    // taken. The queue is shared, so messages for other windows are delivered here too.
    if (DeliverOnePostedMessage()) continue;
    // With a wait of zero this is false from the start. A wake without a message only leads to
    // another turn, which waits again for the time that is left.
    if (Clock::now() < waitUntil) {
      WaitForPostedMessage(waitUntil);
      continue;
    }
    if (std::optional<DialogAction> action = op.NextDialogAction(view)) {
      // Any action restarts the fallbacks, even a refused one: after default, default, action, the
      // next default presses the default button again.
      leftToDefault = 0;
      std::string why;
      if (!ApplyDialogAction(window, *action, &why)) op.Note(RefusalNote(view, *action, why));
      continue;
    }
    // The count is of defaults in a row. If nothing closes the window, the first three try the
    // default button, the close box and Cancel, and the fourth forces the end; without a Cancel
    // button the third already does.
    switch (leftToDefault++) {
      case 0:
        if (WindowHandle button = DefaultButton(window)) ClickControl(button);
        break;
      case 1:
        CloseDialogWindow(window);
        break;
      case 2:
        if (WindowHandle button = CancelButton(window)) {
          ClickControl(button);
          break;
        }
        [[fallthrough]];
      default:
        op.Note("dialog " + std::to_string(view.dialogId) + " would not close: ended as cancel");
        EndDialog(window, IDCANCEL);
    }
  }
  // Reported before the window is destroyed, while the handle in the view can still be used.
  op.DialogClosed(view, result);
  DestroyWindow(window);
  return result;
}

}  // namespace

bool DeliverOnePostedMessage() {
  PostedMessage message;
  if (!TakePostedMessage(&message)) return false;
  Deliver(message);
  return true;
}

intptr_t RunModalWindow(const std::string& title, const std::vector<ModalButton>& buttons, ModalPressHandler onPress,
                        const ModalOptions& options) {
  DialogTemplate layout;
  layout.id = options.dialogId;
  layout.caption = title;
  layout.width = 200;
  layout.height = 60;
  for (const ModalButton& button : buttons) {
    ControlTemplate control;
    control.id = button.id;
    control.kind = ControlKind::Button;
    control.text = button.text;
    control.isDefault = button.isDefault;
    layout.controls.push_back(control);
  }
  WindowHandle owner = options.owner ? options.owner : MainWindow();
  WindowHandle window = CreateTemplateWindow(layout, owner);
  SetWindowProcedure(window, [onPress](WindowHandle w, unsigned message, uintptr_t wParam, intptr_t) -> intptr_t {
    // Returning 1 tells CloseDialogWindow that the close was handled, so no Cancel command follows
    // and onPress does not see the close box.
    if (message == WM_CLOSE) {
      EndDialog(w, IDCANCEL);
      return 1;
    }
    // Takes apart what CommandParam packed. Only 16 bits of the id survive, so button ids must lie
    // in 0 to 65535: 70000 would arrive as 4464.
    if (message == WM_COMMAND && (wParam >> 16) == BN_CLICKED && onPress) {
      onPress(w, static_cast<int>(wParam & 0xffff));
      return 1;
    }
    return 0;
  });
  return RunModal(window, {window, options.dialogId, title}, 0, options.waitForOtherThreads);
}

WindowHandle CreateDialogWindow(ModuleHandle module, int templateId, WindowHandle owner, WindowProcedure procedure,
                                intptr_t param) {
  const DialogTemplate* layout = FindDialogTemplate(module, templateId);
  if (!layout) return nullptr;
  WindowHandle window = CreateTemplateWindow(*layout, owner);
  SetWindowProcedure(window, std::move(procedure));
  // The procedure has to be set before this, or it would miss its initialisation.
  SendWindowMessage(window, WM_INITDIALOG, 0, param);
  return window;
}

}  // namespace host

intptr_t DialogBoxParam(ModuleHandle module, int templateId, WindowHandle owner, DialogProc proc, intptr_t param) {
  const DialogTemplate* layout = FindDialogTemplate(module, templateId);
  // Fails before a window is made, so there is nothing to destroy and the Operator hears nothing.
  if (!layout || !proc) return -1;
  WindowHandle window = host::CreateTemplateWindow(*layout, owner);
  host::SetWindowProcedure(window, proc);
  return host::RunModal(window, {window, templateId, layout->caption}, param, std::chrono::milliseconds(0));
}
