// Draws triangle meshes into a frame: clipping to the view volume, a depth buffer and flat shading of one
// colour per mesh under a fixed light.
#pragma once

#include <vector>

#include "host/render/frame_image.h"
#include "host/render/view_setup.h"
#include "host/sdk/mesh.h"

namespace host {

// The light comes from above and a little from the side of the world (+Z is up).
extern const Point3 kWorldLightDirection;

// Shading of a face lit at the cosine between its normal and the light; both sides of a face are lit alike,
// since meshes do not agree on their winding.
PixelColor ShadeFlat(WireColor colour, float cosine);

class Rasterizer {
 public:
  // Clears the target to the background; the view's size must be the target's.
  void Begin(FrameImage* target, const ViewSetup& view, PixelColor background);
  // The mesh's points are placed in the world by objectTM. Faces with indices outside the mesh are skipped.
  void DrawMesh(const Mesh& mesh, const Matrix3& objectTM, WireColor colour);

 private:
  struct ScreenPoint {
    float x, y;  // pixels, origin at the top left corner of the image
    float inverseDepth;
  };
  ScreenPoint Project(const Point3& p) const;
  void DrawTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, PixelColor colour);

  FrameImage* target_ = nullptr;
  ViewSetup view_;
  Point3 light_;  // in camera space
  std::vector<Point3> cameraPoints_;
  std::vector<unsigned> clipCodes_;
  std::vector<ScreenPoint> screenPoints_;
};

}  // namespace host
