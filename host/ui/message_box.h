// Message boxes: their buttons and the answer given when the person leaves it to the default.
#pragma once

#include <vector>

namespace host {

// The buttons of a box type, in the order they stand; the first one is the default.
std::vector<int> MessageBoxButtons(unsigned type);
int DefaultMessageAnswer(unsigned type);

}  // namespace host
