// Placing a dialog: the system's dialogs open centred on the screen.
#pragma once

#include "host/sdk/window.h"

namespace skelvane {

// Moves the window, keeping its size, so that its centre is the centre of the given rectangle.
void CenterWindow(WindowHandle window, int x, int y, int width, int height);
// CenterWindow over the whole screen.
void CenterWindowOnScreen(WindowHandle window);

}  // namespace skelvane
