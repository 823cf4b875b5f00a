#include "host/render/view_setup.h"

#include <algorithm>
#include <cmath>

#include "host/core/transform_math.h"

namespace host {

bool MakeViewSetup(const Matrix3& cameraTM, float horizontalFov, int width, int height, float pixelAspect,
                   ViewSetup* view) {
  if (width <= 0 || height <= 0) return false;
  if (!(horizontalFov > 0.0f && horizontalFov < 3.13f) || !(pixelAspect > 0.0f && std::isfinite(pixelAspect)))
    return false;
  Matrix3 unscaled = cameraTM;
  unscaled.NoScale();
  // Axes that do not span space (a zero or repeated axis) give no view.
  const Point3 r0 = unscaled.GetRow(0), r1 = unscaled.GetRow(1), r2 = unscaled.GetRow(2);
  const float det = DotProd(r0, CrossProd(r1, r2));
  const float scale = std::fabs(DotProd(r0, r0) * DotProd(r1, r1) * DotProd(r2, r2));
  if (!std::isfinite(det) || scale <= 0 || std::fabs(det) <= 1e-12f * std::sqrt(scale)) return false;
  Matrix3 inverse;
  if (!Invert(unscaled, &inverse)) return false;
  view->worldToCamera = inverse;
  view->width = width;
  view->height = height;
  // The field of view spans the image's width; a pixel that is wider than tall shows more of the scene's
  // height per pixel row than per pixel column.
  view->focalX = 0.5f * static_cast<float>(width) / std::tan(0.5f * horizontalFov);
  view->focalY = view->focalX * pixelAspect;
  return true;
}

void SetAutomaticClipRange(const Box3& worldBox, ViewSetup* view) {
  float farthest = 0;
  if (!worldBox.IsEmpty()) {
    for (int i = 0; i < 8; ++i) {
      const Point3 p = view->worldToCamera.PointTransform(worldBox[i]);
      farthest = std::max(farthest, -p.z);
    }
  }
  if (!(farthest > 0) || !std::isfinite(farthest)) farthest = 1.0f;
  view->farClip = farthest * 1.001f + 1e-3f;
  view->nearClip = std::max(view->farClip * 1e-6f, 1e-4f);
}

}  // namespace host
