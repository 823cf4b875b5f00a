/*
 * Sorts a mesh's drawable faces along a space-filling curve and cuts the sorted list into runs of
 * kClusterFaces. Faces near each other in the list tend to be near each other in space, which
 * keeps the runs' boxes small. Each run gets its own copies of the vertices it uses, so a vertex
 * shared by two clusters is stored twice. Corners and normals follow the sorted order of the
 * faces, not that of the mesh.
 */
#include "host/render/mesh_clusters.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

// Interleaves the low ten bits of each coordinate: faces close in space get close codes.
uint32_t SpreadBits(uint32_t v) {
  // Each step moves the upper half of every group of bits further up, until two empty bits follow
  // each one. 5 (binary 101) becomes 0x41, with bits 0 and 6 set; the gaps take the other two
  // coordinates.
  v &= 0x3ff;
  v = (v | (v << 16)) & 0x030000ff;
  v = (v | (v << 8)) & 0x0300f00f;
  v = (v | (v << 4)) & 0x030c30c3;
  v = (v | (v << 2)) & 0x09249249;
  return v;
}

uint32_t MortonCode(const Point3& p, const Box3& box) {
  auto cell = [](float value, float lo, float hi) {
    const float span = hi - lo;
    // A box that is flat along an axis puts every face in cell 0 there instead of dividing by
    // zero.
    const float t = span > 0 ? (value - lo) / span : 0.0f;
    return static_cast<uint32_t>(std::clamp(t, 0.0f, 1.0f) * 1023.0f);
  };
  return SpreadBits(cell(p.x, box.pmin.x, box.pmax.x)) | (SpreadBits(cell(p.y, box.pmin.y, box.pmax.y)) << 1) |
         (SpreadBits(cell(p.z, box.pmin.z, box.pmax.z)) << 2);
}

bool Finite(const Point3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

}  // namespace

ClusteredMesh ClusterMesh(const Mesh& mesh) {
  ClusteredMesh out;
  // Taken over the whole mesh, so vertices that no kept face uses count too.
  out.bounds = mesh.getBoundingBox();
  const size_t vertexCount = mesh.verts.size();

  struct Kept {
    uint32_t face;
    Point3 normal;
  };
  std::vector<Kept> kept;
  kept.reserve(mesh.faces.size());
  // The codes are scaled to the box of the face centres, so stray vertices without faces do not
  // coarsen the cells.
  Box3 centres;
  std::vector<Point3> centreOf;
  centreOf.reserve(mesh.faces.size());
  for (uint32_t i = 0; i < mesh.faces.size(); ++i) {
    const Face& face = mesh.faces[i];
    if (face.v[0] >= vertexCount || face.v[1] >= vertexCount || face.v[2] >= vertexCount) continue;
    const Point3 &a = mesh.verts[face.v[0]], &b = mesh.verts[face.v[1]], &c = mesh.verts[face.v[2]];
    if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
    const Point3 normal = CrossProd(b - a, c - a);
    const float length = Length(normal);
    // Written as a negation so that a NaN is dropped too; an infinite length could not be scaled
    // to a unit normal.
    if (!(length > 0) || !std::isfinite(length)) continue;
    kept.push_back({i, normal * (1.0f / length)});
    const Point3 centre = (a + b + c) * (1.0f / 3.0f);
    centreOf.push_back(centre);
    centres += centre;
  }
  // Faces in the order of their codes, and of their place in the mesh among equal codes.
  std::vector<uint64_t> order(kept.size());
  // The code fills the upper 32 bits and the face's position the lower, so one integer sort
  // settles both: code 5 at position 7 is 0x500000007.
  for (size_t k = 0; k < kept.size(); ++k)
    order[k] = (static_cast<uint64_t>(MortonCode(centreOf[k], centres)) << 32) | k;
  std::sort(order.begin(), order.end());
  {
    std::vector<Kept> sorted(kept.size());
    for (size_t k = 0; k < kept.size(); ++k) sorted[k] = kept[order[k] & 0xffffffffu];
    kept.swap(sorted);
  }

  out.corners.reserve(kept.size() * 3);
  out.normals.reserve(kept.size());
  // Where each mesh vertex went in the cluster being built; stamped with the cluster's number.
  std::vector<uint32_t> stamp(vertexCount, UINT32_MAX), local(vertexCount, 0);
  // The last cluster takes what remains: 600 faces give clusters of 256, 256 and 88.
  for (size_t first = 0; first < kept.size(); first += kClusterFaces) {
    const size_t end = std::min(kept.size(), first + kClusterFaces);
    MeshCluster cluster;
    cluster.firstVertex = static_cast<uint32_t>(out.x.size());
    cluster.firstFace = static_cast<uint32_t>(first);
    cluster.faceCount = static_cast<uint32_t>(end - first);
    const uint32_t number = static_cast<uint32_t>(out.clusters.size());
    Box3 box;
    for (size_t k = first; k < end; ++k) {
      const Face& face = mesh.faces[kept[k].face];
      for (uint32_t v : face.v) {
        // A stamp from an earlier cluster counts as absent, so the arrays need no clearing between
        // clusters. The initial UINT32_MAX matches no cluster's number.
        if (stamp[v] != number) {
          stamp[v] = number;
          local[v] = static_cast<uint32_t>(out.x.size()) - cluster.firstVertex;
          const Point3& p = mesh.verts[v];
          out.x.push_back(p.x);
          out.y.push_back(p.y);
          out.z.push_back(p.z);
          out.sourceVertex.push_back(v);
          box += p;
        }
        // A cluster has at most 256 * 3 = 768 vertices, so its local numbers fit 16 bits.
        out.corners.push_back(static_cast<uint16_t>(local[v]));
      }
      out.normals.push_back(kept[k].normal);
    }
    cluster.vertexCount = static_cast<uint32_t>(out.x.size()) - cluster.firstVertex;
    cluster.centre = (box.pmin + box.pmax) * 0.5f;
    cluster.halfSize = (box.pmax - box.pmin) * 0.5f;
    out.clusters.push_back(cluster);
  }
  return out;
}

}  // namespace host
