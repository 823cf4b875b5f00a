// The host's one viewport: a construction plane at a height (the world's z = 0 at first), seen either from
// above at a fixed number of world units per pixel or through a camera of a person's view (the page's
// view and projection), a graphics window that records what it drew lately, and the closest hit of the
// last pick.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "host/sdk/viewport.h"

namespace host {

class RecordingGraphicsWindow : public GraphicsWindow {
 public:
  explicit RecordingGraphicsWindow(ViewExp& view) : view_(view) {}
  void setTransform(const Matrix3& tm) override { transform_ = tm; }
  Matrix3 getTransform() const override { return transform_; }
  void DrawMesh(const Mesh& mesh) override;
  // A face lies under the region when one of its corners is inside the region's box or the region's
  // point is inside the face, both on the screen.
  bool HitTestMesh(const Mesh& mesh, const HitRegion& region, bool abortOnHit) override;
  const std::vector<DrawnMesh>& Drawn() const override { return drawn_; }
  void ClearDrawn() override { drawn_.clear(); }

 private:
  ViewExp& view_;
  Matrix3 transform_;
  std::vector<DrawnMesh> drawn_;
};

// A camera that a view looks through: world to camera and camera to clip space, each a 4x4 matrix with
// its elements column by column (a point is a column), over a view of width x height pixels whose pixel
// (0, 0) is its top left corner.
struct ViewCamera {
  std::array<double, 16> view{};
  std::array<double, 16> projection{};
  int width = 0;
  int height = 0;
};
constexpr int kMaxViewPixels = 16384;

class Viewport : public ViewExp {
 public:
  Viewport() : gw_(*this) {}
  // Without a camera, screen pixel (x, y) is world (x * k, -y * k, h) on the plane at height h. Through a
  // camera, it is where the ray through the pixel meets the plane; a ray that never meets it (looking
  // above the horizon) gives the plane's point under the ray's start.
  Point3 SnapPoint(const IPoint2& screen, int snapFlags = 0) override;
  // Through a camera, a point behind it lies far outside the view.
  IPoint2 ScreenPoint(const Point3& world) override;
  GraphicsWindow* getGW() override { return &gw_; }
  SceneNode* GetClosestHit() override { return closestHit_; }

  void SetClosestHit(SceneNode* node) { closestHit_ = node; }
  float UnitsPerPixel() const { return unitsPerPixel_; }
  void SetUnitsPerPixel(float k) { unitsPerPixel_ = k > 0 ? k : unitsPerPixel_; }
  // False with the reason, the view unchanged, for a size out of 1 to kMaxViewPixels, a number that is
  // not finite or matrices that see nothing (their product cannot be inverted).
  bool SetCamera(const ViewCamera& camera, std::string* whyNot = nullptr);
  // Back to the view from above.
  void ClearCamera() { camera_.reset(); }
  const std::optional<ViewCamera>& Camera() const { return camera_; }
  // The construction plane's height; only a finite height is taken.
  void SetPlaneHeight(float z);
  float PlaneHeight() const { return planeHeight_; }
  // Back to a fresh view: from above, one unit per pixel, the plane at 0, no hit, nothing drawn.
  void Reset();

 private:
  RecordingGraphicsWindow gw_;
  SceneNode* closestHit_ = nullptr;
  float unitsPerPixel_ = 1.0f;
  float planeHeight_ = 0.0f;
  std::optional<ViewCamera> camera_;
  std::array<double, 16> toClip_{};    // projection times view
  std::array<double, 16> fromClip_{};  // its inverse
};

Viewport& ActiveViewport();

}  // namespace host
