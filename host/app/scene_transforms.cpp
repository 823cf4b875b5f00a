#include "host/app/scene_transforms.h"

#include <cmath>

#include "plugin/trajectory/frame.h"

// Until the program loads the plug-in as a module, it reaches the plug-in by name.
using namespace skelvane;

namespace host::app {
namespace {

Point3 Unit(const Point3& v) {
  float length = Length(v);
  return length > 0 ? v * (1.0f / length) : v;
}

}  // namespace

Matrix3 TransformFromAngles(const Point3& position, float yaw, float pitch, float roll) {
  return FrameFromAngles(position, roll, pitch, yaw);
}

bool CameraLookingAt(const Point3& eye, const Point3& target, Matrix3* transform) {
  Point3 view = target - eye;
  if (Length(view) <= 1e-12f) return false;
  Point3 forward = Unit(view);
  // The camera's left, level with the ground; looking straight up or down, the world's y axis.
  Point3 side = CrossProd(Point3(0, 0, 1), forward);
  side = Length(side) > 1e-6f ? Unit(side) : Point3(0, 1, 0);
  Point3 up = Unit(CrossProd(forward, side));
  *transform = Matrix3(-side, up, -forward, eye);
  return true;
}

}  // namespace host::app
