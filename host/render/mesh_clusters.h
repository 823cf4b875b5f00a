// A mesh prepared for drawing: its faces gathered into spatially compact clusters of a few hundred, each
// with its own copy of the vertices it uses and its bounds, so that the renderer rejects whole clusters
// against the view before it transforms a single vertex. Made once per mesh and shared by every frame
// that shows it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "host/sdk/mesh.h"

namespace host {

constexpr uint32_t kClusterFaces = 256;

struct MeshCluster {
  Point3 centre, halfSize;  // the box of the cluster's vertices, in the mesh's space
  uint32_t firstVertex = 0, vertexCount = 0;
  uint32_t firstFace = 0, faceCount = 0;
};

struct ClusteredMesh {
  Box3 bounds;  // of every vertex of the mesh, as Mesh::getBoundingBox gives it
  // Vertices of each cluster one after the other, in structure-of-arrays form.
  std::vector<float> x, y, z;
  // The mesh's number of each of those vertices (for what the mesh keeps per vertex beside its points).
  std::vector<uint32_t> sourceVertex;
  // Three per face, numbered within the face's cluster.
  std::vector<uint16_t> corners;
  // Per face, of unit length, in the mesh's space.
  std::vector<Point3> normals;
  std::vector<MeshCluster> clusters;

  size_t FaceCount() const { return normals.size(); }
};

// Faces that name vertices the mesh does not have, and faces without an area or with points that are not
// finite, are left out: they draw nothing.
ClusteredMesh ClusterMesh(const Mesh& mesh);

}  // namespace host
