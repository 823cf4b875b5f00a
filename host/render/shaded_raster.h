// Draws frames in the shaded look, and in the flat look when it is anti-aliased or has a sky or fog:
// - textures sampled perspective-correct from their mipmaps (the level nearest the texel's footprint),
//   filtered bilinearly and repeated outside 0..1, multiplied by the base colour;
// - smooth shading per vertex where a mesh has normals (Lambert plus ambient under the render's light,
//   the formula of flat shading), perspective-correct between the vertices; other meshes, the plug-in's
//   objects among them, keep one shade per face;
// - 1, 4 or 8 coverage samples per pixel, each with its own depth, one shade per pixel (at its centre),
//   the samples averaged into the pixel;
// - a sky behind everything, from the horizon colour at and below the horizon to the zenith colour
//   straight up, and fog by view depth fading into it.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "host/render/frame_image.h"
#include "host/render/render_look.h"
#include "host/render/scene_capture.h"
#include "host/render/view_setup.h"

namespace host {

class ShadedRasterizer {
 public:
  // The rows [top, bottom) of the frame into image, which has the view's size; the other rows are left.
  void Draw(const FrameScene& frame, const ViewSetup& view, const ResolvedLook& look, PixelColor background, int top,
            int bottom, FrameImage* image);

  // The colour behind everything at pixel (x, y): the background, or the sky's.
  static PixelColor SkyAt(const ViewSetup& view, const ResolvedLook& look, PixelColor background, int x, int y);

 private:
  struct ClipVertex {
    float x, y, z;  // camera space
    float light;    // 0 to 1
    float u, v;
  };
  struct Face;
  // An item placed in the view, with what its surface gives.
  struct Placed {
    const RenderItem* item;
    const ClusteredMesh* mesh;
    Matrix3 toCamera;
    Point3 cofactor[3];  // take the mesh's normals into the world
    const MeshSurface* surface;
    bool smooth, textured;
  };
  struct VisibleCluster {
    float nearest;
    uint32_t placed, cluster;
  };

  void PlaceItem(const RenderItem& item);
  void DrawCluster(const Placed& placed, const MeshCluster& cluster);
  void DrawPolygon(const ClipVertex* corners, int count, const Face& face);
  void DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const Face& face);

  ViewSetup view_;
  ResolvedLook look_;
  int top_ = 0, bottom_ = 0;
  FrameImage* image_ = nullptr;
  // Per sample of the band's pixels, samples of a pixel side by side: with one sample, the image's own.
  PixelColor* colour_ = nullptr;
  float* depth_ = nullptr;
  std::vector<PixelColor> sampleColour_, sky_;
  std::vector<float> sampleDepth_;
  std::vector<ClipVertex> vertices_;  // of the cluster being drawn
  std::vector<Placed> placed_;
  std::vector<VisibleCluster> visible_;
  std::deque<ClusteredMesh> prepared_;  // for items captured without their prepared mesh
};

}  // namespace host
