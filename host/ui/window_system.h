// The window system as a whole: what the host sets up at start and what tests reset between cases.
#pragma once

namespace host {

// Destroys every window, drops posted messages, hides the cursor and empties the status line.
void ResetWindowSystem();

}  // namespace host
