// The Vista Point rollup (dialog 105): its two parameters, name fields, pick buttons, refresh and
// read-only attributes.
#pragma once

#include <span>

#include "host/sdk/obj_param.h"
#include "host/sdk/param_map.h"
#include "plugin/resources/control_ids.h"

namespace skelvane {

class VistaPointObject;

constexpr int kVistaPointDialog = 105;
constexpr int kVistaNameFields[2] = {vista_point_rollup_controls::kStartGateName,
                                     vista_point_rollup_controls::kEndGateName};
constexpr int kVistaPickButtons[2] = {vista_point_rollup_controls::kStartGatePick,
                                      vista_point_rollup_controls::kEndGatePick};
constexpr int kVistaRefreshButton = vista_point_rollup_controls::kRefreshButton;
constexpr int kVistaAttributesButton = vista_point_rollup_controls::kAttributesButton;
constexpr int kVistaAboutButton = vista_point_rollup_controls::kAboutButton;

// The rollup's controls with the parameter each shows.
std::span<const ParamUIDesc> VistaPointRollupControls();

IParamMap* CreateVistaPointRollup(VistaPointObject& vista, IObjParam* ip);
ParamMapUserDlgProc* NewVistaPointRollupProc(VistaPointObject& vista);

}  // namespace skelvane
