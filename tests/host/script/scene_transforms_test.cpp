#include "host/script/scene_transforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "plugin/trajectory/frame.h"
#include "tests/support/expect_near.h"

namespace {

using testing_support::ExpectNear;

using host::app::CameraLookingAt;
using host::app::TransformFromAngles;

TEST(SceneTransforms, TheLocalXAxisFollowsYawAndPitchAndRollTurnsAboutIt) {
  struct Case {
    float yaw, pitch, roll;
  };
  for (const Case& c : {Case{0, 0, 0}, Case{90, 0, 0}, Case{30, 20, 0}, Case{-120, -45, 30}, Case{200, 10, -90}}) {
    Matrix3 m = TransformFromAngles({1, 2, 3}, c.yaw, c.pitch, c.roll);
    double y = c.yaw * std::numbers::pi / 180, p = c.pitch * std::numbers::pi / 180;
    Point3 x(static_cast<float>(std::cos(y) * std::cos(p)), static_cast<float>(std::sin(y) * std::cos(p)),
             static_cast<float>(std::sin(p)));
    ExpectNear(m.GetRow(0), x, 1e-5f, "x axis");
    ExpectNear(m.GetTrans(), {1, 2, 3}, 1e-5f, "position");
    ExpectNear(CrossProd(m.GetRow(0), m.GetRow(1)), m.GetRow(2), 1e-5f, "right-handed");
    // The local y axis starts level and roll tilts it up out of the ground by the roll.
    if (c.roll == 0) {
      EXPECT_NEAR(m.GetRow(1).z, 0, 1e-6);
    }
    if (c.pitch == 0) {
      EXPECT_NEAR(m.GetRow(1).z, std::sin(c.roll * std::numbers::pi / 180), 1e-6);
    }
  }
  Matrix3 rolled = TransformFromAngles({0, 0, 0}, 0, 0, 90);
  ExpectNear(rolled.GetRow(1), {0, 0, 1}, 1e-5f, "y after a quarter roll");
}

TEST(SceneTransforms, TheHostsRuleIsThePluginsToTheLastBit) {
  // A Gate placed by a script must read back its very angles, and the transcripts print every bit.
  for (float yaw : {0.0f, 12.5f, 90.0f, -137.25f, 359.9f})
    for (float pitch : {0.0f, 7.5f, -45.0f, 89.95f, -90.0f})
      for (float roll : {0.0f, 3.0f, -60.0f, 180.0f}) {
        Point3 at(1.5f, -20.25f, 300);
        EXPECT_EQ(TransformFromAngles(at, yaw, pitch, roll), skelvane::FrameFromAngles(at, roll, pitch, yaw))
            << yaw << " " << pitch << " " << roll;
      }
}

TEST(SceneTransforms, ACameraLooksAlongItsMinusZAtTheTarget) {
  Matrix3 m;
  ASSERT_TRUE(CameraLookingAt({0, -100, 50}, {0, 0, 50}, &m));
  ExpectNear(-m.GetRow(2), {0, 1, 0}, 1e-5f, "view");
  ExpectNear(m.GetRow(1), {0, 0, 1}, 1e-5f, "up");
  ExpectNear(m.GetRow(0), {1, 0, 0}, 1e-5f, "right");
  ExpectNear(m.GetTrans(), {0, -100, 50}, 1e-5f, "eye");

  // Straight down there is no level left; the camera still gets whole axes.
  ASSERT_TRUE(CameraLookingAt({0, 0, 100}, {0, 0, 0}, &m));
  ExpectNear(-m.GetRow(2), {0, 0, -1}, 1e-5f, "down");
  EXPECT_NEAR(Length(m.GetRow(0)), 1, 1e-6);
  EXPECT_NEAR(Length(m.GetRow(1)), 1, 1e-6);
  ExpectNear(CrossProd(m.GetRow(0), m.GetRow(1)), m.GetRow(2), 1e-5f, "right-handed");

  EXPECT_FALSE(CameraLookingAt({1, 2, 3}, {1, 2, 3}, &m));
}

}  // namespace
