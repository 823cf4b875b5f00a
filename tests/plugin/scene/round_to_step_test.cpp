/*
 * Checks that RoundToStep goes to the nearest multiple of the step, with halves moving away from
 * zero, and returns the value as it is when the step is unusable.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "plugin/scene/network_model.h"

namespace skelvane {

namespace {

TEST(RoundToStep, HalfAwayFromZeroToAWholeMultiple) {
  struct Case {
    float value, step, rounded, tolerance;
  };
  const Case cases[] = {
      {0.000004f, 0.00001f, 0.0f, 0},
      {-0.000004f, 0.00001f, 0.0f, 0},
      {0.000006f, 0.00001f, 0.00001f, 1e-10f},
      {-12.34567f, 0.0001f, -12.3457f, 2e-6f},
      {12.34564f, 0.0001f, 12.3456f, 2e-6f},
      {2.5f, 1.0f, 3.0f, 0},
      {-2.5f, 1.0f, -3.0f, 0},
      {2.49f, 1.0f, 2.0f, 0},
      {-0.4f, 1.0f, 0.0f, 0},
      {7.0f, 0.5f, 7.0f, 0},
      {1234.5678f, 0.00001f, 1234.5678f, 1e-3f},
  };
  for (const Case& c : cases) {
    float r = RoundToStep(c.value, c.step);
    EXPECT_NEAR(r, c.rounded, c.tolerance) << c.value << " by " << c.step;
    // Negative zero compares equal to 0, so only the sign bit shows that -0.4 by 1 gives plain
    // zero.
    if (c.rounded == 0) {
      EXPECT_FALSE(std::signbit(r)) << c.value;
    }
  }
}

TEST(RoundToStep, AStepThatIsNoPositiveNumberLeavesTheValue) {
  EXPECT_EQ(RoundToStep(1.23456f, 0.0f), 1.23456f);
  EXPECT_EQ(RoundToStep(1.23456f, -0.1f), 1.23456f);
  EXPECT_EQ(RoundToStep(1.23456f, std::numeric_limits<float>::quiet_NaN()), 1.23456f);
  // Infinity counts as unusable too: dividing by it gives 0, and 0 times infinity is not a number.
  EXPECT_EQ(RoundToStep(1.23456f, std::numeric_limits<float>::infinity()), 1.23456f);
}

}  // namespace

}  // namespace skelvane
