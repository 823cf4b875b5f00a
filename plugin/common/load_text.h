// The plug-in module's handle, where its texts, dialogs and cursor come from (set once at start-up), and the
// texts of its string table, loaded into one shared buffer that each load overwrites.
#pragma once

#include <cstddef>

#include "host/sdk/resources.h"

namespace skelvane {

constexpr size_t kTextBufferSize = 1024;

// The text of that number (at most 1023 characters), or an empty text when the module handle is not
// set or the number has no text. Use it at once: the next load overwrites it.
const char* LoadText(int id);

// The plug-in module's handle.
extern ModuleHandle moduleInstance;

}  // namespace skelvane
