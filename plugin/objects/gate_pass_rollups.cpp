#include "plugin/objects/gate_pass_rollups.h"

#include "plugin/common/about_box.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/objects/gate_pass_object.h"
#include "plugin/scene/param_tables.h"

namespace skelvane {

namespace {

// All the parameter rollup's spinners have the default dimension, the display size too.
ParamUIDesc PlainSpinner(int index, int editId, int spinnerId) {
  ParamUIDesc desc = TableSpinner(GatePassParamTable()[index], editId, spinnerId);
  desc.dimension = defaultDim;
  return desc;
}

const ParamUIDesc kParameterControls[] = {
    PlainSpinner(kGatePassSpeed, 1022, 1023),           PlainSpinner(kGatePassForcedPitch, 1025, 1026),
    PlainSpinner(kGatePassTensionBackward, 1029, 1030), PlainSpinner(kGatePassTensionForward, 1032, 1033),
    PlainSpinner(kGatePassDisplaySize, 1035, 1036),
};

const ParamUIDesc kKeyboardControls[] = {
    ParamUIDesc(0, EDITTYPE_UNIVERSE, 1000, 1001, 1003, 1004, 1006, 1007, -1e30f, 1e30f, SPIN_AUTOSCALE, stdWorldDim),
    ParamUIDesc(1, EDITTYPE_UNIVERSE, 1009, 1010, 0.0f, 1e8f, SPIN_AUTOSCALE, stdWorldDim),
};

}  // namespace

std::span<const ParamUIDesc> GatePassParameterControls() { return kParameterControls; }
std::span<const ParamUIDesc> GatePassKeyboardControls() { return kKeyboardControls; }

namespace {

class ParameterRollupProc : public ParamMapUserDlgProc {
 public:
  explicit ParameterRollupProc(GatePassObject& object) : object_(object) {}
  intptr_t DlgProc(TimeValue, IParamMap*, WindowHandle page, unsigned message, uintptr_t wParam, intptr_t) override {
    if (message == WM_INITDIALOG) return 1;
    if (message == WM_COMMAND && CommandControl(wParam) == kGatePassAboutButton) {
      ShowAboutBox(object_.ClassState().ip ? object_.ClassState().ip->GetMainWindow() : page);
      return 1;
    }
    return 0;
  }
  void DeleteThis() override { delete this; }

 private:
  GatePassObject& object_;
};

class KeyboardRollupProc : public ParamMapUserDlgProc {
 public:
  explicit KeyboardRollupProc(GatePassObject& object) : object_(object) {}
  intptr_t DlgProc(TimeValue, IParamMap*, WindowHandle, unsigned message, uintptr_t wParam, intptr_t) override {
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
  return CreateCPParamMap(kParameterControls, static_cast<int>(std::size(kParameterControls)), object.pblock, ip,
                          moduleInstance, kGatePassParameterDialog, object.Info().parameterTitle, 0);
}

IParamMap* CreateKeyboardRollup(GatePassObject& object, IObjParam* ip) {
  return CreateCPParamMap(kKeyboardControls, static_cast<int>(std::size(kKeyboardControls)), &object.keyboardEntry, ip,
                          moduleInstance, kGatePassKeyboardDialog, object.Info().keyboardTitle, 0);
}

ParamMapUserDlgProc* NewParameterRollupProc(GatePassObject& object) { return new ParameterRollupProc(object); }
ParamMapUserDlgProc* NewKeyboardRollupProc(GatePassObject& object) { return new KeyboardRollupProc(object); }

}  // namespace skelvane
