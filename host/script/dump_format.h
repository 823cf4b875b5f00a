// How dumps print numbers, colours and transforms.
#pragma once

#include <string>

#include "host/sdk/values.h"

namespace host::app {

// "%.9g": enough digits to give back the very float; -0 prints as 0.
std::string FormatFloat(double value);
// "R G B" of a wire colour.
std::string FormatColour(WireColor colour);
// The twelve numbers of the matrix, rows X, Y, Z and translation, each after a blank.
std::string FormatMatrix(const Matrix3& m);
// A frame number from ticks: whole frames as integers, others with their fraction.
std::string FormatFrame(TimeValue t, int ticksPerFrame);

}  // namespace host::app
