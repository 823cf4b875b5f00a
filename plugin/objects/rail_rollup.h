// The Rail rollup (dialog 104): the parameter map over a Rail's block, its name fields, pick buttons,
// refresh and read-only attributes.
#pragma once

#include <span>

#include "host/sdk/obj_param.h"
#include "host/sdk/param_map.h"
#include "plugin/resources/control_ids.h"

namespace skelvane {

class RailObject;

constexpr int kRailDialog = 104;
// Name fields of slots 0 to 7.
constexpr int kRailNameFields[8] = {rail_rollup_controls::kStartGateName, rail_rollup_controls::kEndGateName,
                                    rail_rollup_controls::kPass1Name,     rail_rollup_controls::kPass2Name,
                                    rail_rollup_controls::kPass3Name,     rail_rollup_controls::kPass4Name,
                                    rail_rollup_controls::kPass5Name,     rail_rollup_controls::kPass6Name};
// Pick buttons of slots 0 to 7.
constexpr int kRailPickButtons[8] = {rail_rollup_controls::kStartGatePick, rail_rollup_controls::kEndGatePick,
                                     rail_rollup_controls::kPass1Pick,     rail_rollup_controls::kPass2Pick,
                                     rail_rollup_controls::kPass3Pick,     rail_rollup_controls::kPass4Pick,
                                     rail_rollup_controls::kPass5Pick,     rail_rollup_controls::kPass6Pick};
constexpr int kRailRefreshButton = rail_rollup_controls::kRefreshButton;
constexpr int kRailAttributesButton = rail_rollup_controls::kAttributesButton;
constexpr int kRailAboutButton = rail_rollup_controls::kAboutButton;

// The rollup's controls with the parameter each shows.
std::span<const ParamUIDesc> RailRollupControls();

IParamMap* CreateRailRollup(RailObject& rail, IObjParam* ip);
ParamMapUserDlgProc* NewRailRollupProc(RailObject& rail);

}  // namespace skelvane
