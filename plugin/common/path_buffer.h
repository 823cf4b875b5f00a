// The path or text line last formatted by the file routines.
#pragma once

#include "plugin/common/file_dialogs.h"

namespace skelvane {

extern char pathBuffer[kPathBufferSize];

}  // namespace skelvane
