// Draws frames in the shaded look, and in the flat look when it is anti-aliased or has a sky or fog:
// - textures sampled perspective-correct from their mipmaps (the level nearest the texel's footprint),
//   filtered bilinearly and repeated outside 0..1, multiplied by the base colour;
// - smooth shading per vertex where a mesh has normals (Lambert plus ambient under the render's light,
//   the formula of flat shading), perspective-correct between the vertices; other meshes, the plug-in's
//   objects among them, keep one shade per face;
// - 1, 4 or 8 coverage samples per pixel, each with its own depth, one shade per pixel (at its centre),
//   the samples averaged into the pixel; eight pixels of a row at a time in vector lanes, and a pixel
//   whose samples all hold one colour keeps it once;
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

struct ShadedFace;
struct SampleTarget;
struct ShadeRecord;
struct TextureLevels;
struct ClipPlane;

class ShadedRasterizer {
 public:
  // The triangles a band keeps to shade once all are drawn (where they show); those past them are shaded
  // as they are drawn. The images are the same.
  static constexpr uint32_t kMostRecords = 1u << 19;
  explicit ShadedRasterizer(uint32_t mostRecords = kMostRecords);
  ~ShadedRasterizer();
  ShadedRasterizer(const ShadedRasterizer&) = delete;
  ShadedRasterizer& operator=(const ShadedRasterizer&) = delete;

  // The rows [top, bottom) of the frame into image, which has the view's size; the other rows are left.
  void Draw(const FrameScene& frame, const ViewSetup& view, const ResolvedLook& look, PixelColor background, int top,
            int bottom, FrameImage* image);

  // The colour behind everything at pixel (x, y): the background, or the sky's.
  static PixelColor SkyAt(const ViewSetup& view, const ResolvedLook& look, PixelColor background, int x, int y);

  // The vertices of the cluster being drawn, in whole groups of eight: in camera space (the mesh's
  // positions before), lit and with texture coordinates (the normals before); the planes each lies
  // outside of; and, inside all, projected.
  struct VertexLanes {
    std::vector<float> x, y, z, light, nx, ny, nz, u, v, sx, sy, w, lw, uw, vw;
    std::vector<int32_t> px, py;
    std::vector<uint32_t> codes;
  };

 private:
  struct ClipVertex {
    float x, y, z;  // camera space
    float light;    // 0 to 1
    float u, v;
  };
  // Projected onto the subpixel grid, with the reciprocal depth and the attributes over depth.
  struct ScreenVertex {
    int64_t x, y;
    float sx, sy;  // x and y in pixels
    float w, lw, uw, vw;
  };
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
  bool ClusterHidden(const Placed& placed, const MeshCluster& cluster);
  // True when every sample of the pixels from (x0, y0) to (x1, y1) holds something nearer than inverseDepth.
  bool Hidden(int x0, int y0, int x1, int y1, float inverseDepth);
  void DrawCluster(const Placed& placed, const MeshCluster& cluster);
  void DrawPolygon(const ClipVertex* corners, int count, const ShadedFace& face);
  void DrawTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, const ShadedFace& face);
  ScreenVertex Project(const ClipVertex& v) const;
  void ClipPlanes(ClipPlane planes[8]) const;
  SampleTarget Target();

  uint32_t mostRecords_;
  ViewSetup view_;
  ResolvedLook look_;
  int top_ = 0, bottom_ = 0;
  FrameImage* image_ = nullptr;
  int stride_ = 0;  // the width rounded up to whole groups of lanes
  // Per pixel of the band (rows of stride_), what all its samples hold, or kSplit and what each holds in
  // sampleColour_: the number of a triangle's record, or a colour.
  std::vector<uint32_t> colour_, sampleColour_;
  std::vector<PixelColor> sky_;
  std::vector<ShadeRecord> records_;
  std::vector<TextureLevels> levels_;  // per placed item
  std::vector<float> depth_;
  // Per block of 8 x 8 pixels from the band's top: the least depth of its samples, and whether a triangle
  // has drawn into it since that was found.
  int blocksAcross_ = 0;
  std::vector<float> blockLeast_;
  std::vector<uint8_t> blockDrawn_;
  std::vector<uint32_t> blockVisit_;
  uint32_t visits_ = 0;
  VertexLanes stage_;
  std::vector<Placed> placed_;
  std::vector<VisibleCluster> visible_;
  std::deque<ClusteredMesh> prepared_;  // for items captured without their prepared mesh
};

}  // namespace host
