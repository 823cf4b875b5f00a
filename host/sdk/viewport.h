// Viewports as objects see them: the construction plane under the mouse, the graphics window that draws
// and hit-tests meshes, and the node the last hit test found.
#pragma once

#include <vector>

#include "mesh.h"
#include "values.h"

class SceneNode;

// Kinds of hit region.
constexpr int HITTYPE_POINT = 1;
constexpr int HITTYPE_BOX = 2;

// Hit-test flags.
constexpr int HIT_ABORTONHIT = 0x0001;  // stop at the first hit

// A screen area to test meshes against, in pixels.
struct HitRegion {
  int type = HITTYPE_POINT;
  int crossing = 0;
  int epsilon = 0;  // half the side of the box around the point
  IPoint2 point;
};
inline void MakeHitRegion(HitRegion& region, int type, int crossing, int epsilon, const IPoint2* point) {
  region.type = type;
  region.crossing = crossing;
  region.epsilon = epsilon;
  region.point = point ? *point : IPoint2{};
}

// What a graphics window was asked to draw, kept so that tests and the host can see it.
struct DrawnMesh {
  Matrix3 transform;
  int vertexCount = 0;
  int faceCount = 0;
};

class GraphicsWindow {
 public:
  virtual ~GraphicsWindow() = default;
  // The transform from object to world space for the following draws and hit tests.
  virtual void setTransform(const Matrix3& tm) = 0;
  virtual Matrix3 getTransform() const = 0;
  // Draws all parts of the mesh.
  virtual void DrawMesh(const Mesh& mesh) = 0;
  // True when a face of the mesh lies under the region.
  virtual bool HitTestMesh(const Mesh& mesh, const HitRegion& region, bool abortOnHit) = 0;
  // What was drawn since the last ClearDrawn, in order.
  virtual const std::vector<DrawnMesh>& Drawn() const = 0;
  virtual void ClearDrawn() = 0;
};

class ViewExp {
 public:
  virtual ~ViewExp() = default;
  // The point of the construction plane under the screen point, snapped as the host's snap settings say.
  virtual Point3 SnapPoint(const IPoint2& screen, int snapFlags = 0) = 0;
  // The screen point over a world point (the inverse of SnapPoint on the plane).
  virtual IPoint2 ScreenPoint(const Point3& world) = 0;
  // The viewport's graphics window; never null.
  virtual GraphicsWindow* getGW() = 0;
  // The node found by the last hit test of a pick, or null.
  virtual SceneNode* GetClosestHit() = 0;
};

// The viewport the host is working in; never null while the host runs.
ViewExp* GetActiveViewport();
