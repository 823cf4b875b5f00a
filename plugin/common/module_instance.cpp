/*
 * Defines the module handle, null until start-up code sets it.
 */
#include "plugin/common/module_instance.h"

namespace skelvane {

ModuleHandle moduleInstance = nullptr;

}  // namespace skelvane
