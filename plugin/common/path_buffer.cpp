#include "plugin/common/path_buffer.h"

char pathBuffer[kPathBufferSize] = {};
