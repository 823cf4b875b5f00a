// A camera of a person's view as the page sends it: at the eye, looking at the target with +z up, a
// perspective of that field of view over width x height pixels (elements column by column).
#pragma once

#include <cmath>

#include "host/ui/viewport.h"

namespace testing_support {

inline host::ViewCamera LookingAt(Point3 eye, Point3 target, double fovDegrees, int width, int height) {
  auto unit = [](Point3 v) { return v * (1.0f / Length(v)); };
  Point3 z = unit(eye - target), x = unit(CrossProd(Point3(0, 0, 1), z)), y = CrossProd(z, x);
  host::ViewCamera camera;
  const Point3 rows[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) camera.view[c * 4 + r] = rows[r][c];
    camera.view[12 + r] = -DotProd(rows[r], eye);
  }
  camera.view[15] = 1;
  const double f = 1 / std::tan(fovDegrees * 3.14159265358979 / 360), nearest = 1, farthest = 10000;
  camera.projection[0] = f * height / width;
  camera.projection[5] = f;
  camera.projection[10] = -(farthest + nearest) / (farthest - nearest);
  camera.projection[11] = -1;
  camera.projection[14] = -2 * farthest * nearest / (farthest - nearest);
  camera.width = width;
  camera.height = height;
  return camera;
}

}  // namespace testing_support
