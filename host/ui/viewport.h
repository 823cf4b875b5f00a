// The host's one viewport: a top view whose construction plane is the world's z = 0, a fixed number of
// world units per pixel, a graphics window that records what it drew lately, and the closest hit of the
// last pick.
#pragma once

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

class Viewport : public ViewExp {
 public:
  Viewport() : gw_(*this) {}
  // Screen pixel (x, y) is world (x * k, -y * k, 0).
  Point3 SnapPoint(const IPoint2& screen, int snapFlags = 0) override;
  IPoint2 ScreenPoint(const Point3& world) override;
  GraphicsWindow* getGW() override { return &gw_; }
  SceneNode* GetClosestHit() override { return closestHit_; }

  void SetClosestHit(SceneNode* node) { closestHit_ = node; }
  float UnitsPerPixel() const { return unitsPerPixel_; }
  void SetUnitsPerPixel(float k) { unitsPerPixel_ = k > 0 ? k : unitsPerPixel_; }
  // Back to a fresh view: one unit per pixel, no hit, nothing drawn.
  void Reset();

 private:
  RecordingGraphicsWindow gw_;
  SceneNode* closestHit_ = nullptr;
  float unitsPerPixel_ = 1.0f;
};

Viewport& ActiveViewport();

}  // namespace host
