// The plug-in's busy cursor (cursor 107), loaded once at start-up and shown by long commands.
#pragma once

#include "host/sdk/window.h"

namespace skelvane {

// Null before the start-up and when the module has no such cursor.
extern CursorHandle busyCursor;

// Shows the busy cursor while it lives and puts back the cursor shown before, on every way out.
class BusyCursorShown {
 public:
  BusyCursorShown();
  ~BusyCursorShown();
  BusyCursorShown(const BusyCursorShown&) = delete;
  BusyCursorShown& operator=(const BusyCursorShown&) = delete;

 private:
  CursorHandle previous_;
};

}  // namespace skelvane
