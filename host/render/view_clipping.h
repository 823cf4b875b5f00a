// The six planes of the view volume in camera space, the four sides of the guard band around it, and
// clipping of convex polygons against them.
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
  // The sides of the image moved out by the guard band (see triangle_raster.h).
  kClipGuardLeft = 1u << 8,
  kClipGuardRight = 1u << 9,
  kClipGuardTop = 1u << 10,
  kClipGuardBottom = 1u << 11,
  kClipGuardPlanes = kClipGuardLeft | kClipGuardRight | kClipGuardTop | kClipGuardBottom,
};

// The value of a plane at a camera-space point: >= 0 inside the plane's half-space, and linear in the
// point, so that interpolating it along an edge finds the crossing exactly.
float PlaneValue(const ViewSetup& view, unsigned plane, const Point3& p);

// The planes (view volume and guard band) the camera-space point lies outside of.
unsigned ClipCode(const ViewSetup& view, const Point3& p);

// The largest polygon a triangle becomes after clipping against six planes.
constexpr int kMaxClippedVertices = 9;

// Clips the convex polygon (camera space, count vertices) against the planes in planeMask; the result
// replaces it. Returns the new vertex count (0 when nothing is left). Both arrays hold
// kMaxClippedVertices points.
int ClipPolygon(const ViewSetup& view, unsigned planeMask, Point3* polygon, int count, Point3* scratch);

}  // namespace host
