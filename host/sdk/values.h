// Small value types shared by the host and the plug-in: time, ids, points, matrices, boxes.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

using TimeValue = int32_t;  // ticks
// The two ends of the int32_t range stand for unbounded time, as in Interval::Forever. Compare
// against them but do no arithmetic on them: TIME_PosInfinity + 1 is signed overflow, which is
// undefined.
constexpr TimeValue TIME_NegInfinity = std::numeric_limits<int32_t>::min();
constexpr TimeValue TIME_PosInfinity = std::numeric_limits<int32_t>::max();

using SClass_ID = uint32_t;
constexpr SClass_ID WRAPPER_CLASS_ID = 0x0002;  // a layer that wraps another object
constexpr SClass_ID GEOMOBJECT_CLASS_ID = 0x0010;
constexpr SClass_ID CAMERA_CLASS_ID = 0x0020;
constexpr SClass_ID UTILITY_CLASS_ID = 0x1020;

// Equality needs both parts to match, so (0x0002, 0x0001) and (0x0002, 0) are different ids.
struct Class_ID {
  uint32_t a = 0;
  uint32_t b = 0;
  constexpr Class_ID() = default;
  constexpr Class_ID(uint32_t partA, uint32_t partB) : a(partA), b(partB) {}
  constexpr uint32_t PartA() const { return a; }
  constexpr uint32_t PartB() const { return b; }
  constexpr bool operator==(const Class_ID&) const = default;
};

constexpr Class_ID CAMERA_OBJECT_CLASS_ID(0x1001, 0);
// Conversion targets of objects; only their distinctness matters.
constexpr Class_ID triObjectClassID(0x0009, 0);
constexpr Class_ID patchObjectClassID(0x1030, 0);
constexpr Class_ID defObjectClassID(0x0005, 0);
constexpr Class_ID mapObjectClassID(0x0006, 0);
constexpr Class_ID BOX_OBJECT_CLASS_ID(0x0010, 0);
constexpr Class_ID WRAPPER_OBJECT_CLASS_ID(0x0002, 0x0001);

struct Point2 {
  float x = 0, y = 0;
};

struct IPoint2 {
  int x = 0, y = 0;
};

struct Point3 {
  float x = 0, y = 0, z = 0;
  constexpr Point3() = default;
  constexpr Point3(float px, float py, float pz) : x(px), y(py), z(pz) {}
  // There is no range check: 0 gives x, 1 gives y, and every other index gives z, so a stray 3 or
  // -1 reads or overwrites z unnoticed.
  float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
  float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
  Point3 operator+(const Point3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Point3 operator-(const Point3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Point3 operator-() const { return {-x, -y, -z}; }
  Point3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Point3& operator+=(const Point3& o) {
    x += o.x;
    y += o.y;
    z += o.z;
    return *this;
  }
  // Compares the floats exactly, with no tolerance. Two points computed by different routes may
  // differ in the last bit, and a NaN coordinate makes a point unequal even to itself.
  bool operator==(const Point3&) const = default;
};

inline float DotProd(const Point3& a, const Point3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
// The order of operands sets the sign: x cross y gives +z, y cross x gives -z. Parallel or zero
// vectors give the zero vector, which has no direction to normalize.
inline Point3 CrossProd(const Point3& a, const Point3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Length(const Point3& p) { return std::sqrt(DotProd(p, p)); }

// Rows 0..2 are the local x, y, z axes in world coordinates, row 3 the translation;
// a point p (row vector) maps to p.x*row0 + p.y*row1 + p.z*row2 + row3.
class Matrix3 {
 public:
  Matrix3() { IdentityMatrix(); }
  Matrix3(const Point3& r0, const Point3& r1, const Point3& r2, const Point3& r3) : rows_{r0, r1, r2, r3} {}

  void IdentityMatrix() {
    rows_[0] = {1, 0, 0};
    rows_[1] = {0, 1, 0};
    rows_[2] = {0, 0, 1};
    rows_[3] = {0, 0, 0};
  }
  const Point3& GetRow(int i) const { return rows_[i]; }
  void SetRow(int i, const Point3& p) { rows_[i] = p; }
  Point3 GetTrans() const { return rows_[3]; }
  void SetTrans(const Point3& p) { rows_[3] = p; }

  // Turns about the object's own axis: M := R * M (row-vector convention), angle in radians.
  void PreRotateZ(float angle) {
    // Both rows are copied before either is written, because each result mixes the two old values.
    // A quarter turn on the identity (c = 0, s = 1) makes row 0 (0,1,0) and row 1 (-1,0,0). Row 3
    // is untouched, so the object turns in place.
    float c = std::cos(angle), s = std::sin(angle);
    Point3 x = rows_[0], y = rows_[1];
    rows_[0] = x * c + y * s;
    rows_[1] = x * -s + y * c;
  }
  void PreRotateX(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Point3 y = rows_[1], z = rows_[2];
    rows_[1] = y * c + z * s;
    rows_[2] = y * -s + z * c;
  }
  // The pair runs z then x, not x then z, which keeps the turn's sense the same as for the other
  // axes: a quarter turn on the identity takes row 2 to +x and row 0 to -z.
  void PreRotateY(float angle) {
    float c = std::cos(angle), s = std::sin(angle);
    Point3 z = rows_[2], x = rows_[0];
    rows_[2] = z * c + x * s;
    rows_[0] = z * -s + x * c;
  }
  // Rows 0..2 become unit length; translation kept.
  void NoScale() {
    for (int i = 0; i < 3; ++i) {
      float len = Length(rows_[i]);
      // A zero row has no direction and stays zero, which avoids a division by zero. A row (0,3,4)
      // has length 5 and becomes (0,0.6,0.8). Only lengths change, so a mirrored or skewed matrix
      // stays mirrored or skewed.
      if (len > 0) rows_[i] = rows_[i] * (1.0f / len);
    }
  }
  Point3 PointTransform(const Point3& p) const { return rows_[0] * p.x + rows_[1] * p.y + rows_[2] * p.z + rows_[3]; }
  // Leaves out row 3, so it suits directions and offsets, which must not move with the origin. Use
  // PointTransform, or operator* below, for positions.
  Point3 VectorTransform(const Point3& p) const { return rows_[0] * p.x + rows_[1] * p.y + rows_[2] * p.z; }
  bool operator==(const Matrix3& o) const {
    for (int i = 0; i < 4; ++i)
      if (!(rows_[i] == o.rows_[i])) return false;
    return true;
  }

 private:
  Point3 rows_[4];
};

inline Point3 operator*(const Point3& p, const Matrix3& m) { return m.PointTransform(p); }

class Box3 {
 public:
  Box3() { Init(); }
  Box3(const Point3& lo, const Point3& hi) : pmin(lo), pmax(hi) {}
  void Init() {
    // The inverted infinities are the neutral start for operator+=: any finite point is below +inf
    // and above -inf, so the first one added becomes both corners.
    const float inf = std::numeric_limits<float>::infinity();
    pmin = {inf, inf, inf};
    pmax = {-inf, -inf, -inf};
  }
  // The comparisons are strict, so a flat box or a single point, where min equals max on an axis,
  // does not count as empty.
  bool IsEmpty() const { return pmin.x > pmax.x || pmin.y > pmax.y || pmin.z > pmax.z; }
  Box3& operator+=(const Point3& p) {
    // fmin and fmax return the other operand when one is NaN, so a NaN coordinate leaves that axis
    // as it was.
    pmin = {std::fmin(pmin.x, p.x), std::fmin(pmin.y, p.y), std::fmin(pmin.z, p.z)};
    pmax = {std::fmax(pmax.x, p.x), std::fmax(pmax.y, p.y), std::fmax(pmax.z, p.z)};
    return *this;
  }
  // Corner i (0..7): bit 0 picks x, bit 1 y, bit 2 z from max instead of min.
  Point3 operator[](int i) const {
    // Corner 5 is binary 101: x from max, y from min, z from max. The corners of an empty box are
    // infinite, so test IsEmpty before transforming them.
    return {(i & 1) ? pmax.x : pmin.x, (i & 2) ? pmax.y : pmin.y, (i & 4) ? pmax.z : pmin.z};
  }
  Point3 pmin, pmax;
};

class Interval {
 public:
  Interval() = default;  // empty
  Interval(TimeValue s, TimeValue e) : start_(s), end_(e) {}
  static Interval Forever() { return {TIME_NegInfinity, TIME_PosInfinity}; }
  TimeValue Start() const { return start_; }
  TimeValue End() const { return end_; }
  void Set(TimeValue s, TimeValue e) {
    start_ = s;
    end_ = e;
  }
  bool Empty() const { return end_ < start_; }
  // Both ends belong to the interval, so (5, 5) holds exactly tick 5 and is not empty.
  bool InInterval(TimeValue t) const { return !Empty() && t >= start_ && t <= end_; }
  // Intersects in place: 0..10 with 5..20 leaves 5..10, while 0..4 with 6..9 leaves start 6 and
  // end 4, which Empty reports. The start can only rise and the end only fall, so an empty
  // interval stays empty.
  Interval& operator&=(const Interval& o) {
    start_ = start_ > o.start_ ? start_ : o.start_;
    end_ = end_ < o.end_ ? end_ : o.end_;
    return *this;
  }
  // Compares the stored ends, so two empty intervals with different ends are unequal. Use Empty to
  // test for emptiness.
  bool operator==(const Interval&) const = default;

 private:
  TimeValue start_ = 0;
  TimeValue end_ = -1;
};

// Colour of a wire: red in bits 0-7, green 8-15, blue 16-23.
using WireColor = uint32_t;
// Each channel is cut to its low 8 bits before shifting, so it cannot spill into its neighbour,
// but 256 wraps to 0 instead of clamping to 255. RGBColor(255, 128, 0) is 255 + 128 * 256 = 33023.
constexpr WireColor RGBColor(unsigned r, unsigned g, unsigned b) {
  return (r & 0xff) | ((g & 0xff) << 8) | ((b & 0xff) << 16);
}
