// Vector operations of the trajectory engine, on the sdk's Point3 (DotProd, CrossProd and Length come
// from there).
#pragma once

#include "host/sdk/values.h"

namespace skelvane {

inline float SquaredLength(const Point3& v) { return DotProd(v, v); }
inline float Distance(const Point3& a, const Point3& b) { return Length(b - a); }
inline Point3 Scale(const Point3& v, float s) { return v * s; }
// a + s * b
inline Point3 AddScaled(const Point3& a, float s, const Point3& b) { return a + b * s; }
// sa * a + sb * b
inline Point3 Combine(float sa, const Point3& a, float sb, const Point3& b) { return a * sa + b * sb; }

// Makes v unit length and returns its former length; a vector whose squared length is below 1e-12
// counts as no direction at all and becomes (0, 0, 0), returning 0.
inline float Normalize(Point3& v) {
  float squared = SquaredLength(v);
  if (squared < 1e-12) {
    v = Point3();
    return 0.0f;
  }
  float length = std::sqrt(squared);
  v = Point3(v.x / length, v.y / length, v.z / length);
  return length;
}

inline Point3 Normalized(Point3 v) {
  Normalize(v);
  return v;
}

}  // namespace skelvane
