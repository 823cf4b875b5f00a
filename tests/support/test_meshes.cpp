/*
 * Builds small indexed meshes and a camera transform from plain coordinates. Triangles are wound
 * counter-clockwise as seen from outside the box, or from above the ground when x0 < x1 and y0 <
 * y1. Changing the vertex order means changing the face indices too.
 */
#include "tests/support/test_meshes.h"

#include <cmath>

namespace testing_support {
namespace {

Point3 Unit(const Point3& p) { return p * (1.0f / Length(p)); }

}  // namespace

Mesh MakeBoxMesh(const Point3& centre, const Point3& size) {
  Mesh mesh;
  mesh.setNumVerts(8);
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the high side in x, y and z: corner 5 is +x, -y, +z.
    mesh.setVert(i, Point3(centre.x + ((i & 1) ? 0.5f : -0.5f) * size.x, centre.y + ((i & 2) ? 0.5f : -0.5f) * size.y,
                           centre.z + ((i & 4) ? 0.5f : -0.5f) * size.z));
  }
  static const uint32_t faces[12][3] = {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                        {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
  mesh.setNumFaces(12);
  for (int f = 0; f < 12; ++f) mesh.faces[f].setVerts(faces[f][0], faces[f][1], faces[f][2]);
  return mesh;
}

Mesh MakeGroundMesh(float x0, float y0, float x1, float y1, float height) {
  Mesh mesh;
  mesh.setNumVerts(4);
  mesh.setVert(0, Point3(x0, y0, height));
  mesh.setVert(1, Point3(x1, y0, height));
  mesh.setVert(2, Point3(x1, y1, height));
  mesh.setVert(3, Point3(x0, y1, height));
  mesh.setNumFaces(2);
  mesh.faces[0].setVerts(0, 1, 2);
  mesh.faces[1].setVerts(0, 2, 3);
  return mesh;
}

Matrix3 LookAt(const Point3& eye, const Point3& target) {
  const Point3 forward = Unit(target - eye);
  Point3 right = CrossProd(forward, Point3(0, 0, 1));
  // Looking straight up or down leaves no sideways direction, so x is used; looking down then puts
  // +y at the top.
  if (Length(right) < 1e-6f) right = Point3(1, 0, 0);
  right = Unit(right);
  const Point3 up = CrossProd(right, forward);
  return Matrix3(right, up, -forward, eye);
}

}  // namespace testing_support
