/*
 * Keeps two flags for the held modifier keys and presents them as a 256-entry key table, zeroed
 * first so that keys other than control and shift read as up.
 */
#include "host/ui/keyboard_state.h"

#include <cstring>

#include "host/sdk/keyboard.h"

namespace host {

namespace {

bool control = false;
bool shift = false;

}  // namespace

void SetModifierKeys(bool controlDown, bool shiftDown) {
  control = controlDown;
  shift = shiftDown;
}

bool ControlHeld() { return control; }
bool ShiftHeld() { return shift; }

}  // namespace host

bool GetKeyboardState(uint8_t keys[256]) {
  std::memset(keys, 0, 256);
  if (host::ControlHeld()) keys[VK_CONTROL] = KEY_DOWN;
  if (host::ShiftHeld()) keys[VK_SHIFT] = KEY_DOWN;
  return true;
}
