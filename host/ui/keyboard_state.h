// The keys the author holds, as host scripts and tests set them.
#pragma once

namespace host {

void SetModifierKeys(bool control, bool shift);
bool ControlHeld();
bool ShiftHeld();

}  // namespace host
