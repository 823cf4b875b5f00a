/*
 * Composes and inverts affine transforms that act on row vectors, with the translation in row 3.
 */
#include "host/render/matrix_math.h"

#include <cmath>

namespace host {

Matrix3 Concatenate(const Matrix3& a, const Matrix3& b) {
  return Matrix3(b.VectorTransform(a.GetRow(0)), b.VectorTransform(a.GetRow(1)), b.VectorTransform(a.GetRow(2)),
                 b.PointTransform(a.GetRow(3)));
}

bool InvertAffine(const Matrix3& m, Matrix3* inverse) {
  const Point3 r0 = m.GetRow(0), r1 = m.GetRow(1), r2 = m.GetRow(2);
  // Rows of the inverse's linear part are the cofactor columns divided by the determinant.
  const Point3 c0 = CrossProd(r1, r2), c1 = CrossProd(r2, r0), c2 = CrossProd(r0, r1);
  const float det = DotProd(r0, c0);
  // The root of this is the product of the axis lengths, so the test below measures shape, not
  // size: right-angled axes of length 2 give 8 against 8.
  const float scale = std::fabs(DotProd(r0, r0) * DotProd(r1, r1) * DotProd(r2, r2));
  if (!std::isfinite(det) || scale <= 0 || std::fabs(det) <= 1e-12f * std::sqrt(scale)) return false;
  const float k = 1.0f / det;
  Matrix3 inv(Point3(c0.x, c1.x, c2.x) * k, Point3(c0.y, c1.y, c2.y) * k, Point3(c0.z, c1.z, c2.z) * k, Point3());
  // Chosen so that m's translation maps back to the origin.
  inv.SetTrans(-inv.VectorTransform(m.GetTrans()));
  *inverse = inv;
  return true;
}

}  // namespace host
