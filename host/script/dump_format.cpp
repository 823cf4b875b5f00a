/*
 * Turns numbers, colours, matrices and times into dump text; matrices and fractional frames go
 * through FormatFloat, which fixes their digits.
 */
#include "host/script/dump_format.h"

#include <cstdio>

namespace host::app {

std::string FormatFloat(double value) {
  // A zero that came out of arithmetic with a sign is still printed as 0.
  if (value == 0) value = 0;
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.9g", value);
  return buffer;
}

// Red is the low byte: 0x0000ff gives "255 0 0".
std::string FormatColour(WireColor colour) {
  return std::to_string(colour & 0xff) + " " + std::to_string((colour >> 8) & 0xff) + " " +
         std::to_string((colour >> 16) & 0xff);
}

std::string FormatMatrix(const Matrix3& m) {
  std::string out;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 3; ++column) out += " " + FormatFloat(m.GetRow(row)[column]);
  return out;
}

std::string FormatFrame(TimeValue t, int ticksPerFrame) {
  // At 160 ticks a frame, 320 gives "2" and 400 gives "2.5"; testing for above 0 first keeps the
  // remainder from dividing by zero.
  if (ticksPerFrame > 0 && t % ticksPerFrame == 0) return std::to_string(t / ticksPerFrame);
  return FormatFloat(static_cast<double>(t) / ticksPerFrame);
}

}  // namespace host::app
