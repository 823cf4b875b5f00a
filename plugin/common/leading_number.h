// Numbers read from the front of a text: the longest leading part that forms a number, else 0.
#pragma once

#include <cstdint>

namespace skelvane {

// Optional sign, digits, optional fraction, optional exponent ("12.5m" -> 12.5, "abc" -> 0). A value
// beyond the range of a double gives an infinity of its sign.
double ParseLeadingReal(const char* text);
// Optional sign and decimal digits ("-12x" -> -12), else 0; saturates at the 32-bit limits.
int32_t ParseLeadingInt(const char* text);

}  // namespace skelvane
