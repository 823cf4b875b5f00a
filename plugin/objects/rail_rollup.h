// The Rail rollup (dialog 104): the parameter map over a Rail's block, its name fields, pick buttons,
// refresh and read-only attributes.
#pragma once

#include <span>

#include "host/sdk/obj_param.h"
#include "host/sdk/param_map.h"

namespace skelvane {

class RailObject;

constexpr int kRailDialog = 104;
// Name fields of slots 0 to 7.
constexpr int kRailNameFields[8] = {1000, 1007, 1026, 1027, 1028, 1029, 1030, 1032};
// Pick buttons of slots 0 to 7.
constexpr int kRailPickButtons[8] = {1062, 1063, 1064, 1065, 1066, 1067, 1068, 1069};
constexpr int kRailRefreshButton = 1059;
constexpr int kRailAttributesButton = 1089;
constexpr int kRailAboutButton = 1092;

// The rollup's controls with the parameter each shows.
std::span<const ParamUIDesc> RailRollupControls();

IParamMap* CreateRailRollup(RailObject& rail, IObjParam* ip);
ParamMapUserDlgProc* NewRailRollupProc(RailObject& rail);

}  // namespace skelvane
