// The small arrow-like marker that shows a Gate or a Pass, and the placeholder cube of a Rail or Vista
// Point that does not resolve.
#pragma once

#include "host/sdk/mesh.h"

namespace skelvane {

constexpr int kMarkerVertexCount = 18;
constexpr int kMarkerFaceCount = 28;
constexpr float kGateMarkerLength = 1.0f;
constexpr float kPassMarkerLength = 0.66f;  // a Pass shows a shorter marker

// The marker scaled by size, its x coordinates (along the arrow) also by lengthFactor.
void BuildMarkerMesh(Mesh& mesh, float size, float lengthFactor);

constexpr int kCubeVertexCount = 8;
constexpr int kCubeFaceCount = 12;

// A cube of edge length size centred on the world origin.
void BuildPlaceholderCube(Mesh& mesh, float size);

}  // namespace skelvane
