// Draws triangle meshes into a frame: clipping to the view volume, a depth buffer and flat shading of one
// colour per mesh under a fixed light.
#pragma once

#include <cstdint>
#include <vector>

#include "host/render/frame_image.h"
#include "host/render/mesh_clusters.h"
#include "host/render/triangle_raster.h"
#include "host/render/view_setup.h"
#include "host/sdk/mesh.h"

namespace host {

// The light comes from above and a little from the side of the world (+Z is up).
extern const Point3 kWorldLightDirection;

// Shading of a face lit at the cosine between its normal and the light; both sides of a face are lit alike,
// since meshes do not agree on their winding.
PixelColor ShadeFlat(WireColor colour, float cosine);

// A shaded channel (0 to 255) to the nearest step, halves up, in float alone: value - whole is exact for
// values >= 0, so this gives what adding a half in double and truncating gives.
inline unsigned RoundShade(float value) {
  const int32_t whole = static_cast<int32_t>(value);
  return static_cast<unsigned>(whole + (value - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// The screen box (in pixels) that a cluster's box placed in camera space by toCamera could cover, and the
// reciprocal depth of its nearest point, a little nearer than it; false for a box that reaches the near
// plane or is not finite.
struct ClusterScreenBox {
  float left = 0, right = 0, top = 0, bottom = 0;
  float nearest = 0;
};
bool ClusterOnScreen(const Matrix3& toCamera, const MeshCluster& cluster, const ViewSetup& view, ClusterScreenBox* box);

struct MeshDraw {
  const ClusteredMesh* mesh = nullptr;
  Matrix3 objectTM;  // places the mesh in the world
  WireColor colour = 0;
  // The shade of each face of the mesh as ShadeMeshFaces gives it for this transform and colour; null:
  // the faces are shaded as they are drawn.
  const PixelColor* shades = nullptr;
};

// The shades of the mesh's faces placed by objectTM in colour, which do not change while the mesh, its
// transform and colour stay (the light does not move); false, with none, for a transform that changes
// angles, whose faces are shaded as they are drawn.
bool ShadeMeshFaces(const ClusteredMesh& mesh, const Matrix3& objectTM, WireColor colour,
                    std::vector<PixelColor>* shades);

class Rasterizer {
 public:
  // Clears the target to the background; the view's size must be the target's.
  void Begin(FrameImage* target, const ViewSetup& view, PixelColor background);
  // The same for the rows [top, bottom) alone (top a multiple of kBlockSize): rasterizers that share a
  // frame each draw their own rows.
  void Begin(FrameImage* target, const ViewSetup& view, PixelColor background, int top, int bottom);
  // The mesh's points are placed in the world by objectTM. Faces with indices outside the mesh are skipped.
  void DrawMesh(const Mesh& mesh, const Matrix3& objectTM, WireColor colour);
  // Several meshes at once, their clusters nearest first, so that the hidden ones cost little.
  void DrawMeshes(const MeshDraw* draws, size_t count);

 private:
  // How a mesh's face normals turn into the cosine of the light.
  struct Placed {
    Matrix3 toCamera;
    Point3 light;      // in the mesh's space, when its transform keeps angles
    bool keepsAngles;  // else normals go through the cofactors of its transform
    Point3 cofactor[3];
  };
  struct VisibleCluster {
    float nearest;  // the least depth of its box
    uint32_t draw, cluster;
    bool needsCodes;  // not wholly inside the view volume
  };

  void DrawCluster(const MeshDraw& draw, const Placed& placed, const VisibleCluster& visible);
  bool ClusterHidden(const Placed& placed, const MeshCluster& cluster) const;
  float Cosine(const Placed& placed, const Point3& normal) const;
  RasterVertex Project(const Point3& p) const;

  FrameImage* image_ = nullptr;
  ViewSetup view_;
  RasterTarget target_;
  std::vector<Placed> placed_;
  std::vector<VisibleCluster> visible_;
  // Per vertex of the cluster being drawn.
  std::vector<float> cameraX_, cameraY_, cameraZ_;
  std::vector<int32_t> screenX_, screenY_;
  std::vector<float> inverseDepth_;
  std::vector<uint32_t> codes_;
  std::vector<PixelColor> shades_;  // per face of the cluster being drawn
  std::vector<uint32_t> keys_;      // per vertex: its place among the pixel centres
  std::vector<uint64_t> marks_;     // a bit per face: whether it can draw something
};

}  // namespace host
