// The six planes of the view volume in camera space and clipping of convex polygons against them.
#pragma once

#include "host/render/view_setup.h"

namespace host {

enum ClipPlane : unsigned {
  kClipNear = 1u << 0,
  kClipFar = 1u << 1,
  kClipLeft = 1u << 2,
  kClipRight = 1u << 3,
  kClipTop = 1u << 4,
  kClipBottom = 1u << 5,
  kClipAllPlanes = (1u << 6) - 1,
  // Not a plane: the point cannot be drawn at all (not finite, or too far out to compute with).
  kClipInvalid = 1u << 7,
};

// The planes the camera-space point lies outside of.
unsigned ClipCode(const ViewSetup& view, const Point3& p);

// The largest polygon a triangle becomes after clipping against all six planes.
constexpr int kMaxClippedVertices = 9;

// Clips the convex polygon (camera space, count vertices) against the planes in planeMask; the result
// replaces it. Returns the new vertex count (0 when nothing is left). Both arrays hold
// kMaxClippedVertices points.
int ClipPolygon(const ViewSetup& view, unsigned planeMask, Point3* polygon, int count, Point3* scratch);

}  // namespace host
