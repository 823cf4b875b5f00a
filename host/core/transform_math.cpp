/*
 * Multiplies, inverts and blends transforms made of three axis rows and a translation row. Blend
 * splits both matrices into perpendicular unit axes and scales, turns the axes into quaternions,
 * interpolates these and puts axes, scales and position together again. LinearBlend steps in when
 * a matrix has no usable axes. The helpers calculate in double and narrow to float when a row is
 * stored.
 */
#include "host/core/transform_math.h"

#include <cmath>

namespace host {
namespace {

struct Vec {
  double x = 0, y = 0, z = 0;
};

Vec ToVec(const Point3& p) { return {p.x, p.y, p.z}; }
Point3 ToPoint(const Vec& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }
Vec Add(const Vec& a, const Vec& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec Scale(const Vec& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const Vec& a, const Vec& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(const Vec& a, const Vec& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(const Vec& a) { return std::sqrt(Dot(a, a)); }
Vec Lerp(const Vec& a, const Vec& b, double u) { return Add(Scale(a, 1 - u), Scale(b, u)); }

struct Quat {
  double w = 1, x = 0, y = 0, z = 0;
};

// Axes and scales of a transform whose rotation is proper (a mirrored z axis gets a negative scale).
struct Decomposed {
  Vec axis[3];
  double scale[3] = {1, 1, 1};
};

// Keeps the direction of row 0, takes from row 1 its part along row 0, and makes the third axis as
// their cross product, so the axes are always right-handed. Row 2 gives just its length and a
// sign; shear is lost. Rows (2,0,0), (0,3,0), (0,0,-4) give the unit axes with scales 2, 3 and -4.
bool Decompose(const Matrix3& m, Decomposed* d) {
  const double tiny = 1e-12;
  Vec r0 = ToVec(m.GetRow(0)), r1 = ToVec(m.GetRow(1)), r2 = ToVec(m.GetRow(2));
  double s0 = Len(r0), s1 = Len(r1), s2 = Len(r2);
  if (s0 < tiny || s1 < tiny || s2 < tiny) return false;
  Vec x = Scale(r0, 1 / s0);
  Vec y = Add(r1, Scale(x, -Dot(r1, x)));
  double ly = Len(y);
  // Rows 0 and 1 are parallel, so they span no plane and define no rotation.
  if (ly < tiny) return false;
  y = Scale(y, 1 / ly);
  Vec z = Cross(x, y);
  d->axis[0] = x;
  d->axis[1] = y;
  d->axis[2] = z;
  d->scale[0] = s0;
  d->scale[1] = s1;
  d->scale[2] = Dot(r2, z) < 0 ? -s2 : s2;
  return true;
}

// The rotation whose columns (in column-vector form) are the three axes.
Quat ToQuat(const Vec axis[3]) {
  // m[i][j]: component i of axis j.
  double m[3][3];
  for (int j = 0; j < 3; ++j) {
    m[0][j] = axis[j].x;
    m[1][j] = axis[j].y;
    m[2][j] = axis[j].z;
  }
  Quat q;
  double trace = m[0][0] + m[1][1] + m[2][2];
  // The branches differ in which component they take from the square root, chosen so that the
  // divisor s stays at about 2 or more. A half turn about x has the diagonal 1, -1, -1 and trace
  // -1; it takes the second branch with s = 4, x = 1 and w = 0, where the first would divide by 0.
  if (trace > 0) {
    double s = std::sqrt(trace + 1.0) * 2;
    q.w = 0.25 * s;
    q.x = (m[2][1] - m[1][2]) / s;
    q.y = (m[0][2] - m[2][0]) / s;
    q.z = (m[1][0] - m[0][1]) / s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    double s = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
    q.w = (m[2][1] - m[1][2]) / s;
    q.x = 0.25 * s;
    q.y = (m[0][1] + m[1][0]) / s;
    q.z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    double s = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
    q.w = (m[0][2] - m[2][0]) / s;
    q.x = (m[0][1] + m[1][0]) / s;
    q.y = 0.25 * s;
    q.z = (m[1][2] + m[2][1]) / s;
  } else {
    double s = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
    q.w = (m[1][0] - m[0][1]) / s;
    q.x = (m[0][2] + m[2][0]) / s;
    q.y = (m[1][2] + m[2][1]) / s;
    q.z = 0.25 * s;
  }
  return q;
}

// The inverse of ToQuat. It expects a unit quaternion, which Slerp ensures by normalising its
// result.
void FromQuat(const Quat& q, Vec axis[3]) {
  double w = q.w, x = q.x, y = q.y, z = q.z;
  axis[0] = {1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)};
  axis[1] = {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)};
  axis[2] = {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)};
}

Quat Slerp(const Quat& a, Quat b, double u) {
  double cosTheta = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
  // q and -q are the same rotation; turning b round picks the shorter of the two arcs.
  if (cosTheta < 0) {
    b = {-b.w, -b.x, -b.y, -b.z};
    cosTheta = -cosTheta;
  }
  double wa, wb;
  // For nearly equal rotations sinTheta nears 0 and the division loses its precision, so plain
  // linear weights are used and the normalising below corrects the length.
  if (cosTheta > 0.9995) {
    wa = 1 - u;
    wb = u;
  } else {
    double theta = std::acos(cosTheta);
    double sinTheta = std::sin(theta);
    wa = std::sin((1 - u) * theta) / sinTheta;
    wb = std::sin(u * theta) / sinTheta;
  }
  Quat q{wa * a.w + wb * b.w, wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z};
  double n = std::sqrt(q.w * q.w + q.x * q.x + q.y * q.y + q.z * q.z);
  return {q.w / n, q.x / n, q.y / n, q.z / n};
}

Matrix3 LinearBlend(const Matrix3& a, const Matrix3& b, double u) {
  Matrix3 out;
  for (int i = 0; i < 4; ++i) out.SetRow(i, ToPoint(Lerp(ToVec(a.GetRow(i)), ToVec(b.GetRow(i)), u)));
  return out;
}

}  // namespace

Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
  Matrix3 out;
  // The axis rows are directions and must not pick up b's translation; the last row is a point and
  // must.
  for (int i = 0; i < 3; ++i) out.SetRow(i, b.VectorTransform(a.GetRow(i)));
  out.SetRow(3, b.PointTransform(a.GetRow(3)));
  return out;
}

bool Invert(const Matrix3& m, Matrix3* out) {
  Vec r0 = ToVec(m.GetRow(0)), r1 = ToVec(m.GetRow(1)), r2 = ToVec(m.GetRow(2));
  // Rows of the inverse of a matrix with rows r0, r1, r2 are the columns of the cofactors / det.
  Vec c0 = Cross(r1, r2), c1 = Cross(r2, r0), c2 = Cross(r0, r1);
  double det = Dot(r0, c0);
  // Written as a negated comparison so that a NaN determinant is refused too.
  if (!(std::fabs(det) > 1e-30)) return false;
  double inv = 1 / det;
  Vec i0 = {c0.x * inv, c1.x * inv, c2.x * inv};
  Vec i1 = {c0.y * inv, c1.y * inv, c2.y * inv};
  Vec i2 = {c0.z * inv, c1.z * inv, c2.z * inv};
  Vec t = ToVec(m.GetRow(3));
  // The inverse translation is -t taken through the inverted axes: a scale of 2 with translation
  // (4,0,0) inverts to a scale of 0.5 with translation (-2,0,0).
  Vec it = Scale(Add(Add(Scale(i0, t.x), Scale(i1, t.y)), Scale(i2, t.z)), -1);
  *out = Matrix3(ToPoint(i0), ToPoint(i1), ToPoint(i2), ToPoint(it));
  return true;
}

Matrix3 Blend(const Matrix3& a, const Matrix3& b, double u) {
  // The ends return the matrices themselves, since a trip through Decompose would drop their
  // shear.
  if (u <= 0) return a;
  if (u >= 1) return b;
  Decomposed da, db;
  if (!Decompose(a, &da) || !Decompose(b, &db)) return LinearBlend(a, b, u);
  Vec axis[3];
  FromQuat(Slerp(ToQuat(da.axis), ToQuat(db.axis), u), axis);
  Matrix3 out;
  for (int i = 0; i < 3; ++i) {
    // Scales 1 and 3 at u = 0.25 give 1.5. Between a plain and a mirrored z axis the scale passes
    // through 0.
    double s = da.scale[i] * (1 - u) + db.scale[i] * u;
    out.SetRow(i, ToPoint(Scale(axis[i], s)));
  }
  out.SetRow(3, ToPoint(Lerp(ToVec(a.GetRow(3)), ToVec(b.GetRow(3)), u)));
  return out;
}

}  // namespace host
