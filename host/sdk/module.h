// A plug-in module as the host loads it: the loader calls its entry point, then the host asks it for its
// classes through the exports below, looked up by these names.
#pragma once

#include "object.h"
#include "resources.h"

// Why the loader calls the entry point.
enum ModuleCallReason : unsigned {
  MODULE_DETACH = 0,  // the module is being unloaded
  MODULE_ATTACH = 1,  // the module has just been loaded
};

// The host interface version that this sdk describes; a module built for another one is refused.
constexpr unsigned long kHostInterfaceVersion = 120;

extern "C" {
// The loader calls it once with MODULE_ATTACH after loading and once with MODULE_DETACH before unloading;
// the module answers true to stay loaded.
bool LibMain(ModuleHandle module, unsigned reason, void* reserved);
// A one-line description of the plug-in.
const char* LibDescription();
int LibNumberClasses();
// The descriptor of class index 0 .. LibNumberClasses() - 1; null for any other index. It lives as long as
// the module stays loaded.
ClassDesc* LibClassDesc(int index);
// The host interface version the module was built for.
unsigned long LibVersion();
// The module's resources (texts, dialog templates, cursors, bitmaps), which the loader hands to the window
// system under the module's handle before the entry point runs.
const ResourceTable* LibResources();
}

using LibMainFunction = decltype(&LibMain);
using LibDescriptionFunction = decltype(&LibDescription);
using LibNumberClassesFunction = decltype(&LibNumberClasses);
using LibClassDescFunction = decltype(&LibClassDesc);
using LibVersionFunction = decltype(&LibVersion);
using LibResourcesFunction = decltype(&LibResources);

// Optional: a module may offer lines of text about its own state for a host's dumps (a test host prints
// them). Each line is handed to the sink with the caller's context.
using DumpLineSink = void (*)(void* context, const char* line);
extern "C" {
// The module's settings, one line per field.
void LibDumpSettings(DumpLineSink sink, void* context);
// What no parameter block shows of one of the module's objects; nothing for an object of another module.
void LibDumpObject(Object* object, DumpLineSink sink, void* context);
}
using LibDumpSettingsFunction = decltype(&LibDumpSettings);
using LibDumpObjectFunction = decltype(&LibDumpObject);
