#include "plugin/module/class_table.h"

#include "plugin/objects/object_class_descs.h"
#include "plugin/panels/utility_panels.h"

namespace skelvane {

ClassDesc* ClassDescAt(int index) {
  switch (index) {
    case 0:
      return ModelingUtilityClassDesc();
    case 1:
      return GateClassDesc();
    case 2:
      return RailClassDesc();
    case 3:
      return PassClassDesc();
    case 4:
      return VistaPointClassDesc();
    case 5:
      return RenderingUtilityClassDesc();
    default:
      return nullptr;
  }
}

}  // namespace skelvane
