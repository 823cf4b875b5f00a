// Transforms built from yaw, pitch and roll in degrees: the local x axis has the heading yaw and the
// elevation pitch, and the object is turned by roll about it. Built from the axes directly.
#pragma once

#include <cmath>
#include <numbers>

#include "host/sdk/values.h"

namespace testing_support {

inline Matrix3 Pose(double yaw, double pitch, double roll, Point3 position = {0, 0, 0}) {
  constexpr double rad = std::numbers::pi / 180;
  double y = yaw * rad, p = pitch * rad, r = roll * rad;
  double x[3] = {std::cos(p) * std::cos(y), std::cos(p) * std::sin(y), std::sin(p)};
  double h[3] = {-std::sin(y), std::cos(y), 0};  // horizontal, left of the heading
  double xh[3] = {x[1] * h[2] - x[2] * h[1], x[2] * h[0] - x[0] * h[2], x[0] * h[1] - x[1] * h[0]};
  double ya[3], z[3];
  for (int i = 0; i < 3; ++i) ya[i] = std::cos(r) * h[i] + std::sin(r) * xh[i];
  z[0] = x[1] * ya[2] - x[2] * ya[1];
  z[1] = x[2] * ya[0] - x[0] * ya[2];
  z[2] = x[0] * ya[1] - x[1] * ya[0];
  auto f = [](double v) { return static_cast<float>(v); };
  return Matrix3({f(x[0]), f(x[1]), f(x[2])}, {f(ya[0]), f(ya[1]), f(ya[2])}, {f(z[0]), f(z[1]), f(z[2])}, position);
}

}  // namespace testing_support
