/*
 * Checks the conversions between angles, directions, frames and host matrices. A frame holds
 * forward, side, up and origin as columns; it can be built from a direction and a roll or from
 * three angles, and both ways must agree and give their angles back. DirectionFromAngles and
 * FrameFromAngles take degrees, while BuildFrame takes its roll in radians and the angle readers
 * return radians. The edge cases lie at or near the vertical, where a direction no longer fixes a
 * side axis or a heading.
 */
#include "plugin/trajectory/frame.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/trajectory/vector_ops.h"
#include "tests/support/expect_near.h"

namespace skelvane {

namespace {

using testing_support::ExpectNear;

constexpr float kTolerance = 1e-5f;

float Degrees(float radians) { return static_cast<float>(radians * kRadiansToDegrees); }

TEST(Normalize, DividesByTheLengthOrGivesZeroBelowTheThreshold) {
  struct Case {
    Point3 v;
    float length;
    Point3 unit;
  } cases[] = {
      {{3, 4, 0}, 5, {0.6f, 0.8f, 0}},   {{0, 0, -2}, 2, {0, 0, -1}},
      {{2e-6f, 0, 0}, 2e-6f, {1, 0, 0}},  // squared 4e-12: still a direction
      {{5e-7f, 0, 0}, 0, {0, 0, 0}},      // squared 2.5e-13: none
      {{0, 0, 0}, 0, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    Point3 v = c.v;
    // Normalize changes the vector in place and returns its former length; a return of 0 means the
    // vector was too short and has been set to zero.
    EXPECT_NEAR(Normalize(v), c.length, 1e-12f);
    ExpectNear(v, c.unit, kTolerance);
  }
}

TEST(DirectionFromAngles, ClampsPitchAndSnapsNearTheVertical) {
  const float s = std::sqrt(0.5f);
  // Without the clamp, a pitch of 120 would tip over the top to (-0.5, 0, 0.87). Without the snap,
  // -89.9 would leave a horizontal part of about 0.0017, far above the tolerance.
  struct Case {
    float yaw, pitch;
    Point3 expected;
  } cases[] = {
      {0, 0, {1, 0, 0}},        {90, 0, {0, 1, 0}},      {0, 45, {s, 0, s}},
      {180, -45, {-s, 0, -s}},  {30, 89.95f, {0, 0, 1}}, {0, 120, {0, 0, 1}},  // clamped to 90 first
      {10, -89.9f, {0, 0, -1}}, {0, -200, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " pitch " << c.pitch);
    ExpectNear(DirectionFromAngles(c.yaw, c.pitch), c.expected, kTolerance);
  }
}

TEST(BuildFrame, SideIsLeftOfALevelDirectionAndRollTurnsItAboutForward) {
  // The direction has length 2, yet the forward column must come out as a unit vector.
  Frame level = BuildFrame({1, 2, 3}, {2, 0, 0}, 0);
  ExpectNear(GetFrameColumn(level, kFrameForward), {1, 0, 0}, kTolerance);
  ExpectNear(GetFrameColumn(level, kFrameSide), {0, 1, 0}, kTolerance);
  ExpectNear(GetFrameColumn(level, kFrameUp), {0, 0, 1}, kTolerance);
  ExpectNear(GetFrameColumn(level, kFrameOrigin), {1, 2, 3}, kTolerance);

  const float r = static_cast<float>(30 * kDegreesToRadians);
  Frame rolled = BuildFrame({0, 0, 0}, {1, 0, 0}, r);
  // Positive roll lifts the side axis and tips up away from it: at 30 degrees side is (0, 0.87,
  // 0.5) and up is (0, -0.5, 0.87).
  ExpectNear(GetFrameColumn(rolled, kFrameSide), {0, std::cos(r), std::sin(r)}, kTolerance);
  ExpectNear(GetFrameColumn(rolled, kFrameUp), {0, -std::sin(r), std::cos(r)}, kTolerance);

  // Straight up there is no side: the frame degenerates rather than inventing one.
  Frame vertical = BuildFrame({0, 0, 0}, {0, 0, 1}, 0.3f);
  ExpectNear(GetFrameColumn(vertical, kFrameSide), {0, 0, 0}, kTolerance);
  ExpectNear(GetFrameColumn(vertical, kFrameUp), {0, 0, 0}, kTolerance);
}

TEST(FrameAngles, ReadBackTheAnglesAFrameWasBuiltFrom) {
  struct Case {
    float yaw, pitch, roll;
    // Differs from the built pitch only in the last case: sin(-89.5) = -0.99996 lies beyond the
    // -0.9999 limit, so -90 is read, while +89.5 is still read as it is.
    float readPitch;
  } cases[] = {
      {0, 0, 0, 0},
      {90, 0, 0, 0},
      {120, 30, -45, 30},
      {-150, -20, 170, -20},
      {-90, 60, 10, 60},
      {179, 5, -179, 5},
      {0, 89.5f, 0, 89.5f},  // x nearly up: its heading comes from the up axis
                             // leaning back
      {45, -89.5f, 0, -90},  // nearly down (pitch reads -90 below z -0.9999): from z leaning forward
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.yaw << " " << c.pitch << " " << c.roll);
    // The arguments run roll, pitch, yaw, the reverse of the table's order.
    Frame frame = MatrixToFrame(FrameFromAngles({0, 0, 0}, c.roll, c.pitch, c.yaw));
    EXPECT_NEAR(Degrees(FrameYaw(frame)), c.yaw, 2e-3);
    EXPECT_NEAR(Degrees(FramePitch(frame)), c.readPitch, 2e-3);
    EXPECT_NEAR(Degrees(FrameRoll(frame)), c.roll, 2e-3);
  }
}

TEST(FrameAngles, AgreeWithBuildFrameOnDirectionAndRoll) {
  Point3 direction = DirectionFromAngles(-60, 25);
  Frame frame = BuildFrame({0, 0, 0}, direction, static_cast<float>(40 * kDegreesToRadians));
  EXPECT_NEAR(Degrees(FrameYaw(frame)), -60, 1e-3);
  EXPECT_NEAR(Degrees(FramePitch(frame)), 25, 1e-3);
  EXPECT_NEAR(Degrees(FrameRoll(frame)), 40, 1e-3);
  // FrameFromAngles builds the same frame as BuildFrame of the same direction and roll.
  Frame fromAngles = MatrixToFrame(FrameFromAngles({0, 0, 0}, 40, 25, -60));
  for (int c = 0; c < 3; ++c) ExpectNear(GetFrameColumn(fromAngles, c), GetFrameColumn(frame, c), kTolerance);
}

TEST(FrameConversions, HostRowsAreFrameColumnsAndCameraAxesInvert) {
  Frame frame = MakeFrame({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {4, 5, 6});
  Matrix3 m = FrameToMatrix(frame);
  EXPECT_EQ(m.GetRow(0), Point3(1, 0, 0));
  EXPECT_EQ(m.GetRow(3), Point3(4, 5, 6));

  // The axes carry scales 2, 3 and 4. With true each axis is normalized, with false the scale
  // stays, and the origin is no axis, so it must keep its length.
  Matrix3 scaled(Point3(2, 0, 0), Point3(0, 3, 0), Point3(0, 0, 4), Point3(7, 8, 9));
  ExpectNear(GetFrameColumn(MatrixToFrame(scaled, true), 1), {0, 1, 0}, kTolerance);
  ExpectNear(GetFrameColumn(MatrixToFrame(scaled, false), 1), {0, 3, 0}, kTolerance);
  ExpectNear(GetFrameColumn(MatrixToFrame(scaled, true), 3), {7, 8, 9}, kTolerance);

  Frame camera = FrameToCamera(frame);
  ExpectNear(GetFrameColumn(camera, 0), {0, -1, 0}, kTolerance);  // X = -side
  ExpectNear(GetFrameColumn(camera, 1), {0, 0, 1}, kTolerance);   // Y = up
  ExpectNear(GetFrameColumn(camera, 2), {-1, 0, 0}, kTolerance);  // Z = -forward
  Frame back = CameraToFrame(camera);
  // Runs to 4, not 3, so that the origin is also held to the round trip.
  for (int c = 0; c < 4; ++c) ExpectNear(GetFrameColumn(back, c), GetFrameColumn(frame, c), kTolerance);
}

}  // namespace

}  // namespace skelvane
