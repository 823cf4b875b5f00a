#include "plugin/common/busy_cursor.h"

namespace skelvane {

CursorHandle busyCursor = nullptr;

BusyCursorShown::BusyCursorShown() : previous_(SetCursor(busyCursor)) {}

BusyCursorShown::~BusyCursorShown() { SetCursor(previous_); }

}  // namespace skelvane
