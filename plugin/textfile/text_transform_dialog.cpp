/*
 * Lets the user edit the shared text transform in a modal dialog. EditTextTransform opens it with
 * TransformDialogProc, which fills the six edits from theTextTransform at the start; on save,
 * StoreTransform reads them back before the dialog ends with IDOK. Both directions walk kAxes,
 * which ties the fields of an axis to its edits.
 */
#include "plugin/textfile/text_transform_dialog.h"

#include "host/sdk/window.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/leading_number.h"
#include "plugin/common/load_text.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/textfile/scene_text_format.h"
#include "plugin/textfile/text_command.h"

namespace skelvane {

namespace {

using namespace text_transform_controls;

struct AxisControls {
  float TextTransform::*scale;
  float TextTransform::*bias;
  int scaleEdit, biasEdit;
};

constexpr AxisControls kAxes[] = {
    {&TextTransform::scaleX, &TextTransform::biasX, kScaleXEdit, kBiasXEdit},
    {&TextTransform::scaleY, &TextTransform::biasY, kScaleYEdit, kBiasYEdit},
    {&TextTransform::scaleZ, &TextTransform::biasZ, kScaleZEdit, kBiasZEdit},
};

// An edit is read up to 31 characters.
float ReadEdit(WindowHandle dialog, int edit) {
  char text[32] = {};
  GetDlgItemText(dialog, edit, text, sizeof text);
  return static_cast<float>(ParseLeadingReal(text));
}

void StoreTransform(WindowHandle dialog) {
  TextTransform& transform = theTextTransform;
  for (const AxisControls& axis : kAxes) {
    // The scale passes through WritableScale, while the bias is stored as read, so a bias may be
    // zero or negative.
    transform.*axis.scale = WritableScale(ReadEdit(dialog, axis.scaleEdit));
    transform.*axis.bias = ReadEdit(dialog, axis.biasEdit);
  }
}

intptr_t TransformDialogProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (message == WM_INITDIALOG) {
    CenterWindowOnScreen(dialog);
    for (const AxisControls& axis : kAxes) {
      SetItemFloat(dialog, axis.scaleEdit, theTextTransform.*axis.scale);
      SetItemFloat(dialog, axis.biasEdit, theTextTransform.*axis.bias);
    }
    // A nonzero answer to WM_INITDIALOG leaves it to the system to set the first keyboard focus.
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  int control = CommandControl(wParam);
  if (control == kControlSave) {
    StoreTransform(dialog);
    EndDialog(dialog, IDOK);
    return 1;
  }
  if (EndsAsCancelled(dialog, message, wParam, kControlCancel)) return 1;
  return 0;
}

}  // namespace

bool EditTextTransform() {
  // Any result other than IDOK, a failure to open the dialog included, comes back as false.
  return DialogBoxParam(moduleInstance, kDialogTextTransform, HostMainWindow(), TransformDialogProc, 0) == IDOK;
}

}  // namespace skelvane
