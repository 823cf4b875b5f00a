/*
 * Provides the shared path buffer, zeroed to start as empty text.
 */
#include "plugin/common/path_buffer.h"

namespace skelvane {

char pathBuffer[kPathBufferSize] = {};

}  // namespace skelvane
