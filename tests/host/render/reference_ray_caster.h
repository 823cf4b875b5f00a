// A ray caster over plain triangles, written without any of the renderer's code, that states the view
// conventions an independent renderer assumes: the camera sits at its transform's origin and looks along
// its local -Z with +Y up and +X right; the field of view is the full horizontal angle of the image; a pixel
// is `aspect` times as wide as it is tall; pixel (i, j) is sampled at (i + 0.5, j + 0.5) from the top left
// corner; the nearest surface between the clip planes (depth measured along the view axis) wins; each
// face is one colour, lit at 0.3 + 0.7 |cos| of the angle between its normal and the world's light.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "host/sdk/mesh.h"

namespace reference {

struct Vec {
  double x = 0, y = 0, z = 0;
};
inline Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec operator*(Vec a, double k) { return {a.x * k, a.y * k, a.z * k}; }
inline double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
inline Vec Unit(Vec a) { return a * (1.0 / std::sqrt(Dot(a, a))); }
inline Vec ToVec(const Point3& p) { return {p.x, p.y, p.z}; }

// Colours packed red in bits 0-7, green 8-15, blue 16-23.
using Colour = uint32_t;

struct Triangle {
  Vec a, b, c;
  Colour colour;  // already shaded
};

inline Colour Shade(Colour base, const Vec& a, const Vec& b, const Vec& c) {
  const Vec light = Unit({0.35, 0.45, 0.82});
  const Vec normal = Unit(Cross(b - a, c - a));
  const double intensity = 0.3 + 0.7 * std::min(1.0, std::fabs(Dot(normal, light)));
  Colour out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double v = std::min(255.0, static_cast<double>((base >> shift) & 0xff) * intensity);
    out |= static_cast<Colour>(std::lround(v)) << shift;
  }
  return out;
}

// The mesh's faces placed in the world: a point p goes to p.x * row0 + p.y * row1 + p.z * row2 + row3.
inline void AddMesh(const Mesh& mesh, const Matrix3& placed, Colour colour, std::vector<Triangle>* out) {
  auto world = [&](const Point3& p) {
    return ToVec(placed.GetRow(0)) * p.x + ToVec(placed.GetRow(1)) * p.y + ToVec(placed.GetRow(2)) * p.z +
           ToVec(placed.GetRow(3));
  };
  for (const Face& f : mesh.faces) {
    const Vec a = world(mesh.verts[f.v[0]]), b = world(mesh.verts[f.v[1]]), c = world(mesh.verts[f.v[2]]);
    out->push_back({a, b, c, Shade(colour, a, b, c)});
  }
}

struct View {
  Matrix3 camera;
  double horizontalFov = 0;  // radians
  int width = 0, height = 0;
  double pixelAspect = 1;  // width of a pixel over its height
  double nearClip = 0, farClip = 0;
};

class RayCaster {
 public:
  RayCaster(const View& view, std::vector<Triangle> triangles, Colour background)
      : view_(view), triangles_(std::move(triangles)), background_(background) {
    eye_ = ToVec(view.camera.GetRow(3));
    right_ = Unit(ToVec(view.camera.GetRow(0)));
    up_ = Unit(ToVec(view.camera.GetRow(1)));
    back_ = Unit(ToVec(view.camera.GetRow(2)));
    halfWidth_ = std::tan(view.horizontalFov / 2);
    // The image is width * aspect / height times as wide as it is high.
    halfHeight_ = halfWidth_ * view.height / (view.width * view.pixelAspect);
  }

  // The colour seen at a point of the image, in pixels from its top left corner.
  Colour At(double sx, double sy) const {
    const double u = (2 * sx / view_.width - 1) * halfWidth_;
    const double v = (1 - 2 * sy / view_.height) * halfHeight_;
    // One unit along the view axis per unit of t: t is the depth.
    const Vec dir = right_ * u + up_ * v - back_;
    double nearest = INFINITY;
    Colour colour = background_;
    for (const Triangle& tri : triangles_) {
      const std::optional<double> t = Hit(dir, tri);
      if (t && *t >= view_.nearClip && *t <= view_.farClip && *t < nearest) {
        nearest = *t;
        colour = tri.colour;
      }
    }
    return colour;
  }
  Colour Pixel(int i, int j) const { return At(i + 0.5, j + 0.5); }

 private:
  std::optional<double> Hit(const Vec& dir, const Triangle& tri) const {
    const Vec e1 = tri.b - tri.a, e2 = tri.c - tri.a;
    const Vec p = Cross(dir, e2);
    const double det = Dot(e1, p);
    if (std::fabs(det) < 1e-15) return std::nullopt;
    const Vec s = eye_ - tri.a;
    const double u = Dot(s, p) / det;
    if (u < 0 || u > 1) return std::nullopt;
    const Vec q = Cross(s, e1);
    const double v = Dot(dir, q) / det;
    if (v < 0 || u + v > 1) return std::nullopt;
    return Dot(e2, q) / det;
  }

  View view_;
  std::vector<Triangle> triangles_;
  Colour background_;
  Vec eye_, right_, up_, back_;
  double halfWidth_ = 0, halfHeight_ = 0;
};

inline bool CloseColours(Colour a, Colour b, unsigned tolerance) {
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xff) - static_cast<int>((b >> shift) & 0xff);
    if (static_cast<unsigned>(std::abs(d)) > tolerance) return false;
  }
  return true;
}

struct Comparison {
  int covered = 0;  // pixels the reference sees something at
  int edge = 0;     // pixels that differ where an edge passes within a hair of the pixel's centre
  int wrong = 0;    // pixels that differ anywhere else
  int firstWrongX = -1, firstWrongY = -1;
};

// Pixel by pixel against the reference, each channel within `tolerance`. A pixel that differs is forgiven
// only when the reference itself changes colour within `slack` pixels of the pixel's centre: only an edge
// passing that close may fall to either side (and where a face meets the one behind it at a silhouette,
// either may win the depth test).
inline Comparison Compare(const RayCaster& ref, int width, int height, const std::vector<Colour>& rendered,
                          Colour background, unsigned tolerance = 1, double slack = 1.0 / 32) {
  Comparison result;
  const double offsets[][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  for (int j = 0; j < height; ++j) {
    for (int i = 0; i < width; ++i) {
      const Colour want = ref.Pixel(i, j);
      const Colour got = rendered[static_cast<size_t>(j) * width + i];
      if (want != background) ++result.covered;
      if (CloseColours(want, got, tolerance)) continue;
      bool nearEdge = false;
      for (const auto& o : offsets)
        if (!CloseColours(ref.At(i + 0.5 + o[0] * slack, j + 0.5 + o[1] * slack), want, 1)) nearEdge = true;
      if (nearEdge) {
        ++result.edge;
      } else if (result.wrong++ == 0) {
        result.firstWrongX = i;
        result.firstWrongY = j;
      }
    }
  }
  return result;
}

}  // namespace reference
