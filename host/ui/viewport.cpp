/*
 * Maps between screen pixels and world points for a shared viewport, and records and hit-tests the
 * meshes drawn in it. Without a camera the mapping is a flat scale with screen y pointing down.
 * After SetCamera accepts one, ScreenPoint projects through toClip_, and SnapPoint goes back
 * through its inverse, fromClip_, to the plane at planeHeight_. The mesh hit test projects corners
 * with ScreenPoint, so it follows whichever mapping is in force; Reset returns to the flat one.
 */
#include "host/ui/viewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace host {

namespace {

// Twice the signed area of the screen triangle a, b, c.
long long Cross(const IPoint2& a, const IPoint2& b, const IPoint2& c) {
  // Widened before multiplying, as products of large pixel offsets exceed an int. The corners
  // (0,0), (4,0), (0,3) give 12.
  return static_cast<long long>(b.x - a.x) * (c.y - a.y) - static_cast<long long>(b.y - a.y) * (c.x - a.x);
}

// Mixed signs mean outside, so either winding of a face works. For (0,0), (4,0), (0,4), the point
// (1,1) gives 4, 8, 4 and is inside; (5,5) gives 20, -24, 20 and is not.
bool InsideTriangle(const IPoint2& p, const IPoint2& a, const IPoint2& b, const IPoint2& c) {
  long long d1 = Cross(a, b, p), d2 = Cross(b, c, p), d3 = Cross(c, a, p);
  bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

using Matrix4 = std::array<double, 16>;  // column by column: element (row r, column c) at [c * 4 + r]

// Applied to a column, the product acts as b first and then a, so the order of the arguments
// matters.
Matrix4 Product(const Matrix4& a, const Matrix4& b) {
  Matrix4 p{};
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      for (int k = 0; k < 4; ++k) p[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
  return p;
}

// Gauss-Jordan with the largest pivot of each column; false when a pivot is no bigger than the scale of
// the matrix allows (the matrix sees nothing).
bool Inverse(const Matrix4& m, Matrix4* inverse) {
  // The matrix on the left and the identity on the right, row by row; reducing the left half to
  // the identity turns the right half into the inverse.
  double a[4][8];
  double scale = 0;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      a[r][c] = m[c * 4 + r];
      a[r][c + 4] = r == c ? 1 : 0;
      scale = std::max(scale, std::abs(a[r][c]));
    }
  if (!(scale > 0)) return false;
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
    // The limit is relative: with a largest entry of 1000, a pivot must exceed 1e-9. The negated
    // comparison also refuses a NaN.
    if (!(std::abs(a[pivot][c]) > scale * 1e-12)) return false;
    std::swap(a[c], a[pivot]);
    // Copied, because the loop overwrites a[c][c] with 1 while the rest of the row still needs the
    // old value.
    const double d = a[c][c];
    for (double& v : a[c]) v /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0) continue;
      const double f = a[r][c];
      for (int k = 0; k < 8; ++k) a[r][k] -= f * a[c][k];
    }
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) (*inverse)[c * 4 + r] = a[r][c + 4];
  return true;
}

// The matrix times the column (x, y, z, w).
std::array<double, 4> Apply(const Matrix4& m, double x, double y, double z, double w) {
  // The result is not divided by its fourth element; callers do that where they need a point.
  std::array<double, 4> out{};
  for (int r = 0; r < 4; ++r) out[r] = m[r] * x + m[4 + r] * y + m[8 + r] * z + m[12 + r] * w;
  return out;
}

int ClampedPixel(double v) {
  constexpr double kFar = 1e8;  // well inside an int, and no product of two overflows the hit test
  return static_cast<int>(std::lround(std::clamp(v, -kFar, kFar)));
}

}  // namespace

void RecordingGraphicsWindow::DrawMesh(const Mesh& mesh) {
  // Every redraw draws again: only the latest draws are kept, so that a long run stays small.
  constexpr size_t kKept = 4096;
  // At 4096 records the oldest 2048 go at once, so the erase is not repeated on every draw.
  if (drawn_.size() >= kKept) drawn_.erase(drawn_.begin(), drawn_.begin() + kKept / 2);
  drawn_.push_back({transform_, mesh.getNumVerts(), mesh.getNumFaces()});
}

// A face is hit when a corner lies within epsilon pixels on both axes or the point falls inside
// its triangle. The corner test catches faces too small to cover the point. A negative epsilon
// counts as 0.
bool RecordingGraphicsWindow::HitTestMesh(const Mesh& mesh, const HitRegion& region, bool) {
  const int eps = std::max(region.epsilon, 0);
  auto inBox = [&](const IPoint2& p) {
    return std::abs(p.x - region.point.x) <= eps && std::abs(p.y - region.point.y) <= eps;
  };
  for (const Face& face : mesh.faces) {
    IPoint2 corner[3];
    bool known = true;
    for (int i = 0; i < 3; ++i) {
      // A face that refers to a vertex the mesh does not have is skipped whole, before the index
      // is used.
      if (face.v[i] >= mesh.verts.size()) {
        known = false;
        break;
      }
      corner[i] = view_.ScreenPoint(transform_.PointTransform(mesh.verts[face.v[i]]));
    }
    if (!known) continue;
    if (inBox(corner[0]) || inBox(corner[1]) || inBox(corner[2]) ||
        InsideTriangle(region.point, corner[0], corner[1], corner[2]))
      return true;
  }
  return false;
}

// With a camera, the pixel becomes a ray from the near to the far clip plane, cut with the
// horizontal plane. The returned z is planeHeight_ in either case.
Point3 Viewport::SnapPoint(const IPoint2& screen, int) {
  if (!camera_)
    return {static_cast<float>(screen.x) * unitsPerPixel_, -static_cast<float>(screen.y) * unitsPerPixel_,
            planeHeight_};
  // Pixels become the clip range -1 to 1: at width 800, x 0 gives -1 and x 400 gives 0. The y axis
  // is flipped because screen y grows downwards.
  const double nx = 2.0 * screen.x / camera_->width - 1;
  const double ny = 1 - 2.0 * screen.y / camera_->height;
  std::array<double, 4> nearPoint = Apply(fromClip_, nx, ny, -1, 1);
  std::array<double, 4> farPoint = Apply(fromClip_, nx, ny, 1, 1);
  for (int i = 0; i < 3; ++i) {
    // Each end has its own w after the inverse projection and must be divided by it before the two
    // can be interpolated.
    nearPoint[i] /= nearPoint[3];
    farPoint[i] /= farPoint[3];
  }
  const double dz = farPoint[2] - nearPoint[2];
  double t = 0;
  // From z 10 to z -30 with the plane at 0, t is -10 / -40 = 0.25. A plane behind the near point
  // gives 0, as does a ray almost level with the plane; t may exceed 1.
  if (std::abs(dz) > 1e-12) t = std::max(0.0, (planeHeight_ - nearPoint[2]) / dz);
  if (!std::isfinite(t)) t = 0;
  return {static_cast<float>(nearPoint[0] + t * (farPoint[0] - nearPoint[0])),
          static_cast<float>(nearPoint[1] + t * (farPoint[1] - nearPoint[1])), planeHeight_};
}

IPoint2 Viewport::ScreenPoint(const Point3& world) {
  // Undoes the flat mapping of SnapPoint, up to rounding to whole pixels.
  if (!camera_)
    return {static_cast<int>(std::lround(world.x / unitsPerPixel_)),
            static_cast<int>(std::lround(-world.y / unitsPerPixel_))};
  const std::array<double, 4> clip = Apply(toClip_, world.x, world.y, world.z, 1);
  // Dividing by a w of zero or less would give no meaningful position, so such points all get the
  // same fixed value.
  if (!(clip[3] > 1e-9)) return {ClampedPixel(-1e9), ClampedPixel(-1e9)};
  // A clip x of 0.5 at width 800 gives 1.5 / 2 * 800 = 600.
  return {ClampedPixel((clip[0] / clip[3] + 1) / 2 * camera_->width),
          ClampedPixel((1 - clip[1] / clip[3]) / 2 * camera_->height)};
}

// Every check comes before the first assignment, so a refused camera leaves the previous one and
// its matrices in force.
bool Viewport::SetCamera(const ViewCamera& camera, std::string* whyNot) {
  auto refuse = [whyNot](const char* why) {
    if (whyNot) *whyNot = why;
    return false;
  };
  if (camera.width < 1 || camera.height < 1 || camera.width > kMaxViewPixels || camera.height > kMaxViewPixels)
    return refuse("the view's size is out of range: 1 to 16384 pixels each way");
  for (const Matrix4* m : {&camera.view, &camera.projection})
    for (double v : *m)
      if (!std::isfinite(v)) return refuse("a number of the camera is not finite");
  // The view matrix acts first, then the projection.
  const Matrix4 toClip = Product(camera.projection, camera.view);
  Matrix4 fromClip;
  if (!Inverse(toClip, &fromClip)) return refuse("the camera's matrices see nothing (they cannot be inverted)");
  camera_ = camera;
  toClip_ = toClip;
  fromClip_ = fromClip;
  return true;
}

void Viewport::SetPlaneHeight(float z) {
  // A height that is not finite is ignored and the old one stays.
  if (std::isfinite(z)) planeHeight_ = z;
}

void Viewport::Reset() {
  closestHit_ = nullptr;
  unitsPerPixel_ = 1.0f;
  planeHeight_ = 0.0f;
  camera_.reset();
  gw_.ClearDrawn();
}

// Built on the first call and shared by all callers, so a camera or plane height set through it
// holds until changed or Reset.
Viewport& ActiveViewport() {
  static Viewport viewport;
  return viewport;
}

}  // namespace host

ViewExp* GetActiveViewport() { return &host::ActiveViewport(); }
