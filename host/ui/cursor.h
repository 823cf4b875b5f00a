// The mouse cursor: a token per cursor resource of a module, and the one shown now.
#pragma once

#include "host/sdk/window.h"

namespace host {

CursorHandle CurrentCursor();
// The resource number the cursor was loaded from; 0 for none.
int CursorResourceId(CursorHandle cursor);
void ResetCursor();

}  // namespace host
