/*
 * Clears the windows, then the posted messages, then the cursor, in one call.
 */
#include "host/ui/window_system.h"

#include "host/ui/cursor.h"
#include "host/ui/message_queue.h"
#include "host/ui/window_registry.h"

namespace host {

void ResetWindowSystem() {
  ResetWindows();
  ClearPostedMessages();
  ResetCursor();
}

}  // namespace host
