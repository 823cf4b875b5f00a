/*
 * Describes the two rollups that Gates and Passes share and builds them for a given object. The
 * parameter rollup edits the object's own block, while the keyboard rollup edits values kept for
 * the whole class, through the object's keyboardEntry. The control tables link each parameter
 * index to its dialog controls, the Create functions make the maps from them, and the dialog
 * procedures handle the two buttons, About and Create, that belong to no parameter.
 */
#include "plugin/objects/gate_pass_rollups.h"

#include "plugin/common/about_box.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/objects/gate_pass_object.h"
#include "plugin/resources/control_ids.h"
#include "plugin/scene/param_tables.h"

namespace skelvane {

namespace {

// All the parameter rollup's spinners have the default dimension, the display size too.
ParamUIDesc PlainSpinner(int index, int editId, int spinnerId) {
  // The same index selects the row of GatePassParamTable, so the table must be ordered by the
  // kGatePass constants.
  ParamUIDesc desc = TableSpinner(GatePassParamTable()[index], editId, spinnerId);
  // Replaces whatever dimension TableSpinner set from the table.
  desc.dimension = defaultDim;
  return desc;
}

const ParamUIDesc kParameterControls[] = {
    PlainSpinner(kGatePassSpeed, gate_pass_rollup_controls::kSpeedEdit, gate_pass_rollup_controls::kSpeedSpinner),
    PlainSpinner(kGatePassForcedPitch, gate_pass_rollup_controls::kForcedPitchEdit,
                 gate_pass_rollup_controls::kForcedPitchSpinner),
    PlainSpinner(kGatePassTensionBackward, gate_pass_rollup_controls::kTensionBackwardEdit,
                 gate_pass_rollup_controls::kTensionBackwardSpinner),
    PlainSpinner(kGatePassTensionForward, gate_pass_rollup_controls::kTensionForwardEdit,
                 gate_pass_rollup_controls::kTensionForwardSpinner),
    PlainSpinner(kGatePassDisplaySize, gate_pass_rollup_controls::kDisplaySizeEdit,
                 gate_pass_rollup_controls::kDisplaySizeSpinner),
};

// The indexes here are those of KeyboardEntryParams, not of the parameter block: 0 is the
// position, one point spread over three edit and spinner pairs, and 1 is the length, which cannot
// go below 0.
const ParamUIDesc kKeyboardControls[] = {
    ParamUIDesc(0, EDITTYPE_UNIVERSE, gate_pass_keyboard_controls::kXEdit, gate_pass_keyboard_controls::kXSpinner,
                gate_pass_keyboard_controls::kYEdit, gate_pass_keyboard_controls::kYSpinner,
                gate_pass_keyboard_controls::kZEdit, gate_pass_keyboard_controls::kZSpinner, -1e30f, 1e30f,
                SPIN_AUTOSCALE, stdWorldDim),
    ParamUIDesc(1, EDITTYPE_UNIVERSE, gate_pass_keyboard_controls::kLengthEdit,
                gate_pass_keyboard_controls::kLengthSpinner, 0.0f, 1e8f, SPIN_AUTOSCALE, stdWorldDim),
};

}  // namespace

std::span<const ParamUIDesc> GatePassParameterControls() { return kParameterControls; }
std::span<const ParamUIDesc> GatePassKeyboardControls() { return kKeyboardControls; }

namespace {

class ParameterRollupProc : public ParamMapUserDlgProc {
 public:
  // Only a reference is kept, so the object must outlive this procedure.
  explicit ParameterRollupProc(GatePassObject& object) : object_(object) {}
  intptr_t DlgProc(TimeValue, IParamMap*, WindowHandle page, unsigned message, uintptr_t wParam, intptr_t) override {
    if (message == WM_INITDIALOG) return 1;
    if (message == WM_COMMAND && CommandControl(wParam) == kGatePassAboutButton) {
      // The class's ip is set only while an object's rollups are open; without it the rollup page
      // itself becomes the parent window.
      ShowAboutBox(object_.ClassState().ip ? object_.ClassState().ip->GetMainWindow() : page);
      return 1;
    }
    return 0;
  }
  // The procedure is made with new and frees itself here, so it must not be deleted a second time
  // or live on the stack.
  void DeleteThis() override { delete this; }

 private:
  GatePassObject& object_;
};

class KeyboardRollupProc : public ParamMapUserDlgProc {
 public:
  explicit KeyboardRollupProc(GatePassObject& object) : object_(object) {}
  intptr_t DlgProc(TimeValue, IParamMap*, WindowHandle, unsigned message, uintptr_t wParam, intptr_t) override {
    // The position and length are not read from the controls here; the map has them in the class
    // state, where CreateFromKeyboard can use them.
    if (message == WM_COMMAND && CommandControl(wParam) == kGatePassCreateButton) {
      object_.CreateFromKeyboard();
      return 1;
    }
    return 0;
  }
  void DeleteThis() override { delete this; }

 private:
  GatePassObject& object_;
};

}  // namespace

IParamMap* CreateParameterRollup(GatePassObject& object, IObjParam* ip) {
  // The map works on pblock itself, so an edit in the rollup reaches this object and no other.
  return CreateCPParamMap(kParameterControls, static_cast<int>(std::size(kParameterControls)), object.pblock, ip,
                          moduleInstance, kGatePassParameterDialog, object.Info().parameterTitle, 0);
}

IParamMap* CreateKeyboardRollup(GatePassObject& object, IObjParam* ip) {
  // The map is given the address of a member of the object, so it must be gone before the object
  // is destroyed.
  return CreateCPParamMap(kKeyboardControls, static_cast<int>(std::size(kKeyboardControls)), &object.keyboardEntry, ip,
                          moduleInstance, kGatePassKeyboardDialog, object.Info().keyboardTitle, 0);
}

// Each call makes a new procedure bound to this object; it is released through DeleteThis.
ParamMapUserDlgProc* NewParameterRollupProc(GatePassObject& object) { return new ParameterRollupProc(object); }
ParamMapUserDlgProc* NewKeyboardRollupProc(GatePassObject& object) { return new KeyboardRollupProc(object); }

}  // namespace skelvane
