// The octagonal drum that shows a valid Vista Point at its start gate.
#pragma once

#include "host/sdk/mesh.h"

namespace skelvane {

constexpr int kDrumVertexCount = 18;
constexpr int kDrumFaceCount = 32;

// The unit drum scaled by diameter across and height along z, then placed in world space on the axes
// (forward, side, up) at origin.
void BuildVistaDrumMesh(Mesh& mesh, float diameter, float height, const Point3& origin, const Point3& forward,
                        const Point3& side, const Point3& up);

}  // namespace skelvane
