#include "host/render/shaded_raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "host/core/transform_math.h"
#include "host/render/rasterizer.h"

namespace host {
namespace {

constexpr float kAmbient = 0.3f;
constexpr int kSubpixel = 256;  // vertices are placed on a grid of 1/256 pixel
// Triangles are clipped this many pixels outside the image and the band, so that no edge of the clipping
// falls where pixels are drawn.
constexpr float kClipMargin = 2.0f;

struct SamplePattern {
  int count;
  int x[8], y[8];  // in 1/256 of a pixel from the pixel's top left corner
};

// One sample at the centre; four on a rotated grid; eight spread as on common hardware, so that edges
// near horizontal and near vertical both get as many steps as samples.
const SamplePattern& PatternOf(int samples) {
  static const SamplePattern kOne = {1, {128}, {128}};
  static const SamplePattern kFour = {4, {96, 224, 32, 160}, {32, 96, 160, 224}};
  static const SamplePattern kEight = {8, {144, 112, 208, 80, 48, 16, 176, 240}, {80, 176, 144, 48, 208, 112, 240, 16}};
  return samples >= 8 ? kEight : samples >= 4 ? kFour : kOne;
}

float LightOf(float cosine) { return kAmbient + (1.0f - kAmbient) * std::min(1.0f, std::fabs(cosine)); }

PixelColor Mix(PixelColor a, PixelColor b, float t) {
  auto channel = [t](unsigned x, unsigned y) {
    return RoundShade(static_cast<float>(x) + (static_cast<float>(y) - static_cast<float>(x)) * t);
  };
  return channel(RedOf(a), RedOf(b)) | (channel(GreenOf(a), GreenOf(b)) << 8) | (channel(BlueOf(a), BlueOf(b)) << 16);
}

// The whole number at or below value, for values well inside the range of int (std::floor is a call
// where the machine's baseline has no rounding instruction).
inline int Floor(float value) {
  const int whole = static_cast<int>(value);
  return whole - (value < static_cast<float>(whole) ? 1 : 0);
}

// A coordinate of texels repeated into [0, size), and the next one after it.
inline void Repeat(int at, int size, int* first, int* next) {
  int i = at % size;
  if (i < 0) i += size;
  *first = i;
  *next = i + 1 == size ? 0 : i + 1;
}

// The texture's colour at (u, v) with the square of the footprint of a pixel in texels of its largest
// level, bilinearly from the nearest level: level k holds footprints up to 2^(k + 1/2).
void SampleTexture(const MipmappedTexture& texture, float u, float v, float footprint2, float rgb[3]) {
  int level = 0;
  const int last = static_cast<int>(texture.levels.size()) - 1;
  for (float limit = 2.0f; level < last && footprint2 > limit; limit *= 4.0f) ++level;
  const TextureImage& image = texture.levels[static_cast<size_t>(level)];
  // Far beyond 0..1 the repetition would cost float precision without changing the look.
  u = u == u ? std::clamp(u, -1e5f, 1e5f) : 0.0f;
  v = v == v ? std::clamp(v, -1e5f, 1e5f) : 0.0f;
  const float x = u * static_cast<float>(image.width) - 0.5f;
  const float y = (1.0f - v) * static_cast<float>(image.height) - 0.5f;
  const int wholeX = Floor(x), wholeY = Floor(y);
  const float fx = x - static_cast<float>(wholeX), fy = y - static_cast<float>(wholeY);
  int x0, x1, y0, y1;
  Repeat(wholeX, image.width, &x0, &x1);
  Repeat(wholeY, image.height, &y0, &y1);
  const uint32_t* row0 = image.texels.data() + static_cast<size_t>(y0) * image.width;
  const uint32_t* row1 = image.texels.data() + static_cast<size_t>(y1) * image.width;
  const uint32_t t00 = row0[x0], t10 = row0[x1], t01 = row1[x0], t11 = row1[x1];
  for (int k = 0; k < 3; ++k) {
    const int shift = 8 * k;
    const float a = static_cast<float>((t00 >> shift) & 0xff), b = static_cast<float>((t10 >> shift) & 0xff);
    const float c = static_cast<float>((t01 >> shift) & 0xff), d = static_cast<float>((t11 >> shift) & 0xff);
    rgb[k] = (a + (b - a) * fx) * (1.0f - fy) + (c + (d - c) * fx) * fy;
  }
}

// The camera-space half-spaces a triangle is clipped to, >= 0 inside.
struct ClipPlane {
  float a, b, c, d;  // a x + b y + c z + d
};

}  // namespace

struct ShadedRasterizer::Face {
  PixelColor flat = 0;  // the shade of the whole face, when it has neither texture nor normals
  bool smooth = false;  // light from its vertices
  float light = 1;      // of the whole face, when not smooth
  float base[3] = {0, 0, 0};
  const MipmappedTexture* texture = nullptr;
};

PixelColor ShadedRasterizer::SkyAt(const ViewSetup& view, const ResolvedLook& look, PixelColor background, int x,
                                   int y) {
  if (!look.sky) return background;
  // The ray through the pixel's centre, in camera space, turned into the world: its height above the
  // horizon is the sine of its elevation.
  const Point3 ray((static_cast<float>(x) + 0.5f - 0.5f * static_cast<float>(view.width)) / view.focalX,
                   -(static_cast<float>(y) + 0.5f - 0.5f * static_cast<float>(view.height)) / view.focalY, -1.0f);
  const float rise = DotProd(ray, view.worldToCamera.GetRow(2)) / Length(ray);
  return Mix(look.horizon, look.zenith, std::clamp(rise, 0.0f, 1.0f));
}

void ShadedRasterizer::Draw(const FrameScene& frame, const ViewSetup& view, const ResolvedLook& look,
                            PixelColor background, int top, int bottom, FrameImage* image) {
  assert(image->width == view.width && image->height == view.height && top >= 0 && bottom <= image->height);
  view_ = view;
  look_ = look;
  top_ = top;
  bottom_ = bottom;
  image_ = image;
  const int samples = PatternOf(look.samples).count;
  const size_t pixels = static_cast<size_t>(bottom - top) * view.width;
  sky_.resize(pixels);
  for (int y = top; y < bottom; ++y)
    for (int x = 0; x < view.width; ++x)
      sky_[static_cast<size_t>(y - top) * view.width + x] = SkyAt(view, look, background, x, y);
  if (samples == 1) {
    colour_ = image->colour.data() + static_cast<size_t>(top) * view.width;
    depth_ = image->inverseDepth.data() + static_cast<size_t>(top) * view.width;
    std::copy(sky_.begin(), sky_.end(), colour_);
    std::fill(depth_, depth_ + pixels, 0.0f);
  } else {
    sampleColour_.resize(pixels * samples);
    sampleDepth_.assign(pixels * samples, 0.0f);
    for (size_t p = 0; p < pixels; ++p) std::fill_n(sampleColour_.begin() + p * samples, samples, sky_[p]);
    colour_ = sampleColour_.data();
    depth_ = sampleDepth_.data();
  }
  placed_.clear();
  visible_.clear();
  prepared_.clear();
  ForEachItem(frame, [this](const RenderItem& item) { PlaceItem(item); });
  std::sort(visible_.begin(), visible_.end(),
            [](const VisibleCluster& a, const VisibleCluster& b) { return a.nearest < b.nearest; });
  for (const VisibleCluster& visible : visible_) {
    const Placed& placed = placed_[visible.placed];
    DrawCluster(placed, placed.mesh->clusters[visible.cluster]);
  }
  if (samples == 1) return;
  for (size_t p = 0; p < pixels; ++p) {
    unsigned sum[3] = {0, 0, 0};
    float nearest = 0;
    for (int s = 0; s < samples; ++s) {
      const PixelColor c = colour_[p * samples + s];
      sum[0] += RedOf(c);
      sum[1] += GreenOf(c);
      sum[2] += BlueOf(c);
      nearest = std::max(nearest, depth_[p * samples + s]);
    }
    const unsigned half = static_cast<unsigned>(samples) / 2;
    image->colour[static_cast<size_t>(top) * view.width + p] =
        ((sum[0] + half) / samples) | (((sum[1] + half) / samples) << 8) | (((sum[2] + half) / samples) << 16);
    image->inverseDepth[static_cast<size_t>(top) * view.width + p] = nearest;
  }
}

void ShadedRasterizer::PlaceItem(const RenderItem& item) {
  const ClusteredMesh* mesh = item.clusters.get();
  if (!mesh) mesh = &prepared_.emplace_back(ClusterMesh(*item.mesh));
  const size_t count = item.mesh->verts.size();
  Placed placed;
  placed.item = &item;
  placed.mesh = mesh;
  placed.toCamera = Multiply(item.objectTM, view_.worldToCamera);
  const Point3 r0 = item.objectTM.GetRow(0), r1 = item.objectTM.GetRow(1), r2 = item.objectTM.GetRow(2);
  placed.cofactor[0] = CrossProd(r1, r2);
  placed.cofactor[1] = CrossProd(r2, r0);
  placed.cofactor[2] = CrossProd(r0, r1);
  placed.surface = look_.shaded ? item.surface.get() : nullptr;
  placed.smooth = placed.surface && placed.surface->NormalsFit(count);
  placed.textured = placed.surface && placed.surface->TextureFits(count);
  const uint32_t index = static_cast<uint32_t>(placed_.size());
  placed_.push_back(placed);

  // Clusters whose box lies wholly outside the view or the band are left out; the others are drawn
  // nearest first, so that what they hide is not shaded.
  const float halfW = 0.5f * static_cast<float>(view_.width), halfH = 0.5f * static_cast<float>(view_.height);
  for (uint32_t c = 0; c < mesh->clusters.size(); ++c) {
    const MeshCluster& cluster = mesh->clusters[c];
    if (cluster.faceCount == 0) continue;
    bool outside[6] = {true, true, true, true, true, true};
    float nearest = INFINITY;
    for (int corner = 0; corner < 8; ++corner) {
      const Point3 h((corner & 1) ? cluster.halfSize.x : -cluster.halfSize.x,
                     (corner & 2) ? cluster.halfSize.y : -cluster.halfSize.y,
                     (corner & 4) ? cluster.halfSize.z : -cluster.halfSize.z);
      const Point3 p = placed.toCamera.PointTransform(cluster.centre + h);
      const float depth = -p.z;
      nearest = std::min(nearest, depth);
      outside[0] = outside[0] && depth < view_.nearClip;
      outside[1] = outside[1] && depth > view_.farClip;
      outside[2] = outside[2] && view_.focalX * p.x < -(halfW + kClipMargin) * depth;
      outside[3] = outside[3] && view_.focalX * p.x > (halfW + kClipMargin) * depth;
      outside[4] = outside[4] && view_.focalY * p.y > (halfH - static_cast<float>(top_) + kClipMargin) * depth;
      outside[5] = outside[5] && view_.focalY * p.y < (halfH - static_cast<float>(bottom_) - kClipMargin) * depth;
    }
    if (outside[0] || outside[1] || outside[2] || outside[3] || outside[4] || outside[5]) continue;
    visible_.push_back({std::max(nearest, 0.0f), index, c});
  }
}

void ShadedRasterizer::DrawCluster(const Placed& placed, const MeshCluster& cluster) {
  const ClusteredMesh& mesh = *placed.mesh;
  const RenderItem& item = *placed.item;
  const MeshSurface* surface = placed.surface;
  vertices_.resize(cluster.vertexCount);
  for (uint32_t i = 0; i < cluster.vertexCount; ++i) {
    const uint32_t at = cluster.firstVertex + i;
    const Point3 p = placed.toCamera.PointTransform(Point3(mesh.x[at], mesh.y[at], mesh.z[at]));
    ClipVertex& v = vertices_[i];
    v = {p.x, p.y, p.z, 1.0f, 0.0f, 0.0f};
    const uint32_t source = mesh.sourceVertex[at];
    if (placed.smooth) {
      const Point3& n = surface->normals[source];
      const Point3 world = placed.cofactor[0] * n.x + placed.cofactor[1] * n.y + placed.cofactor[2] * n.z;
      const float length = Length(world);
      v.light = length > 0 && std::isfinite(length) ? LightOf(DotProd(world, kWorldLightDirection) / length) : 1.0f;
    }
    if (placed.textured) {
      v.u = surface->uv[2 * static_cast<size_t>(source)];
      v.v = surface->uv[2 * static_cast<size_t>(source) + 1];
    }
  }
  Face face;
  face.smooth = placed.smooth;
  face.texture = placed.textured ? surface->texture.get() : nullptr;
  face.base[0] = static_cast<float>(RedOf(item.colour));
  face.base[1] = static_cast<float>(GreenOf(item.colour));
  face.base[2] = static_cast<float>(BlueOf(item.colour));
  for (uint32_t f = cluster.firstFace; f < cluster.firstFace + cluster.faceCount; ++f) {
    const uint16_t* corner = &mesh.corners[3 * static_cast<size_t>(f)];
    const ClipVertex corners[3] = {vertices_[corner[0]], vertices_[corner[1]], vertices_[corner[2]]};
    if (!placed.smooth) {
      // The face's normal of the prepared mesh, into the world as the flat look takes it.
      const Point3& n = mesh.normals[f];
      const Point3 world = placed.cofactor[0] * n.x + placed.cofactor[1] * n.y + placed.cofactor[2] * n.z;
      const float length = Length(world);
      if (!(length > 0) || !std::isfinite(length)) continue;
      const float cosine = DotProd(world, kWorldLightDirection) / length;
      face.light = LightOf(cosine);
      face.flat = ShadeFlat(item.colour, cosine);
    }
    DrawPolygon(corners, 3, face);
  }
}

void ShadedRasterizer::DrawPolygon(const ClipVertex* corners, int count, const Face& face) {
  const float halfW = 0.5f * static_cast<float>(view_.width), halfH = 0.5f * static_cast<float>(view_.height);
  // Screen x >= -margin is focalX x / -z >= -(halfW + margin), and so on for each side. Triangles are
  // clipped to the image, never to the band, so that a band's rows come out as the whole frame draws them;
  // one wholly above or below the band is left at once.
  const ClipPlane bandPlanes[] = {
      {0, -view_.focalY, static_cast<float>(top_) - kClipMargin - halfH, 0},
      {0, view_.focalY, halfH - static_cast<float>(bottom_) - kClipMargin, 0},
  };
  for (const ClipPlane& plane : bandPlanes) {
    bool allOutside = true;
    for (int i = 0; i < count && allOutside; ++i)
      allOutside = plane.a * corners[i].x + plane.b * corners[i].y + plane.c * corners[i].z + plane.d < 0;
    if (allOutside) return;
  }
  const ClipPlane planes[] = {
      {0, 0, -1, -view_.nearClip},
      {0, 0, 1, view_.farClip},
      {view_.focalX, 0, -(halfW + kClipMargin), 0},
      {-view_.focalX, 0, -(halfW + kClipMargin), 0},
      {0, -view_.focalY, -kClipMargin - halfH, 0},
      {0, view_.focalY, halfH - static_cast<float>(view_.height) - kClipMargin, 0},
  };
  ClipVertex buffers[2][12];
  const ClipVertex* in = corners;
  int n = count;
  int which = 0;
  for (const ClipPlane& plane : planes) {
    auto side = [&plane](const ClipVertex& v) { return plane.a * v.x + plane.b * v.y + plane.c * v.z + plane.d; };
    bool allInside = true, allOutside = true;
    for (int i = 0; i < n; ++i) {
      const bool inside = side(in[i]) >= 0;
      allInside = allInside && inside;
      allOutside = allOutside && !inside;
    }
    if (allOutside) return;
    if (allInside) continue;
    ClipVertex* out = buffers[which];
    which ^= 1;
    int m = 0;
    for (int i = 0; i < n; ++i) {
      const ClipVertex& a = in[i];
      const ClipVertex& b = in[(i + 1) % n];
      const float da = side(a), db = side(b);
      if (da >= 0) out[m++] = a;
      if ((da >= 0) != (db >= 0)) {
        const float t = da / (da - db);
        out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                    a.z + (b.z - a.z) * t, a.light + (b.light - a.light) * t,
                    a.u + (b.u - a.u) * t, a.v + (b.v - a.v) * t};
      }
    }
    in = out;
    n = m;
  }
  for (int i = 1; i + 1 < n; ++i) DrawTriangle(in[0], in[i], in[i + 1], face);
}

void ShadedRasterizer::DrawTriangle(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, const Face& face) {
  const ClipVertex* corner[3] = {&a, &b, &c};
  // Projected onto the subpixel grid, with the reciprocal depth and the attributes over depth.
  int64_t x[3], y[3];
  float sx[3], sy[3], w[3], lw[3], uw[3], vw[3];
  const float halfW = 0.5f * static_cast<float>(view_.width), halfH = 0.5f * static_cast<float>(view_.height);
  for (int k = 0; k < 3; ++k) {
    const ClipVertex& v = *corner[k];
    if (!(v.z < 0)) return;
    w[k] = -1.0f / v.z;
    // Half away from zero, as llround, without its call: the clipping keeps these near the image.
    const float fx = (halfW + view_.focalX * v.x * w[k]) * kSubpixel,
                fy = (halfH - view_.focalY * v.y * w[k]) * kSubpixel;
    x[k] = static_cast<int64_t>(fx + (fx >= 0 ? 0.5f : -0.5f));
    y[k] = static_cast<int64_t>(fy + (fy >= 0 ? 0.5f : -0.5f));
    sx[k] = static_cast<float>(x[k]) / kSubpixel;
    sy[k] = static_cast<float>(y[k]) / kSubpixel;
    lw[k] = v.light * w[k];
    uw[k] = v.u * w[k];
    vw[k] = v.v * w[k];
  }
  int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
  if (area == 0) return;
  if (area < 0) {
    std::swap(x[1], x[2]);
    std::swap(y[1], y[2]);
    std::swap(sx[1], sx[2]);
    std::swap(sy[1], sy[2]);
    std::swap(w[1], w[2]);
    std::swap(lw[1], lw[2]);
    std::swap(uw[1], uw[2]);
    std::swap(vw[1], vw[2]);
    area = -area;
  }
  // Edge k is opposite corner k: E(p) = A px + B py + C, positive inside. A point on an edge belongs to
  // the triangle that has the edge on its top or left, so that triangles sharing it draw it once.
  int64_t A[3], B[3], C[3], least[3];
  for (int k = 0; k < 3; ++k) {
    const int i = (k + 1) % 3, j = (k + 2) % 3;
    A[k] = y[i] - y[j];
    B[k] = x[j] - x[i];
    C[k] = -(A[k] * x[i] + B[k] * y[i]);
    least[k] = (A[k] > 0 || (A[k] == 0 && B[k] > 0)) ? 0 : 1;
  }
  // Planes of the reciprocal depth and the attributes over depth, in pixels.
  const float ex1 = sx[1] - sx[0], ey1 = sy[1] - sy[0], ex2 = sx[2] - sx[0], ey2 = sy[2] - sy[0];
  const float det = ex1 * ey2 - ex2 * ey1;
  if (!(std::fabs(det) > 0)) return;
  auto plane = [&](const float* value, float* dx, float* dy) {
    const float d1 = value[1] - value[0], d2 = value[2] - value[0];
    *dx = (d1 * ey2 - d2 * ey1) / det;
    *dy = (d2 * ex1 - d1 * ex2) / det;
  };
  float wdx, wdy, ldx, ldy, udx, udy, vdx, vdy;
  plane(w, &wdx, &wdy);
  plane(lw, &ldx, &ldy);
  plane(uw, &udx, &udy);
  plane(vw, &vdx, &vdy);
  auto at = [&](const float* value, float dx, float dy, float px, float py) {
    return value[0] + dx * (px - sx[0]) + dy * (py - sy[0]);
  };

  const SamplePattern& pattern = PatternOf(look_.samples);
  const int samples = pattern.count;
  const int64_t minX = std::max<int64_t>(0, std::min({x[0], x[1], x[2]}) / kSubpixel);
  const int64_t maxX = std::min<int64_t>(view_.width - 1, std::max({x[0], x[1], x[2]}) / kSubpixel);
  const int64_t minY = std::max<int64_t>(top_, std::min({y[0], y[1], y[2]}) / kSubpixel);
  const int64_t maxY = std::min<int64_t>(bottom_ - 1, std::max({y[0], y[1], y[2]}) / kSubpixel);
  const bool flat = !face.texture && !face.smooth;
  const float fogSpan = look_.fogEnd - look_.fogStart;
  // Each edge at each sample, less its least inside value: >= 0 inside. Stepped a pixel at a time.
  int64_t offset[3][8];
  for (int k = 0; k < 3; ++k)
    for (int s = 0; s < samples; ++s) offset[k][s] = A[k] * pattern.x[s] + B[k] * pattern.y[s] - least[k];
  float depthOffset[8];  // the reciprocal depth at each sample less that at the pixel's corner
  for (int s = 0; s < samples; ++s)
    depthOffset[s] =
        wdx * static_cast<float>(pattern.x[s]) / kSubpixel + wdy * static_cast<float>(pattern.y[s]) / kSubpixel;
  int64_t widest[3];  // the largest offset of each edge over the samples
  for (int k = 0; k < 3; ++k) widest[k] = *std::max_element(offset[k], offset[k] + samples);
  for (int64_t py = minY; py <= maxY; ++py) {
    // The pixels of the row that any sample may cover: each edge holds them on one side, found with a
    // division in double and widened by a pixel, since every pixel is tested exactly below.
    int64_t rowEdge[3];
    int64_t first = minX, last = maxX;
    for (int k = 0; k < 3; ++k) {
      rowEdge[k] = A[k] * (minX * kSubpixel) + B[k] * (py * kSubpixel) + C[k];
      const int64_t reach = rowEdge[k] + widest[k], step = A[k] * kSubpixel;
      if (reach >= 0 && step >= 0) continue;
      if (step <= 0) {
        if (reach < 0)
          last = first - 1;
        else
          last =
              std::min(last, minX + static_cast<int64_t>(static_cast<double>(reach) / static_cast<double>(-step)) + 1);
      } else {
        first =
            std::max(first, minX + static_cast<int64_t>(static_cast<double>(-reach) / static_cast<double>(step)) - 1);
      }
    }
    if (first > last) continue;
    for (int k = 0; k < 3; ++k) rowEdge[k] += A[k] * kSubpixel * (first - minX);
    for (int64_t px = first; px <= last; ++px) {
      int64_t edge[3];
      for (int k = 0; k < 3; ++k) {
        edge[k] = rowEdge[k];
        rowEdge[k] += A[k] * kSubpixel;
      }
      unsigned covered = 0;
      for (int s = 0; s < samples; ++s)
        covered |= static_cast<unsigned>((edge[0] + offset[0][s]) >= 0 && (edge[1] + offset[1][s]) >= 0 &&
                                         (edge[2] + offset[2][s]) >= 0)
                   << s;
      if (!covered) continue;
      const size_t pixel = static_cast<size_t>(py - top_) * view_.width + static_cast<size_t>(px);
      float* depth = depth_ + pixel * samples;
      unsigned passed = 0;
      float sampleDepth[8];
      const float cornerDepth = at(w, wdx, wdy, static_cast<float>(px), static_cast<float>(py));
      for (int s = 0; s < samples; ++s) {
        if (!(covered & (1u << s))) continue;
        sampleDepth[s] = cornerDepth + depthOffset[s];
        if (sampleDepth[s] > depth[s]) passed |= 1u << s;
      }
      if (!passed) continue;
      const float cx = static_cast<float>(px) + 0.5f, cy = static_cast<float>(py) + 0.5f;
      float centreW = at(w, wdx, wdy, cx, cy);
      if (!(centreW > 0)) centreW = w[0];
      PixelColor colour = face.flat;
      if (!flat) {
        const float depthAt = 1.0f / centreW;
        const float light = face.smooth ? std::clamp(at(lw, ldx, ldy, cx, cy) * depthAt, 0.0f, 1.0f) : face.light;
        float rgb[3] = {255.0f, 255.0f, 255.0f};
        if (face.texture) {
          const float u = at(uw, udx, udy, cx, cy) * depthAt, v = at(vw, vdx, vdy, cx, cy) * depthAt;
          // How far the texture moves over a pixel, in texels of its largest level.
          const TextureImage& largest = face.texture->levels[0];
          const float tw = static_cast<float>(largest.width), th = static_cast<float>(largest.height);
          const float dux = (udx - u * wdx) * depthAt * tw, dvx = (vdx - v * wdx) * depthAt * th;
          const float duy = (udy - u * wdy) * depthAt * tw, dvy = (vdy - v * wdy) * depthAt * th;
          SampleTexture(*face.texture, u, v, std::max(dux * dux + dvx * dvx, duy * duy + dvy * dvy), rgb);
        }
        // Each channel rounded half up; values are never below 0.
        const float scale = light * (1.0f / 255.0f);
        colour = 0;
        for (int k = 0; k < 3; ++k)
          colour |= static_cast<unsigned>(std::min(255.0f, face.base[k] * rgb[k] * scale) + 0.5f) << (8 * k);
      }
      if (fogSpan > 0) {
        const float fog = std::clamp((1.0f / centreW - look_.fogStart) / fogSpan, 0.0f, 1.0f);
        if (fog > 0) colour = Mix(colour, sky_[pixel], fog);
      }
      PixelColor* target = colour_ + pixel * samples;
      for (int s = 0; s < samples; ++s) {
        if (!(passed & (1u << s))) continue;
        target[s] = colour;
        depth[s] = sampleDepth[s];
      }
    }
  }
}

}  // namespace host
