/*
 * Defines a path buffer at global scope, starting as empty text.
 */
#include "plugin/modeling/common/path_buffer.h"

char pathBuffer[kPathBufferSize] = {};
