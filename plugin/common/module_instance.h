// The plug-in module's handle: where its texts, dialogs and cursor come from. Set once at start-up.
#pragma once

#include "host/sdk/resources.h"

namespace skelvane {

extern ModuleHandle moduleInstance;

}  // namespace skelvane
