// The Vista Point rollup (dialog 105): its two parameters, name fields, pick buttons, refresh and
// read-only attributes.
#pragma once

#include <span>

#include "host/sdk/obj_param.h"
#include "host/sdk/param_map.h"

namespace skelvane {

class VistaPointObject;

constexpr int kVistaPointDialog = 105;
constexpr int kVistaNameFields[2] = {1098, 1100};
constexpr int kVistaPickButtons[2] = {1103, 1107};
constexpr int kVistaRefreshButton = 1095;
constexpr int kVistaAttributesButton = 1101;
constexpr int kVistaAboutButton = 1102;

// The rollup's controls with the parameter each shows.
std::span<const ParamUIDesc> VistaPointRollupControls();

IParamMap* CreateVistaPointRollup(VistaPointObject& vista, IObjParam* ip);
ParamMapUserDlgProc* NewVistaPointRollupProc(VistaPointObject& vista);

}  // namespace skelvane
