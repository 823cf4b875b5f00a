// Matrix arithmetic the host needs for its transform tracks: products, inverses and blending.
#pragma once

#include "host/sdk/values.h"

namespace host {

// Row-vector convention: p * Multiply(a, b) == (p * a) * b.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b);

// False (and `out` untouched) when the 3x3 part is singular.
bool Invert(const Matrix3& m, Matrix3* out);

// The transform between a (u = 0) and b (u = 1): position and scale linearly, rotation along the
// shortest arc of the orthonormalised axes. Degenerate axes fall back to a plain linear blend.
Matrix3 Blend(const Matrix3& a, const Matrix3& b, double u);

}  // namespace host
