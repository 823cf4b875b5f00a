// Dialog helpers: numbers shown in and read from dialog controls, and placing a dialog (the system's
// dialogs open centred on the screen).
#pragma once

#include <cstdint>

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

// The control a WM_COMMAND comes from, and what happened to it (BN_CLICKED, EN_CHANGE...).
inline int CommandControl(uintptr_t wParam) { return static_cast<int>(wParam & 0xffff); }
inline unsigned CommandNotification(uintptr_t wParam) { return static_cast<unsigned>(wParam >> 16 & 0xffff); }

// The ending every modal dialog of the plug-in shares: closing its window, IDCANCEL (the Escape key) and
// a click on its own cancel button end it with IDCANCEL. True when the message was one of those.
bool EndsAsCancelled(WindowHandle dialog, unsigned message, uintptr_t wParam, int cancelButton);

}  // namespace skelvane
