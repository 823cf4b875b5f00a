// Triangle meshes as objects build and the host draws them.
#pragma once

#include <cstdint>
#include <vector>

#include "values.h"

// Holds a triangle mesh as separate lists of vertices, faces, texture vertices and texture faces.
// A builder sets the counts first, then fills entries by index; nothing here keeps the lists in
// step.
struct Face {
  uint32_t v[3] = {0, 0, 0};
  uint32_t smGroup = 0;
  uint8_t edgeVis[3] = {1, 1, 1};
  void setVerts(uint32_t a, uint32_t b, uint32_t c) {
    v[0] = a;
    v[1] = b;
    v[2] = c;
  }
  void setSmGroup(uint32_t g) { smGroup = g; }
  // Visibility of the edges a-b, b-c and c-a.
  void setEdgeVisFlags(int ab, int bc, int ca) {
    // Any nonzero flag is stored as 1, so 4 becomes 1.
    edgeVis[0] = ab != 0;
    edgeVis[1] = bc != 0;
    edgeVis[2] = ca != 0;
  }
};

struct TVFace {
  uint32_t t[3] = {0, 0, 0};
  void setTVerts(uint32_t a, uint32_t b, uint32_t c) {
    t[0] = a;
    t[1] = b;
    t[2] = c;
  }
};

using UVVert = Point3;

class Mesh {
 public:
  // Entries below the new count survive a resize; a negative count such as -3 empties the list.
  void setNumVerts(int n) { verts.resize(n > 0 ? n : 0); }
  void setNumFaces(int n) { faces.resize(n > 0 ? n : 0); }
  void setNumTVerts(int n) { tVerts.resize(n > 0 ? n : 0); }
  void setNumTVFaces(int n) { tvFaces.resize(n > 0 ? n : 0); }
  int getNumVerts() const { return static_cast<int>(verts.size()); }
  int getNumFaces() const { return static_cast<int>(faces.size()); }
  int getNumTVerts() const { return static_cast<int>(tVerts.size()); }
  int getNumTVFaces() const { return static_cast<int>(tvFaces.size()); }
  // The index is unchecked, so the count must be set beforehand.
  void setVert(int i, const Point3& p) { verts[i] = p; }
  const Point3& getVert(int i) const { return verts[i]; }
  void setTVert(int i, const UVVert& p) { tVerts[i] = p; }
  void InvalidateGeomCache() {}
  void FreeAll() {
    verts.clear();
    faces.clear();
    tVerts.clear();
    tvFaces.clear();
  }
  // Recomputed from every vertex on each call, so direct edits to verts count; without vertices
  // the box stays as default-constructed.
  Box3 getBoundingBox() const {
    Box3 box;
    for (const Point3& p : verts) box += p;
    return box;
  }

  std::vector<Point3> verts;
  std::vector<Face> faces;
  std::vector<UVVert> tVerts;
  std::vector<TVFace> tvFaces;
};
