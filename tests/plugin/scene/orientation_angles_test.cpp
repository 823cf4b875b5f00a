#include "plugin/scene/orientation_angles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "tests/support/pose.h"

namespace skelvane {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRad = kPi / 180;

Point3 P(double x, double y, double z) { return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}; }

using testing_support::Pose;

TEST(OrientationAngles, ReadsBackThePose) {
  struct Case {
    double yaw, pitch, roll;
  };
  const Case cases[] = {
      {0, 0, 0},      {30, 20, 10}, {150, -35, 0}, {-150, 45, -120}, {-30, 0, 120}, {90, 10, 5},
      {-90, -10, -5}, {179, 0, 0},  {0, 60, 170},  {45, 0, -170},    {100, 80, 30}, {-100, -80, -30},
  };
  for (const Case& c : cases) {
    double yaw = 0, pitch = 0, roll = 0;
    OrientationAngles(Pose(c.yaw, c.pitch, c.roll), &yaw, &pitch, &roll);
    EXPECT_NEAR(yaw / kRad, c.yaw, 1e-3) << c.yaw << " " << c.pitch << " " << c.roll;
    EXPECT_NEAR(pitch / kRad, c.pitch, 1e-3) << c.yaw << " " << c.pitch << " " << c.roll;
    EXPECT_NEAR(roll / kRad, c.roll, 1e-3) << c.yaw << " " << c.pitch << " " << c.roll;
  }
}

TEST(OrientationAngles, NearlyVerticalAxisKeepsItsHeading) {
  // Up or down by 89.5 degrees and straight up or down: the heading stays the pose's own yaw, not its opposite.
  for (double pitch : {89.5, 90.0, -89.5, -90.0}) {
    for (double heading : {0.0, 40.0, -120.0}) {
      double yaw = 0, p = 0, roll = 0;
      OrientationAngles(Pose(heading, pitch, 0), &yaw, &p, &roll);
      EXPECT_NEAR(yaw / kRad, heading, 1e-2) << "pitch " << pitch << " heading " << heading;
      // Below an x.z of -0.9999 (about -89.19 degrees) the elevation reads as straight down.
      EXPECT_NEAR(p / kRad, pitch < -89.19 ? -90 : pitch, 1e-2) << "pitch " << pitch;
      EXPECT_NEAR(roll, 0, 1e-2) << "pitch " << pitch;
    }
  }
}

TEST(OrientationAngles, RollNearTheVerticalStaysOutOfTheYaw) {
  // Between about 87.4 and 89.99 degrees of pitch the heading still comes from the x axis itself.
  struct Case {
    double yaw, pitch, roll;
  };
  const Case cases[] = {{40, 88, 30}, {40, 88, 90}, {-120, 89.5, -45}, {170, -88.5, 60}, {0, 87.5, 170}};
  for (const Case& c : cases) {
    double yaw = 0, pitch = 0, roll = 0;
    OrientationAngles(Pose(c.yaw, c.pitch, c.roll), &yaw, &pitch, &roll);
    EXPECT_NEAR(yaw / kRad, c.yaw, 1e-2) << c.yaw << " " << c.pitch << " " << c.roll;
    EXPECT_NEAR(pitch / kRad, c.pitch, 1e-2) << c.yaw << " " << c.pitch << " " << c.roll;
    EXPECT_NEAR(roll / kRad, c.roll, 1e-2) << c.yaw << " " << c.pitch << " " << c.roll;
  }
}

TEST(OrientationAngles, DegenerateAxesGiveZeros) {
  double yaw = 1, pitch = 1, roll = 1;
  OrientationAngles(Matrix3(P(0, 0, 0), P(0, 0, 0), P(0, 0, 0), P(0, 0, 0)), &yaw, &pitch, &roll);
  EXPECT_EQ(yaw, 0);
  EXPECT_EQ(pitch, 0);
  EXPECT_EQ(roll, 0);
  // An x axis longer than 1 is read by its direction.
  OrientationAngles(Matrix3(P(0, 5, 0), P(-1, 0, 0), P(0, 0, 1), P(0, 0, 0)), &yaw, &pitch, &roll);
  EXPECT_NEAR(yaw, kPi / 2, 1e-9);
  EXPECT_NEAR(pitch, 0, 1e-9);
  EXPECT_NEAR(roll, 0, 1e-9);
}

}  // namespace

}  // namespace skelvane
