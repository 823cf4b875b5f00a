#include "host/script/scene_transforms.h"

#include <cmath>

namespace host::app {
namespace {

constexpr double kDegreesToRadians = 0.017453292519943295;

Point3 Unit(const Point3& v) {
  float length = Length(v);
  return length > 0 ? v * (1.0f / length) : v;
}

// Unit length by division; what is shorter than 1e-6 is no direction and becomes (0, 0, 0).
Point3 Divided(const Point3& v) {
  float squared = DotProd(v, v);
  if (squared < 1e-12) return Point3();
  float length = std::sqrt(squared);
  return Point3(v.x / length, v.y / length, v.z / length);
}

// v turned about the unit axis by angle radians, right-handed.
Point3 Turned(const Point3& v, const Point3& axis, float angle) {
  float c = static_cast<float>(std::cos(double(angle)));
  float s = static_cast<float>(std::sin(double(angle)));
  return v * c + axis * ((1 - c) * DotProd(axis, v)) + CrossProd(axis, v) * s;
}

}  // namespace

Matrix3 TransformFromAngles(const Point3& position, float yaw, float pitch, float roll) {
  double r = roll * kDegreesToRadians;
  double p = pitch * kDegreesToRadians;
  double y = yaw * kDegreesToRadians;
  Point3 x = Divided(Point3(static_cast<float>(std::cos(y) * std::cos(p)),
                            static_cast<float>(std::sin(y) * std::cos(p)), static_cast<float>(std::sin(p))));
  // The local y axis starts level, to the left of the heading, and roll turns it about the x axis.
  Point3 level =
      CrossProd(Point3(0, 0, 1), Point3(static_cast<float>(std::cos(y)), static_cast<float>(std::sin(y)), 0));
  Point3 side = Divided(Turned(level, x, static_cast<float>(r)));
  Point3 up = Divided(CrossProd(x, side));
  return Matrix3(x, side, up, position);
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
