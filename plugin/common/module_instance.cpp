#include "plugin/common/module_instance.h"

ModuleHandle moduleInstance = nullptr;
