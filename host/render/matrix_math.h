// Affine matrix helpers the renderer needs beyond the sdk's Matrix3.
#pragma once

#include "host/sdk/values.h"

namespace host {

// p * (a then b): the transform that applies a first, then b.
Matrix3 Concatenate(const Matrix3& a, const Matrix3& b);

// The inverse of an affine transform; false when its axes are degenerate.
bool InvertAffine(const Matrix3& m, Matrix3* inverse);

}  // namespace host
