/*
 * Turns a class index into its descriptor by calling the function at that place in a fixed table.
 */
#include "plugin/module/class_table.h"

#include "plugin/objects/object_class_descs.h"
#include "plugin/panels/utility_panels.h"

namespace skelvane {

namespace {

// The order is the index order the host relies on.
ClassDesc* (*const kClassTable[kClassCount])() = {
    ModelingUtilityClassDesc,  GateClassDesc, RailClassDesc, PassClassDesc, VistaPointClassDesc,
    RenderingUtilityClassDesc,
};

}  // namespace

ClassDesc* ClassDescAt(int index) {
  if (index < 0 || index >= kClassCount) return nullptr;
  return kClassTable[index]();
}

}  // namespace skelvane
