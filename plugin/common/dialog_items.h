// Dialog helpers: numbers shown in and read from dialog controls, and placing a dialog (the system's
// dialogs open centred on the screen).
#pragma once

#include "host/sdk/window.h"

namespace skelvane {

// Shows the value with "%g".
void SetItemFloat(WindowHandle dialog, int item, double value);
// Reads up to 63 characters as a real by the leading-number rule; 0 when none.
double GetItemFloat(WindowHandle dialog, int item);
void SetItemInt(WindowHandle dialog, int item, int value);
// Reads up to 63 characters as a signed integer by the leading-number rule; 0 when none.
int GetItemInt(WindowHandle dialog, int item);

// Moves the window, keeping its size, so that its centre is the centre of the given rectangle.
void CenterWindow(WindowHandle window, int x, int y, int width, int height);
// CenterWindow over the whole screen.
void CenterWindowOnScreen(WindowHandle window);

}  // namespace skelvane
