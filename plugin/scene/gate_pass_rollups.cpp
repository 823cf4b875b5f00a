/*
 * Binds the Gate and Pass rollups to an object's values and handles their buttons. The two tables
 * tie control ids to parameter indices, and the Create functions pass them to the host with either
 * the object's parameter block or its keyboard entry. The button handlers are made separately by
 * the New functions and work on the same object.
 */
#include "plugin/scene/gate_pass_rollups.h"

#include "plugin/modeling/common/about_box.h"
#include "plugin/modeling/common/module_instance.h"
#include "plugin/scene/gate_pass_object.h"

namespace {

// Each row gives parameter index, field type, edit id, spinner id, lowest and highest value, and
// spinner step. The speed starts at 1e-8 rather than 0, so this rollup cannot set it to zero.
const ParamUIDesc kParameterControls[] = {
    ParamUIDesc(kGatePassSpeed, EDITTYPE_FLOAT, 1022, 1023, 1e-8f, 1e8f, 10.0f),
    ParamUIDesc(kGatePassForcedPitch, EDITTYPE_FLOAT, 1025, 1026, 0.0f, 180.0f, 5.0f),
    ParamUIDesc(kGatePassTensionBackward, EDITTYPE_FLOAT, 1029, 1030, 0.0f, 100.0f, 0.2f),
    ParamUIDesc(kGatePassTensionForward, EDITTYPE_FLOAT, 1032, 1033, 0.0f, 100.0f, 0.2f),
    ParamUIDesc(kGatePassDisplaySize, EDITTYPE_FLOAT, 1035, 1036, 0.0f, 1e8f, 10.0f),
};

// Indices 0 and 1 count within the keyboard entry, not the object's own block. Row 0 takes three
// control pairs for one point and allows negative coordinates; the length in row 1 stops at 0.
const ParamUIDesc kKeyboardControls[] = {
    ParamUIDesc(0, EDITTYPE_UNIVERSE, 1000, 1001, 1003, 1004, 1006, 1007, -1e30f, 1e30f, SPIN_AUTOSCALE, stdWorldDim),
    ParamUIDesc(1, EDITTYPE_UNIVERSE, 1009, 1010, 0.0f, 1e8f, SPIN_AUTOSCALE, stdWorldDim),
};

class ParameterRollupProc : public ParamMapUserDlgProc {
 public:
  explicit ParameterRollupProc(GatePassObject& object) : object_(object) {}
  intptr_t DlgProc(TimeValue, IParamMap*, WindowHandle page, unsigned message, uintptr_t wParam, intptr_t) override {
    if (message == WM_INITDIALOG) return 1;
    // The low word of wParam is the control id; the high word holds the notification code and must
    // be masked off.
    if (message == WM_COMMAND && (wParam & 0xffff) == kGatePassAboutButton) {
      // Without a host interface, the rollup page itself serves as the owner window.
      ShowAboutBox(object_.ClassState().ip ? object_.ClassState().ip->GetMainWindow() : page);
      return 1;
    }
    return 0;
  }
  // The handler frees itself, so it must come from new, as in NewParameterRollupProc().
  void DeleteThis() override { delete this; }

 private:
  GatePassObject& object_;
};

class KeyboardRollupProc : public ParamMapUserDlgProc {
 public:
  explicit KeyboardRollupProc(GatePassObject& object) : object_(object) {}
  intptr_t DlgProc(TimeValue, IParamMap*, WindowHandle, unsigned message, uintptr_t wParam, intptr_t) override {
    if (message == WM_COMMAND && (wParam & 0xffff) == kGatePassCreateButton) {
      object_.CreateFromKeyboard();
      return 1;
    }
    return 0;
  }
  void DeleteThis() override { delete this; }

 private:
  // Only a reference is kept, so the object must outlive its handler.
  GatePassObject& object_;
};

}  // namespace

IParamMap* CreateParameterRollup(GatePassObject& object, IObjParam* ip) {
  return CreateCPParamMap(kParameterControls, static_cast<int>(std::size(kParameterControls)), object.pblock, ip,
                          moduleInstance, kGatePassParameterDialog, object.Info().parameterTitle, 0);
}

IParamMap* CreateKeyboardRollup(GatePassObject& object, IObjParam* ip) {
  return CreateCPParamMap(kKeyboardControls, static_cast<int>(std::size(kKeyboardControls)), &object.keyboardEntry,
                          ip, moduleInstance, kGatePassKeyboardDialog, object.Info().keyboardTitle, 0);
}

ParamMapUserDlgProc* NewParameterRollupProc(GatePassObject& object) { return new ParameterRollupProc(object); }
ParamMapUserDlgProc* NewKeyboardRollupProc(GatePassObject& object) { return new KeyboardRollupProc(object); }
