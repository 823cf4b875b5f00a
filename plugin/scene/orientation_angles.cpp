#include "plugin/scene/orientation_angles.h"

#include <cmath>
#include <numbers>

#include "plugin/common/constants.h"

namespace skelvane {

namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};

Vec ToVec(const Point3& p) { return {p.x, p.y, p.z}; }

// A vector shorter than 1e-6 becomes zero.
Vec Normalised(Vec v) {
  double squared = v.x * v.x + v.y * v.y + v.z * v.z;
  if (squared < 1e-12) return {};
  double length = std::sqrt(squared);
  return {v.x / length, v.y / length, v.z / length};
}

Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The angle whose sine is s, placed in the half that the sign of c selects.
double Quadrant(double s, double c) {
  if (s > 0.9999) return kPi / 2;
  if (s < -0.9999) return -kPi / 2;
  double a = std::asin(s);
  if (c >= 0) return a;
  return s > 0 ? kPi - a : -kPi - a;
}

}  // namespace

void OrientationAngles(const Matrix3& tm, double* yaw, double* pitch, double* roll) {
  Vec x = ToVec(tm.GetRow(0));
  Vec y = ToVec(tm.GetRow(1));
  Vec z = ToVec(tm.GetRow(2));
  const Vec up{0, 0, 1};

  Vec xn = Normalised(x);
  *pitch = xn.z >= -0.9999 ? kPi / 2 - std::acos(std::fmin(xn.z, 1.0)) : -kPi / 2;

  // X gives its own heading as long as it has a horizontal part at all; taking the z axis any earlier
  // would add the roll to the yaw. Only a vertical X loses it, and the z axis then leans the way X came
  // from: backwards (-Z) for an X pointing up, forwards (Z) for an X pointing down.
  Vec heading{xn.x, xn.y, 0};
  if (Dot(heading, heading) <= 1e-12) {
    Vec zn = Normalised(z);
    heading = xn.z > 0 ? Vec{-zn.x, -zn.y, 0} : Vec{zn.x, zn.y, 0};
  }
  heading = Normalised(heading);
  *yaw = Quadrant(heading.y, heading.x);

  Vec h = Normalised(Cross(up, x));
  if (Dot(h, h) < 1e-12) {
    *roll = 0;
    return;
  }
  Vec b = Cross(h, y);
  *roll = Quadrant(Dot(b, x), Dot(h, y));
}

}  // namespace skelvane
