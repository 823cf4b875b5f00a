// How the renderer looks at the world: the camera's inverse transform, the projection onto the image
// and the clip range.
#pragma once

#include "host/sdk/values.h"

namespace host {

struct ViewSetup {
  Matrix3 worldToCamera;  // the camera looks along its local -Z, +Y up, +X right
  int width = 0;
  int height = 0;
  float focalX = 0;  // pixels per unit of x / depth
  float focalY = 0;  // pixels per unit of y / depth
  float nearClip = 0;
  float farClip = 0;
};

// From the camera node's transform, its horizontal field of view and the pixel aspect (pixel width over
// pixel height). Scale in the camera's transform is ignored. False when the transform or the values are
// degenerate.
bool MakeViewSetup(const Matrix3& cameraTM, float horizontalFov, int width, int height, float pixelAspect,
                   ViewSetup* view);

// Clip planes that hold everything inside the world box: the far plane just behind its farthest corner, the
// near plane a small fraction of that. Depth is kept as its reciprocal, so a near plane this close costs no
// precision.
void SetAutomaticClipRange(const Box3& worldBox, ViewSetup* view);

}  // namespace host
