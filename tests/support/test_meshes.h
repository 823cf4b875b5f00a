// Small meshes for renderer tests and benchmarks.
#pragma once

#include "host/sdk/mesh.h"

namespace testing_support {

// An axis-aligned box with the given centre and edge lengths, 12 triangles.
Mesh MakeBoxMesh(const Point3& centre, const Point3& size);
// A flat rectangle in the plane z = height, from (x0, y0) to (x1, y1), 2 triangles.
Mesh MakeGroundMesh(float x0, float y0, float x1, float y1, float height);

// A camera transform at eye looking at target with world +Z up (rows: right, up, backwards, eye).
Matrix3 LookAt(const Point3& eye, const Point3& target);

}  // namespace testing_support
