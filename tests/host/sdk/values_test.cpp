#include "host/sdk/values.h"

#include <gtest/gtest.h>

#include <numbers>

#include "tests/support/expect_near.h"

namespace {

using testing_support::ExpectNear;

TEST(Matrix3, PreRotationsTurnAboutTheObjectsOwnAxes) {
  Matrix3 m;
  m.PreRotateZ(static_cast<float>(std::numbers::pi / 2));
  ExpectNear(m.GetRow(0), {0, 1, 0}, 1e-6f);
  ExpectNear(m.GetRow(1), {-1, 0, 0}, 1e-6f);
  // A pre-rotation about x keeps the local x axis and tilts the others about it.
  m.PreRotateX(static_cast<float>(std::numbers::pi / 2));
  ExpectNear(m.GetRow(0), {0, 1, 0}, 1e-6f);
  ExpectNear(m.GetRow(1), {0, 0, 1}, 1e-6f);
  ExpectNear(m.GetRow(2), {1, 0, 0}, 1e-6f);
}

TEST(Matrix3, NoScaleNormalisesAxesAndKeepsTranslation) {
  Matrix3 m({2, 0, 0}, {0, 0, 3}, {0, -4, 0}, {5, 6, 7});
  m.NoScale();
  ExpectNear(m.GetRow(0), {1, 0, 0}, 1e-6f);
  ExpectNear(m.GetRow(1), {0, 0, 1}, 1e-6f);
  ExpectNear(m.GetRow(2), {0, -1, 0}, 1e-6f);
  ExpectNear(m.GetTrans(), {5, 6, 7}, 1e-6f);
}

TEST(Box3, CornersCoverTheBox) {
  Box3 box;
  EXPECT_TRUE(box.IsEmpty());
  box += {1, 2, 3};
  box += {-1, 5, 0};
  EXPECT_FALSE(box.IsEmpty());
  ExpectNear(box[0], {-1, 2, 0}, 1e-6f);
  ExpectNear(box[7], {1, 5, 3}, 1e-6f);
}

}  // namespace
