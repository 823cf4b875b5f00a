/*
 * Checks where a camera key stands and looks for one sample on a rail. The setback, worked out
 * from camera height, field of view and picture size, is passed to CameraKeyPose together with the
 * sample, and the tests read the resulting matrix by rows: X, Y and Z axis, then position. The
 * camera looks along its negative Z axis, so row 2 is negated to get the view.
 */
#include "plugin/trajectory/camera_pose.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/trajectory/frame.h"
#include "plugin/trajectory/vector_ops.h"
#include "tests/support/expect_near.h"

namespace skelvane {

namespace {

using testing_support::ExpectNear;

float ElevationDegrees(const Point3& v) {
  return static_cast<float>(std::atan2(v.z, std::hypot(v.x, v.y)) * kRadiansToDegrees);
}

MotionSample Sample(Point3 position, Point3 tangent, float roll = 0, PitchHint hint = {}) {
  MotionSample s;
  s.position = position;
  s.tangent = Normalized(tangent);
  s.roll = roll;
  s.pitchHint = hint;
  // The roll is in radians, and the stored up axis is tilted by it, so raising a camera along s.up
  // also moves it sideways on a rolled rail.
  s.up = GetFrameColumn(BuildFrame(position, s.tangent, roll), kFrameUp);
  return s;
}

TEST(SetbackDistance, PutsTheRailPointAtTheLowerEdgeOfTheView) {
  // Half of 48 degrees is 24, and 240 / 320 = 0.75 turns its tangent into the vertical one: 15 /
  // (0.4452 * 0.75) = 44.92.
  EXPECT_NEAR(ComputeSetbackDistance(15, 48, 320, 240), 15 / (std::tan(24 * kDegreesToRadians) * 0.75), 1e-4);
  EXPECT_NEAR(ComputeSetbackDistance(15, 48, 320, 240), 44.92f, 0.005f);
  EXPECT_NEAR(ComputeSetbackDistance(-15, 48, 320, 240), 44.92f, 0.005f);
  // These heights alone would give setbacks of 0 and about 0.0003; both come out as exactly 1.
  EXPECT_EQ(ComputeSetbackDistance(0, 48, 320, 240), 1.0f);
  EXPECT_EQ(ComputeSetbackDistance(0.0001f, 48, 320, 240), 1.0f);
}

TEST(ForcedPitchDirection, GivesTheElevationAtanOfTheCosine) {
  // The elevation is atan(cos(angle)), not 90 minus the angle: 60 gives atan(0.5) = 26.565 degrees
  // and 180 gives atan(-1) = -45.
  struct Case {
    float angle, elevation;
  } cases[] = {{90, 0}, {60, 26.565f}, {120, -26.565f}, {5, 44.891f}, {180, -45}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.angle);
    Point3 v = ForcedPitchDirection(Normalized({1, 1, 0.7f}), c.angle);
    EXPECT_NEAR(ElevationDegrees(v), c.elevation, 1e-3);
    EXPECT_NEAR(v.x, v.y, 1e-5);  // the heading is kept
    EXPECT_NEAR(Length(v), 1, 1e-6);
  }
  Point3 unchanged = Normalized({1, 0, 1});
  EXPECT_EQ(ForcedPitchDirection(unchanged, 4.9f), unchanged);
}

TEST(CameraKeyPose, LevelForwardAndBackwardKeys) {
  const float setback = ComputeSetbackDistance(15, 48, 320, 240);
  MotionSample s = Sample({0, 0, 0}, {1, 0, 0});

  Matrix3 forward = CameraKeyPose(s, false, 15, setback);
  ExpectNear(forward.GetRow(3), {-setback, 0, 15});
  ExpectNear(-forward.GetRow(2), {1, 0, 0});
  ExpectNear(forward.GetRow(1), {0, 0, 1});
  ExpectNear(forward.GetRow(0), {0, -1, 0});

  Matrix3 backward = CameraKeyPose(s, true, 15, setback);
  // A backward key stands ahead of the rail point and looks back; up stays +Z, so its X axis flips
  // as well.
  ExpectNear(backward.GetRow(3), {setback, 0, 15});
  ExpectNear(-backward.GetRow(2), {-1, 0, 0});
  ExpectNear(backward.GetRow(1), {0, 0, 1});
  ExpectNear(backward.GetRow(0), {0, 1, 0});
}

TEST(CameraKeyPose, TheRailPointSitsAtHalfTheVerticalFieldBelowTheViewAxis) {
  const float setback = ComputeSetbackDistance(15, 48, 320, 240);
  MotionSample s = Sample({10, 20, 30}, {1, 2, 0});
  Matrix3 pose = CameraKeyPose(s, false, 15, setback);
  Point3 view = -pose.GetRow(2);
  Point3 toRail = Normalized(s.position - pose.GetRow(3));
  const double angle = std::acos(DotProd(view, toRail));
  EXPECT_NEAR(std::tan(angle), std::tan(24 * kDegreesToRadians) * 240 / 320, 1e-4);
}

TEST(CameraKeyPose, PitchHintPullsTheViewTowardTheForcedPitch) {
  const Point3 climbing = Normalized({1, 0, 1});
  // At 90 degrees, weight 1 levels the climbing view and 0.5 renormalizes the average of both.
  // Weight 0 keeps the climb, and so does an angle of 3, which is too small to force a pitch.
  struct Case {
    PitchHint hint;
    Point3 view;
  } cases[] = {
      {{90, 1}, {1, 0, 0}},
      {{90, 0.5f}, Normalized(Point3(1, 0, 0) * 0.5f + climbing * 0.5f)},
      {{3, 1}, climbing},
      {{90, 0}, climbing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hint.angle << " " << c.hint.weight);
    Matrix3 pose = CameraKeyPose(Sample({0, 0, 0}, climbing, 0, c.hint), false, 15, 44.92f);
    ExpectNear(-pose.GetRow(2), c.view);
    ExpectNear(KeyViewDirection(Sample({0, 0, 0}, climbing, 0, c.hint), false), c.view);
  }
  // A backward key is pulled the same way about its reversed view.
  Matrix3 back = CameraKeyPose(Sample({0, 0, 0}, climbing, 0, {90, 1}), true, 15, 44.92f);
  ExpectNear(-back.GetRow(2), {-1, 0, 0});
}

TEST(CameraKeyPose, RollTiltsForwardAndBackwardCamerasTheSameWay) {
  const float roll = static_cast<float>(30 * kDegreesToRadians);
  MotionSample s = Sample({0, 0, 0}, {1, 0, 0}, roll);
  Matrix3 forward = CameraKeyPose(s, false, 15, 44.92f);
  Matrix3 backward = CameraKeyPose(s, true, 15, 44.92f);
  ExpectNear(forward.GetRow(1), {0, -0.5f, std::sqrt(0.75f)});
  ExpectNear(backward.GetRow(1), forward.GetRow(1));
  // Raised along the rolled up axis.
  ExpectNear(forward.GetRow(3), Point3(-44.92f, 0, 0) + s.up * 15.0f);
}

}  // namespace

}  // namespace skelvane
