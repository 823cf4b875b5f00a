/*
 * Fills a mesh from constant vertex and face tables, either the marker or a cube. Both builders
 * set the vertices and then pass their face table to SetFaces, which takes the face count from the
 * table itself. Faces refer to vertices by index, so reordering a vertex table means renumbering
 * its faces.
 */
#include "plugin/objects/marker_mesh.h"

namespace skelvane {

namespace {

struct MeshFace {
  int a, b, c;
  // 1 shows the edge and 0 hides it. The cube's first two faces both hide edge 0-2, so their
  // square shows no diagonal.
  int ab, bc, ca;  // edge visibility
};

// The body runs from x = 0 to about 1. Vertices 12 and 13 are the middles of its two end caps, and
// 14 to 17 form a separate tetrahedron on top.
constexpr Point3 kMarkerVertices[kMarkerVertexCount] = {
    {0.96552f, -0.061699f, -0.119412f},
    {1.002429f, -0.076811f, -0.19695f},
    {1.002429f, 0.07681f, -0.19695f},
    {0.965521f, 0.061699f, -0.119412f},
    {0.501215f, -0.159661f, 0.165314f},
    {0.501215f, -0.186712f, -0.19695f},
    {0.501215f, 0.186712f, -0.19695f},
    {0.501215f, 0.159661f, 0.165314f},
    {0.0f, -0.185625f, 0.19695f},
    {0.0f, -0.19695f, -0.19695f},
    {0.0f, 0.19695f, -0.19695f},
    {0.0f, 0.185625f, 0.19695f},
    {0.0f, 0.0f, 0.0f},
    {0.987258f, 0.0f, -0.154276f},
    {0.444467f, 0.083269f, 0.346472f},
    {0.420184f, 0.013756f, 0.170431f},
    {0.501214f, 0.082781f, 0.165314f},
    {0.420185f, 0.153272f, 0.170431f},
};

constexpr MeshFace kMarkerFaces[kMarkerFaceCount] = {
    {0, 5, 1, 0, 1, 1},    {0, 4, 5, 1, 1, 0},    {1, 6, 2, 0, 1, 1},    {1, 5, 6, 1, 1, 0},   {2, 7, 3, 0, 1, 1},
    {2, 6, 7, 1, 1, 0},    {3, 4, 0, 0, 1, 1},    {3, 7, 4, 1, 1, 0},    {4, 9, 5, 0, 1, 1},   {4, 8, 9, 1, 1, 0},
    {5, 10, 6, 0, 1, 1},   {5, 9, 10, 1, 1, 0},   {6, 11, 7, 0, 1, 1},   {6, 10, 11, 1, 1, 0}, {7, 8, 4, 0, 1, 1},
    {7, 11, 8, 1, 1, 0},   {1, 13, 0, 0, 0, 1},   {2, 13, 1, 0, 0, 1},   {3, 13, 2, 0, 0, 1},  {0, 13, 3, 0, 0, 1},
    {8, 12, 9, 0, 0, 1},   {9, 12, 10, 0, 0, 1},  {10, 12, 11, 0, 0, 1}, {11, 12, 8, 0, 0, 1}, {14, 15, 16, 1, 1, 1},
    {14, 16, 17, 1, 1, 1}, {14, 17, 15, 1, 1, 1}, {15, 17, 16, 1, 1, 1},
};

constexpr Point3 kCubeVertices[kCubeVertexCount] = {
    {-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f},
    {-0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f},
};

constexpr MeshFace kCubeFaces[kCubeFaceCount] = {
    {0, 1, 2, 1, 1, 0}, {0, 2, 3, 0, 1, 1}, {1, 5, 6, 1, 1, 0}, {1, 6, 2, 0, 1, 1},
    {3, 2, 6, 1, 1, 0}, {3, 6, 7, 0, 0, 1}, {0, 4, 5, 1, 1, 0}, {0, 5, 1, 0, 1, 1},
    {0, 3, 7, 1, 1, 0}, {0, 7, 4, 0, 1, 1}, {4, 7, 6, 1, 1, 0}, {4, 6, 5, 0, 0, 1},
};

template <int N>
void SetFaces(Mesh& mesh, const MeshFace (&faces)[N]) {
  mesh.setNumFaces(N);
  for (int i = 0; i < N; ++i) {
    Face& face = mesh.faces[i];
    face.setVerts(faces[i].a, faces[i].b, faces[i].c);
    // Group 0 means no smoothing, so the faces look flat.
    face.setSmGroup(0);
    face.setEdgeVisFlags(faces[i].ab, faces[i].bc, faces[i].ca);
  }
}

}  // namespace

void BuildMarkerMesh(Mesh& mesh, float size, float lengthFactor) {
  mesh.setNumVerts(kMarkerVertexCount);
  for (int i = 0; i < kMarkerVertexCount; ++i) {
    const Point3& v = kMarkerVertices[i];
    // With size 10 and lengthFactor 0.66, an x of 1.002429 becomes about 6.62, while a y of
    // 0.19695 becomes about 1.97.
    mesh.setVert(i, {v.x * size * lengthFactor, v.y * size, v.z * size});
  }
  SetFaces(mesh, kMarkerFaces);
  mesh.InvalidateGeomCache();
}

// The geometry cache is left to the caller; RecomputeRail invalidates it afterwards.
void BuildPlaceholderCube(Mesh& mesh, float size) {
  mesh.setNumVerts(kCubeVertexCount);
  for (int i = 0; i < kCubeVertexCount; ++i) mesh.setVert(i, kCubeVertices[i] * size);
  SetFaces(mesh, kCubeFaces);
}

}  // namespace skelvane
