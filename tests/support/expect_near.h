// Points and matrices compared coordinate by coordinate within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "host/sdk/values.h"

namespace testing_support {

// The checks are non-fatal, so one failure still reports the other coordinates. The text in what
// is added to each message to tell the calls apart.
inline void ExpectNear(const Point3& actual, const Point3& expected, float tolerance = 1e-4f,
                       std::string_view what = "") {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Compares four rows of three values, by default ten times tighter than for points.
inline void ExpectNear(const Matrix3& actual, const Matrix3& expected, float tolerance = 1e-5f) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j)
      EXPECT_NEAR(actual.GetRow(i)[j], expected.GetRow(i)[j], tolerance) << "row " << i << " col " << j;
}

}  // namespace testing_support
