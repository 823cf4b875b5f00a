// The viewport seen through a person's camera: screen points to the construction plane and back.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "host/ui/viewport.h"
#include "tests/support/view_camera.h"

namespace {

using host::ViewCamera;
using testing_support::LookingAt;

class ViewportCamera : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(view.SetCamera(LookingAt({0, -400, 300}, {0, 0, 0}, 50, 800, 600))); }
  host::Viewport view;
};

TEST_F(ViewportCamera, APointOfThePlaneComesBackFromItsPixelOnTheGroundAndOnARaisedPlane) {
  EXPECT_EQ(view.ScreenPoint({0, 0, 0}).x, 400);
  EXPECT_EQ(view.ScreenPoint({0, 0, 0}).y, 300);
  for (float height : {0.0f, 40.0f, -25.0f}) {
    view.SetPlaneHeight(height);
    for (Point3 p : {Point3(0, 0, 0), Point3(100, 50, 0), Point3(-220, 150, 0), Point3(30, -200, 0)}) {
      p.z = height;
      const Point3 back = view.SnapPoint(view.ScreenPoint(p));
      // A pixel spans about a world unit at this distance.
      EXPECT_NEAR(back.x, p.x, 1.5) << height;
      EXPECT_NEAR(back.y, p.y, 1.5) << height;
      EXPECT_EQ(back.z, height);
    }
  }
}

TEST_F(ViewportCamera, TheSkyAndWhatLiesBehindTheCameraStayOutOfTheWay) {
  // Low over the ground, the top of the view looks above the horizon: the point under the eye.
  ASSERT_TRUE(view.SetCamera(LookingAt({0, -400, 50}, {0, 0, 0}, 50, 800, 600)));
  const Point3 sky = view.SnapPoint({400, 0});
  EXPECT_NEAR(sky.x, 0, 1.5);
  EXPECT_NEAR(sky.y, -400, 1.5);
  EXPECT_EQ(sky.z, 0);
  const IPoint2 behind = view.ScreenPoint({0, -800, 500});
  EXPECT_LT(behind.x, -1000000);
  EXPECT_LT(behind.y, -1000000);
}

TEST_F(ViewportCamera, ACameraThatCannotBeSeenThroughIsRefusedAndTheViewStays) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    ViewCamera camera;
    const char* why;
  };
  ViewCamera narrow = LookingAt({0, -400, 300}, {0, 0, 0}, 50, 0, 600);
  ViewCamera huge = LookingAt({0, -400, 300}, {0, 0, 0}, 50, 800, host::kMaxViewPixels + 1);
  ViewCamera notANumber = LookingAt({0, -400, 300}, {0, 0, 0}, 50, 800, 600);
  notANumber.projection[5] = nan;
  ViewCamera flat = LookingAt({0, -400, 300}, {0, 0, 0}, 50, 800, 600);
  flat.view = {};
  const Case cases[] = {
      {"no width", narrow, "the view's size is out of range: 1 to 16384 pixels each way"},
      {"too tall", huge, "the view's size is out of range: 1 to 16384 pixels each way"},
      {"not a number", notANumber, "a number of the camera is not finite"},
      {"singular", flat, "the camera's matrices see nothing (they cannot be inverted)"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_FALSE(view.SetCamera(c.camera, &why)) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
    EXPECT_EQ(view.ScreenPoint({0, 0, 0}).x, 400) << c.what;
  }
}

TEST_F(ViewportCamera, WithoutACameraAPixelIsUnitsOfThePlaneFromAbove) {
  view.SetPlaneHeight(12);
  view.ClearCamera();
  view.SetUnitsPerPixel(2);
  const Point3 p = view.SnapPoint({10, 20});
  EXPECT_EQ(p.x, 20);
  EXPECT_EQ(p.y, -40);
  EXPECT_EQ(p.z, 12);
  view.SetPlaneHeight(std::numeric_limits<float>::infinity());
  EXPECT_EQ(view.PlaneHeight(), 12);
  view.Reset();
  EXPECT_FALSE(view.Camera());
  EXPECT_EQ(view.PlaneHeight(), 0);
}

}  // namespace
