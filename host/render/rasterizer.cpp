#include "host/render/rasterizer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>

#include "host/render/matrix_math.h"
#include "host/render/view_clipping.h"

namespace host {
namespace {

constexpr int kSubpixelBits = 8;
constexpr float kSubpixelScale = 1 << kSubpixelBits;
constexpr float kAmbient = 0.3f;

Point3 Normalized(const Point3& p) {
  const float len = Length(p);
  return len > 0 ? p * (1.0f / len) : p;
}

}  // namespace

const Point3 kWorldLightDirection = Normalized(Point3(0.35f, 0.45f, 0.82f));

PixelColor ShadeFlat(WireColor colour, float cosine) {
  const float intensity = kAmbient + (1.0f - kAmbient) * std::min(1.0f, std::fabs(cosine));
  auto channel = [intensity](unsigned value) {
    return static_cast<unsigned>(std::lround(std::min(255.0f, static_cast<float>(value) * intensity)));
  };
  return channel(colour & 0xff) | (channel((colour >> 8) & 0xff) << 8) | (channel((colour >> 16) & 0xff) << 16);
}

void Rasterizer::Begin(FrameImage* target, const ViewSetup& view, PixelColor background) {
  assert(target && target->width == view.width && target->height == view.height);
  target_ = target;
  view_ = view;
  light_ = Normalized(view.worldToCamera.VectorTransform(kWorldLightDirection));
  target_->Clear(background);
}

Rasterizer::ScreenPoint Rasterizer::Project(const Point3& p) const {
  const float inverseDepth = -1.0f / p.z;
  return {0.5f * static_cast<float>(view_.width) + view_.focalX * p.x * inverseDepth,
          0.5f * static_cast<float>(view_.height) - view_.focalY * p.y * inverseDepth, inverseDepth};
}

void Rasterizer::DrawMesh(const Mesh& mesh, const Matrix3& objectTM, WireColor colour) {
  assert(target_);
  const Matrix3 toCamera = Concatenate(objectTM, view_.worldToCamera);
  const size_t count = mesh.verts.size();
  cameraPoints_.resize(count);
  clipCodes_.resize(count);
  screenPoints_.resize(count);
  for (size_t i = 0; i < count; ++i) {
    cameraPoints_[i] = toCamera.PointTransform(mesh.verts[i]);
    clipCodes_[i] = ClipCode(view_, cameraPoints_[i]);
    if (clipCodes_[i] == 0) screenPoints_[i] = Project(cameraPoints_[i]);
  }

  Point3 polygon[kMaxClippedVertices];
  Point3 scratch[kMaxClippedVertices];
  for (const Face& face : mesh.faces) {
    const uint32_t i0 = face.v[0], i1 = face.v[1], i2 = face.v[2];
    if (i0 >= count || i1 >= count || i2 >= count) continue;
    const unsigned c0 = clipCodes_[i0], c1 = clipCodes_[i1], c2 = clipCodes_[i2];
    const unsigned any = c0 | c1 | c2;
    if ((c0 & c1 & c2) != 0 || (any & kClipInvalid)) continue;

    const Point3 &p0 = cameraPoints_[i0], &p1 = cameraPoints_[i1], &p2 = cameraPoints_[i2];
    const Point3 normal = CrossProd(p1 - p0, p2 - p0);
    const float length = Length(normal);
    if (!(length > 0) || !std::isfinite(length)) continue;
    const PixelColor shade = ShadeFlat(colour, DotProd(normal, light_) / length);

    if (any == 0) {
      DrawTriangle(screenPoints_[i0], screenPoints_[i1], screenPoints_[i2], shade);
      continue;
    }
    polygon[0] = p0;
    polygon[1] = p1;
    polygon[2] = p2;
    const int n = ClipPolygon(view_, any, polygon, 3, scratch);
    if (n < 3) continue;
    ScreenPoint projected[kMaxClippedVertices];
    for (int k = 0; k < n; ++k) projected[k] = Project(polygon[k]);
    for (int k = 1; k + 1 < n; ++k) DrawTriangle(projected[0], projected[k], projected[k + 1], shade);
  }
}

// Coverage follows the top-left rule on a fixed-point grid, so triangles that share an edge neither
// overlap nor leave a gap.
void Rasterizer::DrawTriangle(const ScreenPoint& a, const ScreenPoint& b, const ScreenPoint& c, PixelColor colour) {
  const ScreenPoint* v[3] = {&a, &b, &c};
  int64_t x[3], y[3];
  for (int i = 0; i < 3; ++i) {
    x[i] = std::lround(v[i]->x * kSubpixelScale);
    y[i] = std::lround(v[i]->y * kSubpixelScale);
  }
  int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(v[1], v[2]);
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
    area = -area;
  }

  const int width = target_->width, height = target_->height;
  const int64_t minX = std::max<int64_t>(0, std::min({x[0], x[1], x[2]}) >> kSubpixelBits);
  const int64_t maxX = std::min<int64_t>(width - 1, std::max({x[0], x[1], x[2]}) >> kSubpixelBits);
  const int64_t minY = std::max<int64_t>(0, std::min({y[0], y[1], y[2]}) >> kSubpixelBits);
  const int64_t maxY = std::min<int64_t>(height - 1, std::max({y[0], y[1], y[2]}) >> kSubpixelBits);
  if (minX > maxX || minY > maxY) return;

  // Edge k runs from vertex k to vertex k + 1; it is >= 0 on the triangle's side.
  int64_t stepX[3], stepY[3], rowStart[3];
  const int64_t half = 1 << (kSubpixelBits - 1);
  const int64_t sampleX = (minX << kSubpixelBits) + half, sampleY = (minY << kSubpixelBits) + half;
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3;
    const int64_t dx = x[j] - x[k], dy = y[j] - y[k];
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    stepX[k] = -dy << kSubpixelBits;
    stepY[k] = dx << kSubpixelBits;
    rowStart[k] = dx * (sampleY - y[k]) - dy * (sampleX - x[k]) - (topLeft ? 0 : 1);
  }

  // Reciprocal depth is linear on the screen; its plane is set up in double precision.
  const double ax = v[0]->x, ay = v[0]->y, aw = v[0]->inverseDepth;
  const double e1x = v[1]->x - ax, e1y = v[1]->y - ay, e1w = v[1]->inverseDepth - aw;
  const double e2x = v[2]->x - ax, e2y = v[2]->y - ay, e2w = v[2]->inverseDepth - aw;
  const double det = e1x * e2y - e1y * e2x;
  if (det == 0) return;
  const double dwdx = (e1w * e2y - e2w * e1y) / det;
  const double dwdy = (e2w * e1x - e1w * e2x) / det;
  const double w00 = aw + (static_cast<double>(minX) + 0.5 - ax) * dwdx + (static_cast<double>(minY) + 0.5 - ay) * dwdy;

  for (int64_t py = minY; py <= maxY; ++py) {
    int64_t e0 = rowStart[0], e1 = rowStart[1], e2 = rowStart[2];
    float w = static_cast<float>(w00 + static_cast<double>(py - minY) * dwdy);
    const float stepW = static_cast<float>(dwdx);
    const size_t rowIndex = static_cast<size_t>(py) * width;
    PixelColor* colours = target_->colour.data() + rowIndex;
    float* depths = target_->inverseDepth.data() + rowIndex;
    for (int64_t px = minX; px <= maxX; ++px) {
      if ((e0 | e1 | e2) >= 0 && w > depths[px]) {
        depths[px] = w;
        colours[px] = colour;
      }
      e0 += stepX[0];
      e1 += stepX[1];
      e2 += stepX[2];
      w += stepW;
    }
    rowStart[0] += stepY[0];
    rowStart[1] += stepY[1];
    rowStart[2] += stepY[2];
  }
}

}  // namespace host
