/*
 * Builds a closed eight-sided drum from two constant tables, one of corners and one of triangles.
 * The corners are scaled and moved onto the caller's axes; the triangles refer to them by index,
 * so neither table can be reordered alone.
 */
#include "plugin/objects/vista_drum_mesh.h"

namespace skelvane {

namespace {

// Three corner indexes, then a flag for each edge between them: 1 draws the edge, 0 hides it.
struct DrumFace {
  int a, b, c;
  int ab, bc, ca;
};

// 0.5 times the cosine of 45 degrees, which puts the diagonal corners on the same circle as those
// on the axes.
constexpr float kDiagonal = 0.353553f;

// Vertex 0 is the bottom centre, 1 to 8 the bottom ring, 9 to 16 the top ring and 17 the top
// centre. Each top corner is its bottom corner plus 8.
constexpr Point3 kDrumVertices[kDrumVertexCount] = {
    {0, 0, -0.5f},
    {0.5f, 0, -0.5f},
    {kDiagonal, kDiagonal, -0.5f},
    {0, 0.5f, -0.5f},
    {-kDiagonal, kDiagonal, -0.5f},
    {-0.5f, 0, -0.5f},
    {-kDiagonal, -kDiagonal, -0.5f},
    {0, -0.5f, -0.5f},
    {kDiagonal, -kDiagonal, -0.5f},
    {0.5f, 0, 0.5f},
    {kDiagonal, kDiagonal, 0.5f},
    {0, 0.5f, 0.5f},
    {-kDiagonal, kDiagonal, 0.5f},
    {-0.5f, 0, 0.5f},
    {-kDiagonal, -kDiagonal, 0.5f},
    {0, -0.5f, 0.5f},
    {kDiagonal, -kDiagonal, 0.5f},
    {0, 0, 0.5f},
};

// Eight triangles for the bottom, sixteen for the sides, eight for the top. Corners run
// counter-clockwise seen from outside, in the table's own axes. The hidden edges are the spokes of
// the caps and the diagonals of the sides.
constexpr DrumFace kDrumFaces[kDrumFaceCount] = {
    {0, 2, 1, 0, 1, 0},    {0, 3, 2, 0, 1, 0},    {0, 4, 3, 0, 1, 0},    {0, 5, 4, 0, 1, 0},    {0, 6, 5, 0, 1, 0},
    {0, 7, 6, 0, 1, 0},    {0, 8, 7, 0, 1, 0},    {0, 1, 8, 0, 1, 0},    {1, 10, 9, 0, 1, 1},   {1, 2, 10, 1, 1, 0},
    {2, 11, 10, 0, 1, 1},  {2, 3, 11, 1, 1, 0},   {3, 12, 11, 0, 1, 1},  {3, 4, 12, 1, 1, 0},   {4, 13, 12, 0, 1, 1},
    {4, 5, 13, 1, 1, 0},   {5, 14, 13, 0, 1, 1},  {5, 6, 14, 1, 1, 0},   {6, 15, 14, 0, 1, 1},  {6, 7, 15, 1, 1, 0},
    {7, 16, 15, 0, 1, 1},  {7, 8, 16, 1, 1, 0},   {8, 9, 16, 0, 1, 1},   {8, 1, 9, 1, 1, 0},    {17, 9, 10, 0, 1, 0},
    {17, 10, 11, 0, 1, 0}, {17, 11, 12, 0, 1, 0}, {17, 12, 13, 0, 1, 0}, {17, 13, 14, 0, 1, 0}, {17, 14, 15, 0, 1, 0},
    {17, 15, 16, 0, 1, 0}, {17, 16, 9, 0, 1, 0},
};

}  // namespace

void BuildVistaDrumMesh(Mesh& mesh, float diameter, float height, const Point3& origin, const Point3& forward,
                        const Point3& side, const Point3& up) {
  mesh.setNumVerts(kDrumVertexCount);
  for (int i = 0; i < kDrumVertexCount; ++i) {
    const Point3& v = kDrumVertices[i];
    // The table spans -0.5 to 0.5, so origin becomes the drum's centre: with diameter 4 and height
    // 2, vertex 1 lands at 2 along forward and -1 along up.
    float x = v.x * diameter, y = v.y * diameter, z = v.z * height;
    mesh.setVert(i, origin + forward * x + side * y + up * z);
  }
  mesh.setNumFaces(kDrumFaceCount);
  for (int i = 0; i < kDrumFaceCount; ++i) {
    const DrumFace& f = kDrumFaces[i];
    mesh.faces[i].setVerts(f.a, f.b, f.c);
    mesh.faces[i].setSmGroup(0);
    mesh.faces[i].setEdgeVisFlags(f.ab, f.bc, f.ca);
  }
}

}  // namespace skelvane
