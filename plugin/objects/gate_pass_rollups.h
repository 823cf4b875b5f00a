// The Gate and Pass rollups: the parameter rollup over an object's block and the keyboard-entry rollup
// over the class's keyboard values, with their dialog procedures.
#pragma once

#include <span>

#include "host/sdk/obj_param.h"
#include "host/sdk/param_map.h"
#include "plugin/resources/control_ids.h"

namespace skelvane {

class GatePassObject;

constexpr int kGatePassParameterDialog = 102;
constexpr int kGatePassKeyboardDialog = 103;
constexpr int kGatePassAboutButton = gate_pass_rollup_controls::kAboutButton;
constexpr int kGatePassCreateButton = gate_pass_keyboard_controls::kCreateButton;

// The controls of each rollup with the parameter (or keyboard value) they show.
std::span<const ParamUIDesc> GatePassParameterControls();
std::span<const ParamUIDesc> GatePassKeyboardControls();

IParamMap* CreateParameterRollup(GatePassObject& object, IObjParam* ip);
IParamMap* CreateKeyboardRollup(GatePassObject& object, IObjParam* ip);
ParamMapUserDlgProc* NewParameterRollupProc(GatePassObject& object);
ParamMapUserDlgProc* NewKeyboardRollupProc(GatePassObject& object);

}  // namespace skelvane
