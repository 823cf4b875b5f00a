#include "host/app/plugin_objects.h"

#include "plugin/common/load_text.h"
#include "plugin/objects/object_class_descs.h"

// Until the program loads the plug-in as a module, it reaches the plug-in by name.
using namespace skelvane;

namespace host::app {

void InstallPluginObjects(Host& host, ModuleHandle module) {
  moduleInstance = module;
  for (ClassDesc* desc : {GateClassDesc(), PassClassDesc(), RailClassDesc(), VistaPointClassDesc()})
    host.Classes().Register(desc);
}

}  // namespace host::app
