/*
 * Checks the value types against results worked out by hand: a Matrix3 is rotated or stripped of
 * scale and read back row by row, and a Box3 is grown point by point and read by corner.
 */
#include "host/sdk/values.h"

#include <gtest/gtest.h>

#include <numbers>

namespace {

void ExpectNear(const Point3& a, const Point3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-6f);
  EXPECT_NEAR(a.y, b.y, 1e-6f);
  EXPECT_NEAR(a.z, b.z, 1e-6f);
}

TEST(Matrix3, PreRotationsTurnAboutTheObjectsOwnAxes) {
  Matrix3 m;
  m.PreRotateZ(static_cast<float>(std::numbers::pi / 2));
  ExpectNear(m.GetRow(0), {0, 1, 0});
  ExpectNear(m.GetRow(1), {-1, 0, 0});
  // A pre-rotation about x keeps the local x axis and tilts the others about it.
  m.PreRotateX(static_cast<float>(std::numbers::pi / 2));
  // The second turn moves row 1 to the old row 2, (0, 0, 1), and row 2 to the negated old row 1,
  // (1, 0, 0).
  ExpectNear(m.GetRow(0), {0, 1, 0});
  ExpectNear(m.GetRow(1), {0, 0, 1});
  ExpectNear(m.GetRow(2), {1, 0, 0});
}

TEST(Matrix3, NoScaleNormalisesAxesAndKeepsTranslation) {
  Matrix3 m({2, 0, 0}, {0, 0, 3}, {0, -4, 0}, {5, 6, 7});
  m.NoScale();
  ExpectNear(m.GetRow(0), {1, 0, 0});
  ExpectNear(m.GetRow(1), {0, 0, 1});
  ExpectNear(m.GetRow(2), {0, -1, 0});
  ExpectNear(m.GetTrans(), {5, 6, 7});
}

TEST(Box3, CornersCoverTheBox) {
  Box3 box;
  EXPECT_TRUE(box.IsEmpty());
  box += {1, 2, 3};
  box += {-1, 5, 0};
  EXPECT_FALSE(box.IsEmpty());
  // Corner 0 holds the smallest value on each axis and corner 7 the largest, whichever point
  // supplied it.
  ExpectNear(box[0], {-1, 2, 0});
  ExpectNear(box[7], {1, 5, 3});
}

}  // namespace
