// The window system as a whole: what the host sets up at start and what tests reset between cases.
#pragma once

namespace host {

// Destroys every window, drops posted messages and hides the cursor.
void ResetWindowSystem();

}  // namespace host
