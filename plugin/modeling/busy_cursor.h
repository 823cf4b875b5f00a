// The plug-in's busy cursor for the length of a scope: the cursor shown before comes back on every exit.
#pragma once

#include "host/sdk/window.h"
#include "plugin/common/load_text.h"
#include "plugin/resources/resource_ids.h"

namespace skelvane {

class BusyCursor {
 public:
  BusyCursor() : previous_(SetCursor(LoadCursor(moduleInstance, kBusyCursor))) {}
  ~BusyCursor() { SetCursor(previous_); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  CursorHandle previous_;
};

}  // namespace skelvane
