/*
 * Defines a module handle at global scope, starting as null.
 */
#include "plugin/modeling/common/module_instance.h"

ModuleHandle moduleInstance = nullptr;
