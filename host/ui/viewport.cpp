/*
 * Stands in for a 3D view with a flat mapping between world and screen that ignores depth. Drawing
 * only records mesh sizes and transforms, while hit testing projects each face through the same
 * mapping.
 */
#include "host/ui/viewport.h"

#include <algorithm>
#include <cmath>

namespace host {

namespace {

// Twice the signed area of the screen triangle a, b, c.
long long Cross(const IPoint2& a, const IPoint2& b, const IPoint2& c) {
  // Widened before multiplying, so the products of large pixel distances don't overflow int.
  return static_cast<long long>(b.x - a.x) * (c.y - a.y) - static_cast<long long>(b.y - a.y) * (c.x - a.x);
}

// Inside when the three areas don't differ in sign, so either winding works and points on an edge
// count.
bool InsideTriangle(const IPoint2& p, const IPoint2& a, const IPoint2& b, const IPoint2& c) {
  long long d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

}  // namespace

void RecordingGraphicsWindow::DrawMesh(const Mesh& mesh) {
  // Every redraw draws again: only the latest draws are kept, so that a long run stays small.
  constexpr size_t kKept = 4096;
  // Drops the older half at once: at 4096 entries 2048 go, so the shift happens once in 2048
  // draws.
  if (drawn_.size() >= kKept) drawn_.erase(drawn_.begin(), drawn_.begin() + kKept / 2);
  drawn_.push_back({transform_, mesh.getNumVerts(), mesh.getNumFaces()});
}

bool RecordingGraphicsWindow::HitTestMesh(const Mesh& mesh, const HitRegion& region, bool) {
  const int eps = std::max(region.epsilon, 0);
  auto inBox = [&](const IPoint2& p) {
    return std::abs(p.x - region.point.x) <= eps && std::abs(p.y - region.point.y) <= eps;
  };
  for (const Face& face : mesh.faces) {
    IPoint2 corner[3];
    bool known = true;
    for (int i = 0; i < 3; ++i) {
      // A face with a vertex index past the end is skipped rather than read.
      if (face.v[i] >= mesh.verts.size()) {
        known = false;
        break;
      }
      corner[i] = view_.ScreenPoint(transform_.PointTransform(mesh.verts[face.v[i]]));
    }
    if (!known) continue;
    // The corner test catches near misses within epsilon; the triangle test catches points deep
    // inside a large face.
    if (inBox(corner[0]) || inBox(corner[1]) || inBox(corner[2]) ||
        InsideTriangle(region.point, corner[0], corner[1], corner[2]))
      return true;
  }
  return false;
}

// Screen y grows downwards and world y upwards, hence the sign change. At 0.5 units per pixel,
// (10, 20) becomes (5, -10, 0), and ScreenPoint leads back to (10, 20).
Point3 Viewport::SnapPoint(const IPoint2& screen, int) {
  return {static_cast<float>(screen.x) * unitsPerPixel_, -static_cast<float>(screen.y) * unitsPerPixel_, 0.0f};
}

IPoint2 Viewport::ScreenPoint(const Point3& world) {
  return {static_cast<int>(std::lround(world.x / unitsPerPixel_)),
          static_cast<int>(std::lround(-world.y / unitsPerPixel_))};
}

void Viewport::Reset() {
  closestHit_ = nullptr;
  unitsPerPixel_ = 1.0f;
  gw_.ClearDrawn();
}

// One viewport serves the whole process, made on first use.
Viewport& ActiveViewport() {
  static Viewport viewport;
  return viewport;
}

}  // namespace host

ViewExp* GetActiveViewport() { return &host::ActiveViewport(); }
