#include "host/render/view_clipping.h"

#include <cmath>
#include <utility>

#include "host/render/triangle_raster.h"

namespace host {

float PlaneValue(const ViewSetup& view, unsigned plane, const Point3& p) {
  const float depth = -p.z;
  const float halfW = 0.5f * static_cast<float>(view.width);
  const float halfH = 0.5f * static_cast<float>(view.height);
  switch (plane) {
    case kClipNear:
      return depth - view.nearClip;
    case kClipFar:
      return view.farClip - depth;
    case kClipLeft:
      return view.focalX * p.x + halfW * depth;
    case kClipRight:
      return halfW * depth - view.focalX * p.x;
    case kClipTop:
      return halfH * depth - view.focalY * p.y;
    case kClipBottom:
      return view.focalY * p.y + halfH * depth;
    case kClipGuardLeft:
      return view.focalX * p.x + (halfW + kGuardBand) * depth;
    case kClipGuardRight:
      return (halfW + kGuardBand) * depth - view.focalX * p.x;
    case kClipGuardTop:
      return (halfH + kGuardBand) * depth - view.focalY * p.y;
    default:
      return view.focalY * p.y + (halfH + kGuardBand) * depth;  // bottom of the guard band
  }
}

unsigned ClipCode(const ViewSetup& view, const Point3& p) {
  constexpr float kLimit = 1e18f;
  if (!(std::fabs(p.x) < kLimit && std::fabs(p.y) < kLimit && std::fabs(p.z) < kLimit)) return kClipInvalid;
  unsigned code = 0;
  for (unsigned plane = 1; plane <= kClipGuardBottom; plane <<= 1)
    if ((plane & (kClipAllPlanes | kClipGuardPlanes)) && PlaneValue(view, plane, p) < 0) code |= plane;
  return code;
}

int ClipPolygon(const ViewSetup& view, unsigned planeMask, Point3* polygon, int count, Point3* scratch) {
  Point3* in = polygon;
  Point3* out = scratch;
  for (unsigned plane = 1; plane <= kClipGuardBottom && count > 0; plane <<= 1) {
    if (!(planeMask & plane & (kClipAllPlanes | kClipGuardPlanes))) continue;
    int written = 0;
    for (int i = 0; i < count; ++i) {
      const Point3& a = in[i];
      const Point3& b = in[(i + 1) % count];
      const float va = PlaneValue(view, plane, a);
      const float vb = PlaneValue(view, plane, b);
      // A convex polygon gains at most one vertex per plane; the bound only matters for polygons that
      // rounding has made slightly non-convex.
      if (va >= 0 && written < kMaxClippedVertices) out[written++] = a;
      // The crossing is found from the inside end, so that the two triangles sharing the edge, which run
      // it in opposite directions, get the very same point and no crack opens between them.
      if ((va >= 0) != (vb >= 0) && written < kMaxClippedVertices)
        out[written++] = va >= 0 ? a + (b - a) * (va / (va - vb)) : b + (a - b) * (vb / (vb - va));
    }
    count = written;
    std::swap(in, out);
  }
  if (in != polygon)
    for (int i = 0; i < count; ++i) polygon[i] = in[i];
  return count;
}

}  // namespace host
