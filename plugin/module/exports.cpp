// The module's exports, the only names through which the host reaches the plug-in.
#include "host/sdk/module.h"
#include "plugin/module/class_table.h"
#include "plugin/module/start_up.h"
#include "plugin/module/state_dumps.h"
#include "plugin/resources/plugin_resources.h"

using namespace skelvane;

extern "C" {

bool LibMain(ModuleHandle module, unsigned reason, void* reserved) { return RunLibraryEntry(module, reason, reserved); }

const char* LibDescription() { return "Skelvane camera-route network: Gates, Passes, Rails, Vista Points and movies"; }

// The same constant bounds the check in ClassDescAt, so the count told to the host and the indices
// that LibClassDesc answers stay in step.
int LibNumberClasses() { return kClassCount; }

ClassDesc* LibClassDesc(int index) { return ClassDescAt(index); }

unsigned long LibVersion() { return kHostInterfaceVersion; }

const ResourceTable* LibResources() { return &PluginResources(); }

// The texts belong to a vector that lives until the loop ends, so a sink must copy what it wants
// to keep.
void LibDumpSettings(DumpLineSink sink, void* context) {
  for (const std::string& line : DumpSettings(theSettings)) sink(context, line.c_str());
}

// A null object, or one without dumped state, gives an empty list, and the sink is not called.
void LibDumpObject(Object* object, DumpLineSink sink, void* context) {
  for (const std::string& line : DumpObjectState(object)) sink(context, line.c_str());
}

}  // extern "C"
