// The keyboard state as the window system reports it.
#pragma once

#include <cstdint>

constexpr int VK_SHIFT = 0x10;
constexpr int VK_CONTROL = 0x11;
constexpr uint8_t KEY_DOWN = 0x80;  // high bit of a key's entry

// Fills 256 entries, one per virtual key; the high bit is set while the key is held.
bool GetKeyboardState(uint8_t keys[256]);
