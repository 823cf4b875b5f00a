// The plug-in's six classes, in the order the host asks for them by index.
#pragma once

#include "host/sdk/object.h"

namespace skelvane {

constexpr int kClassCount = 6;

// 0 the modeling utility, 1 Gate, 2 Rail, 3 Pass, 4 Vista Point, 5 the rendering utility; null for any
// other index.
ClassDesc* ClassDescAt(int index);

}  // namespace skelvane
