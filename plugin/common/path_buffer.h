// The path or text line last formatted by the file routines.
#pragma once

#include "plugin/common/file_dialogs.h"

extern char pathBuffer[kPathBufferSize];
