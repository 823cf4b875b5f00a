#include "host/render/shaded_raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <span>

#include "host/core/transform_math.h"
#include "host/render/rasterizer.h"
#include "host/render/vector_clones.h"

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

}  // namespace

// The camera-space half-spaces a triangle is clipped to, >= 0 inside.
struct ClipPlane {
  float a, b, c, d;  // a x + b y + c z + d
};

namespace {

// Marks a pixel whose samples hold colours of their own.
constexpr PixelColor kSplit = 0x80000000u;
constexpr int kLanes = 8;
constexpr int kMostLevels = 16;  // a side of 8192 texels halves to 1 in 14 steps

typedef int64_t LongLanes __attribute__((vector_size(64)));

}  // namespace

// A texture's levels as the sampling of eight pixels at once reads them.
struct TextureLevels {
  int count = 0;
  bool powersOfTwo = true;  // every side: coordinates repeat by a mask
  bool halvings = true;     // each level's sides are the largest's shifted by its number, at least 1
  int width[kMostLevels] = {}, height[kMostLevels] = {};
  const uint32_t* texels[kMostLevels] = {};
  float largestWidth = 0, largestHeight = 0;
};

namespace {

void DescribeLevels(const MipmappedTexture& texture, TextureLevels* out) {
  assert(!texture.levels.empty() && texture.levels.size() <= static_cast<size_t>(kMostLevels));
  out->count = static_cast<int>(std::min(texture.levels.size(), static_cast<size_t>(kMostLevels)));
  out->powersOfTwo = true;
  out->halvings = true;
  for (int k = 0; k < out->count; ++k) {
    const TextureImage& image = texture.levels[static_cast<size_t>(k)];
    out->width[k] = image.width;
    out->height[k] = image.height;
    out->texels[k] = image.texels.data();
    out->powersOfTwo =
        out->powersOfTwo && (image.width & (image.width - 1)) == 0 && (image.height & (image.height - 1)) == 0;
    out->halvings = out->halvings && image.width == std::max(1, texture.levels[0].width >> k) &&
                    image.height == std::max(1, texture.levels[0].height >> k);
  }
  out->largestWidth = static_cast<float>(out->width[0]);
  out->largestHeight = static_cast<float>(out->height[0]);
}

}  // namespace

struct ShadedFace {
  PixelColor flat = 0;  // the shade of the whole face, when it has neither texture nor normals
  bool smooth = false;  // light from its vertices
  float light = 1;      // of the whole face, when not smooth
  float base[3] = {0, 0, 0};
  const TextureLevels* texture = nullptr;
};

// What a triangle's pixels are shaded from: the planes of the reciprocal depth and of the attributes over
// depth, from the first corner (in pixels), and its face.
struct ShadeRecord {
  float sx0, sy0;
  float w0, wdx, wdy, lw0, ldx, ldy, uw0, udx, udy, vw0, vdx, vdy;
  ShadedFace face;
};

// What a sample holds: the number of the triangle that covers it (0 for none: the sky) in ShadeRecords, to
// be shaded once all are drawn, so that only what shows is; or, once a band has drawn more triangles
// than it keeps records of, kShaded and the colour itself.
constexpr uint32_t kShaded = 0x40000000u;
static_assert(ShadedRasterizer::kMostRecords < kShaded);

// Where a band's triangles are drawn.
struct SampleTarget {
  int width, stride, top, samples;
  const SamplePattern* pattern;
  uint32_t* colour;        // per pixel, rows of stride: what all its samples hold, or kSplit
  uint32_t* sampleColour;  // per sample, each group of kLanes pixels' samples in turn (SampleAt)
  const ShadeRecord* records;
  float* depth;  // as sampleColour
  int rows;      // of the band
  // Per block of kLanes x kLanes pixels, stride / kLanes across: the least depth of its samples, valid
  // unless it has been drawn into since; and which triangle's row of blocks last found whether it hides
  // that triangle there (above the lowest bit, which holds the answer).
  float* blockLeast;
  uint8_t* blockDrawn;
  uint32_t* blockVisit;
  uint32_t* visits;
  const PixelColor* sky;  // per pixel, rows of width
  float fogStart, fogSpan;
};

namespace {

// A triangle ready to be drawn: its edges on the subpixel grid and the planes of what it interpolates.
struct TriangleSetup {
  int64_t A[3], B[3], C[3];
  int64_t offset[3][8];  // each edge at each sample, less its least inside value
  int64_t widest[3];     // the largest offset of each edge over the samples
  float depthOffset[8];  // the reciprocal depth at each sample less that at the pixel's corner
  float nearestW;        // the largest reciprocal depth of the corners
  int64_t minX, maxX, minY, maxY;
  ShadeRecord shade;
};

// The texture at eight pixels' coordinates, each from the level nearest its footprint (the square of how
// far the texture moves over the pixel, in texels of the largest level), as one pixel at a time would.
__attribute__((always_inline)) inline void SampleLanes(const TextureLevels& t, const FloatLanes& atU,
                                                       const FloatLanes& atV, const FloatLanes& footprint2,
                                                       FloatLanes rgb[3]) {
  // Level k holds footprints up to 2^(k + 1/2): the level is the number of the limits 2^(2k + 1) the
  // footprint exceeds, told by its bits (which order positive floats as their values), up to the last.
  IntLanes bits;
  std::memcpy(&bits, &footprint2, sizeof bits);
  constexpr int32_t kTwo = 128 << 23;  // 2.0f; each limit after it lies 1 << 24 above the one before
  IntLanes level = ((bits - kTwo - 1) >> 24) + 1;
  level = level < t.count - 1 ? level : t.count - 1;
  level = (bits > kTwo) & (footprint2 == footprint2) ? level : 0;
  // Far beyond 0..1 the repetition would cost float precision without changing the look.
  FloatLanes u = atU < -1e5f ? -1e5f : (1e5f < atU ? 1e5f : atU), v = atV < -1e5f ? -1e5f : (1e5f < atV ? 1e5f : atV);
  u = atU == atU ? u : 0.0f;
  v = atV == atV ? v : 0.0f;
  IntLanes width, height;
  if (t.halvings) {
    width = (IntLanes{} + t.width[0]) >> level;
    height = (IntLanes{} + t.height[0]) >> level;
    width = width > 1 ? width : 1;
    height = height > 1 ? height : 1;
  } else {
    for (int i = 0; i < kLanes; ++i) {
      width[i] = t.width[level[i]];
      height[i] = t.height[level[i]];
    }
  }
  const FloatLanes x = u * __builtin_convertvector(width, FloatLanes) - 0.5f;
  const FloatLanes y = (1.0f - v) * __builtin_convertvector(height, FloatLanes) - 0.5f;
  IntLanes wholeX = __builtin_convertvector(x, IntLanes), wholeY = __builtin_convertvector(y, IntLanes);
  wholeX += x < __builtin_convertvector(wholeX, FloatLanes);  // to the whole number below; true is -1
  wholeY += y < __builtin_convertvector(wholeY, FloatLanes);
  const FloatLanes fx = x - __builtin_convertvector(wholeX, FloatLanes);
  const FloatLanes fy = y - __builtin_convertvector(wholeY, FloatLanes);
  IntLanes x0 = {}, x1 = {}, y0 = {}, y1 = {};
  if (t.powersOfTwo) {
    x0 = wholeX & (width - 1);
    x1 = (x0 + 1) & (width - 1);
    y0 = wholeY & (height - 1);
    y1 = (y0 + 1) & (height - 1);
  } else {
    for (int i = 0; i < kLanes; ++i) {
      int first, next;
      Repeat(wholeX[i], width[i], &first, &next);
      x0[i] = first;
      x1[i] = next;
      Repeat(wholeY[i], height[i], &first, &next);
      y0[i] = first;
      y1[i] = next;
    }
  }
  IntLanes t00, t10, t01, t11;
  for (int i = 0; i < kLanes; ++i) {
    const uint32_t* texels = t.texels[level[i]];
    const uint32_t* row0 = texels + static_cast<size_t>(y0[i]) * static_cast<size_t>(width[i]);
    const uint32_t* row1 = texels + static_cast<size_t>(y1[i]) * static_cast<size_t>(width[i]);
    t00[i] = static_cast<int32_t>(row0[x0[i]]);
    t10[i] = static_cast<int32_t>(row0[x1[i]]);
    t01[i] = static_cast<int32_t>(row1[x0[i]]);
    t11[i] = static_cast<int32_t>(row1[x1[i]]);
  }
  const FloatLanes gy = 1.0f - fy;
  for (int k = 0; k < 3; ++k) {
    const int shift = 8 * k;
    const FloatLanes a = __builtin_convertvector((t00 >> shift) & 0xff, FloatLanes);
    const FloatLanes b = __builtin_convertvector((t10 >> shift) & 0xff, FloatLanes);
    const FloatLanes c = __builtin_convertvector((t01 >> shift) & 0xff, FloatLanes);
    const FloatLanes d = __builtin_convertvector((t11 >> shift) & 0xff, FloatLanes);
    rgb[k] = (a + (b - a) * fx) * gy + (c + (d - c) * fx) * fy;
  }
}

// Which samples of eight pixels an edge holds inside: the edge at the first pixel's corner, stepped a
// pixel per lane. In 32 bits when every value a group reaches fits, else in 64.
struct EdgeLanes {
  bool narrow;
  IntLanes step32[3];
  LongLanes step64[3];
  int32_t offset32[3][8];
};

inline void Cover(const EdgeLanes& lanes, const TriangleSetup& t, const int64_t edge[3], int s, IntLanes* covered) {
  if (lanes.narrow) {
    // Beyond the reach of a group, only the sign of the edge matters.
    constexpr int64_t kBound = int64_t{1} << 30;
    IntLanes inside = {};
    inside -= 1;
    for (int k = 0; k < 3; ++k) {
      const int32_t e = static_cast<int32_t>(std::clamp(edge[k], -kBound, kBound));
      inside &= (e + lanes.step32[k] + lanes.offset32[k][s]) >= 0;
    }
    *covered = inside;
    return;
  }
  LongLanes inside = {};
  inside -= 1;
  for (int k = 0; k < 3; ++k) inside &= (edge[k] + lanes.step64[k] + t.offset[k][s]) >= 0;
  *covered = __builtin_convertvector(inside, IntLanes);
}

// Where sample s of the kLanes pixels from x0 (a multiple of kLanes) of the band's row starts: the samples
// of a group of pixels follow each other, kLanes values each.
inline size_t SampleAt(size_t row, size_t x0, int samples, int s, size_t stride) {
  return (row * stride + x0) * static_cast<size_t>(samples) + static_cast<size_t>(s) * kLanes;
}

// The least depth of any sample of the block.
inline float LeastOfBlock(const SampleTarget& out, size_t block) {
  if (out.blockDrawn[block]) {
    const size_t across = static_cast<size_t>(out.stride / kLanes);
    const int by = static_cast<int>(block / across), bx = static_cast<int>(block % across);
    const int rowEnd = std::min((by + 1) * kLanes, out.rows);
    const int columns = std::min(kLanes, out.width - bx * kLanes);
    const size_t plane = static_cast<size_t>(out.stride);
    float least = INFINITY;
    if (columns == kLanes) {
      FloatLanes lanes = FloatLanes{} + INFINITY;
      for (int r = by * kLanes; r < rowEnd; ++r)
        for (int s = 0; s < out.samples; ++s) {
          FloatLanes depth;
          std::memcpy(&depth, out.depth + SampleAt(r, bx * kLanes, out.samples, s, plane), sizeof depth);
          lanes = depth < lanes ? depth : lanes;
        }
      for (int i = 0; i < kLanes; ++i) least = std::min(least, lanes[i]);
    } else {
      for (int r = by * kLanes; r < rowEnd; ++r)
        for (int s = 0; s < out.samples; ++s) {
          const float* depth = out.depth + SampleAt(r, bx * kLanes, out.samples, s, plane);
          for (int i = 0; i < columns; ++i) least = std::min(least, depth[i]);
        }
    }
    out.blockLeast[block] = least;
    out.blockDrawn[block] = 0;
  }
  return out.blockLeast[block];
}

// The pixels of the triangle, eight of a row at a time: coverage and depth per sample, and where any
// sample is nearer than what it holds, one shade at the pixel's centre.
// The triangle's shade at the centres of the kLanes pixels from x0 of row py, one at a time as the
// shading of a single pixel would give it.
__attribute__((always_inline)) inline void ShadeLanes(const ShadeRecord& t, int64_t x0, int64_t py,
                                                      const SampleTarget& out, IntLanes* colour) {
  const ShadedFace& face = t.face;
  const FloatLanes laneOffset = {0, 1, 2, 3, 4, 5, 6, 7};
  const float cy = static_cast<float>(py) + 0.5f;
  const float centreRowW = t.wdy * (cy - t.sy0), centreRowL = t.ldy * (cy - t.sy0), centreRowU = t.udy * (cy - t.sy0),
              centreRowV = t.vdy * (cy - t.sy0);
  const FloatLanes cx = static_cast<float>(x0) + laneOffset + 0.5f;
  FloatLanes centreW = t.w0 + t.wdx * (cx - t.sx0) + centreRowW;
  centreW = centreW > 0.0f ? centreW : t.w0;
  if (!face.texture && !face.smooth) {
    *colour = IntLanes{} + static_cast<int32_t>(face.flat);
  } else {
    const FloatLanes depthAt = 1.0f / centreW;
    FloatLanes light = FloatLanes{} + face.light;
    if (face.smooth) {
      const FloatLanes l = (t.lw0 + t.ldx * (cx - t.sx0) + centreRowL) * depthAt;
      light = l < 0.0f ? 0.0f : (1.0f < l ? 1.0f : l);
    }
    FloatLanes rgb[3] = {FloatLanes{} + 255.0f, FloatLanes{} + 255.0f, FloatLanes{} + 255.0f};
    if (face.texture) {
      const TextureLevels& texture = *face.texture;
      const FloatLanes u = (t.uw0 + t.udx * (cx - t.sx0) + centreRowU) * depthAt;
      const FloatLanes v = (t.vw0 + t.vdx * (cx - t.sx0) + centreRowV) * depthAt;
      // How far the texture moves over a pixel, in texels of its largest level.
      const float tw = texture.largestWidth, th = texture.largestHeight;
      const FloatLanes dux = (t.udx - u * t.wdx) * depthAt * tw, dvx = (t.vdx - v * t.wdx) * depthAt * th;
      const FloatLanes duy = (t.udy - u * t.wdy) * depthAt * tw, dvy = (t.vdy - v * t.wdy) * depthAt * th;
      const FloatLanes alongX = dux * dux + dvx * dvx, alongY = duy * duy + dvy * dvy;
      SampleLanes(texture, u, v, alongX < alongY ? alongY : alongX, rgb);
    }
    // Each channel rounded half up; values are never below 0.
    const FloatLanes scale = light * (1.0f / 255.0f);
    IntLanes shade = {};
    for (int k = 0; k < 3; ++k) {
      const FloatLanes value = face.base[k] * rgb[k] * scale;
      shade |= __builtin_convertvector((value < 255.0f ? value : 255.0f) + 0.5f, IntLanes) << (8 * k);
    }
    *colour = shade;
  }
  if (out.fogSpan > 0) {
    const size_t row = static_cast<size_t>(py - out.top);
    for (int i = 0; i < kLanes && x0 + i < out.width; ++i) {
      const float fog = std::clamp((1.0f / centreW[i] - out.fogStart) / out.fogSpan, 0.0f, 1.0f);
      if (fog > 0)
        (*colour)[i] = static_cast<int32_t>(
            Mix(static_cast<PixelColor>((*colour)[i]), out.sky[row * out.width + static_cast<size_t>(x0 + i)], fog));
    }
  }
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC 12 takes the vector lanes set one by one in the AVX2 clone for uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// Its pixels hold the number id, or with id 0 their colour; true when any sample took it.
SKELVANE_VECTOR_CLONES
bool FillTriangle(const TriangleSetup& t, uint32_t id, const SampleTarget& out) {
  bool drawn = false;
  const int samples = out.samples;
  const IntLanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
  const FloatLanes laneOffset = __builtin_convertvector(lane, FloatLanes);
  EdgeLanes edges;
  int64_t reach = 0;
  for (int k = 0; k < 3; ++k) {
    const int64_t step = t.A[k] * kSubpixel;
    int64_t most = 0;
    for (int s = 0; s < samples; ++s) most = std::max(most, std::abs(t.offset[k][s]));
    reach = std::max(reach, (kLanes - 1) * std::abs(step) + most);
    for (int i = 0; i < kLanes; ++i) edges.step64[k][i] = step * i;
  }
  edges.narrow = reach < (int64_t{1} << 30);
  if (edges.narrow)
    for (int k = 0; k < 3; ++k) {
      edges.step32[k] = __builtin_convertvector(edges.step64[k], IntLanes);
      for (int s = 0; s < samples; ++s) edges.offset32[k][s] = static_cast<int32_t>(t.offset[k][s]);
    }
  const bool narrowBox = t.maxX - t.minX < kLanes;
  // A small triangle's few groups are tested at once for less than finding what its blocks hold.
  const bool tellsBlocks = (t.maxX - t.minX + 1) * (t.maxY - t.minY + 1) > 4 * kLanes;
  const size_t planeSize = static_cast<size_t>(out.stride);
  const size_t blocksAcross = planeSize / kLanes;
  double inverseStep[3];
  for (int k = 0; k < 3; ++k) inverseStep[k] = t.A[k] != 0 ? 1.0 / static_cast<double>(t.A[k] * kSubpixel) : 0.0;
  // Rounding of the planes, far below what it is allowed here.
  constexpr float kSlack = 1e-5f;
  uint32_t visit = 0;
  for (int64_t py = t.minY; py <= t.maxY; ++py) {
    if (py == t.minY || (py - out.top) % kLanes == 0) visit = ++*out.visits;
    // The pixels of the row that any sample may cover: each edge holds them on one side, found with a
    // division in double and widened by a pixel, since every pixel is tested exactly below.
    int64_t rowEdge[3];
    int64_t first = t.minX, last = t.maxX;
    for (int k = 0; k < 3; ++k) {
      rowEdge[k] = t.A[k] * (t.minX * kSubpixel) + t.B[k] * (py * kSubpixel) + t.C[k];
      if (narrowBox) continue;
      const int64_t reachK = rowEdge[k] + t.widest[k], step = t.A[k] * kSubpixel;
      if (reachK >= 0 && step >= 0) continue;
      if (step <= 0) {
        if (reachK < 0)
          last = first - 1;
        else
          last = std::min(last, t.minX + static_cast<int64_t>(static_cast<double>(reachK) * -inverseStep[k]) + 1);
      } else {
        first = std::max(first, t.minX + static_cast<int64_t>(static_cast<double>(-reachK) * inverseStep[k]) - 1);
      }
    }
    if (first > last) continue;
    const int64_t startX = first & ~int64_t{kLanes - 1};
    for (int k = 0; k < 3; ++k) rowEdge[k] += t.A[k] * kSubpixel * (startX - t.minX);
    const size_t row = static_cast<size_t>(py - out.top);
    const size_t blockRow = row / kLanes;
    const float blockY0 = static_cast<float>(out.top + static_cast<int64_t>(blockRow) * kLanes) - t.shade.sy0;
    const float blockY1 = blockY0 + kLanes;
    uint32_t* colourRow = out.colour + row * planeSize;
    float* depthRow = out.depth + row * samples * planeSize;
    const float cornerRow = t.shade.wdy * (static_cast<float>(py) - t.shade.sy0);
    for (int64_t x0 = startX; x0 <= last; x0 += kLanes) {
      // Blocks whose samples all hold something nearer than the nearest the triangle reaches there are
      // left whole.
      const size_t block = blockRow * blocksAcross + static_cast<size_t>(x0) / kLanes;
      uint32_t& mark = out.blockVisit[block];
      if (tellsBlocks && mark >> 1 != visit) {
        const ShadeRecord& r = t.shade;
        const float x0f = static_cast<float>(x0) - r.sx0, x1f = x0f + kLanes;
        const float alongX = std::max(r.wdx * x0f, r.wdx * x1f), alongY = std::max(r.wdy * blockY0, r.wdy * blockY1);
        const float slack = kSlack * (std::fabs(r.w0) + std::max(std::fabs(r.wdx * x0f), std::fabs(r.wdx * x1f)) +
                                      std::max(std::fabs(r.wdy * blockY0), std::fabs(r.wdy * blockY1)));
        const float nearest = std::min(r.w0 + alongX + alongY, t.nearestW) + slack;
        mark = visit << 1 | (LeastOfBlock(out, block) >= nearest ? 1u : 0u);
      }
      if (tellsBlocks && (mark & 1u)) {
        for (int k = 0; k < 3; ++k) rowEdge[k] += t.A[k] * kSubpixel * kLanes;
        continue;
      }
      const IntLanes xs = static_cast<int32_t>(x0) + lane;
      const IntLanes wanted = (xs >= static_cast<int32_t>(first)) & (xs <= static_cast<int32_t>(last));
      IntLanes passed[8];
      IntLanes anyPassed = {}, allPassed = wanted;
      FloatLanes sampleDepth[8];
      const FloatLanes px = static_cast<float>(x0) + laneOffset;
      const FloatLanes cornerDepth = t.shade.w0 + t.shade.wdx * (px - t.shade.sx0) + cornerRow;
      for (int s = 0; s < samples; ++s) {
        IntLanes covered;
        Cover(edges, t, rowEdge, s, &covered);
        covered &= wanted;
        FloatLanes stored;
        std::memcpy(&stored, depthRow + x0 * samples + s * kLanes, sizeof stored);
        sampleDepth[s] = cornerDepth + t.depthOffset[s];
        passed[s] = covered & (sampleDepth[s] > stored);
        anyPassed |= passed[s];
        allPassed &= passed[s];
      }
      for (int k = 0; k < 3; ++k) rowEdge[k] += t.A[k] * kSubpixel * kLanes;
      bool any = false;
      for (int i = 0; i < kLanes; ++i) any = any || anyPassed[i];
      if (!any) continue;
      drawn = true;

      IntLanes colour = IntLanes{} + static_cast<int32_t>(id);
      if (id == 0) {
        ShadeLanes(t.shade, x0, py, out, &colour);
        colour |= static_cast<int32_t>(kShaded);
      }
      out.blockDrawn[row / kLanes * (planeSize / kLanes) + static_cast<size_t>(x0) / kLanes] = 1;
      for (int s = 0; s < samples; ++s) {
        FloatLanes stored;
        std::memcpy(&stored, depthRow + x0 * samples + s * kLanes, sizeof stored);
        stored = passed[s] ? sampleDepth[s] : stored;
        std::memcpy(depthRow + x0 * samples + s * kLanes, &stored, sizeof stored);
      }
      // Pixels whose samples all take the colour keep it once; the others hold it per sample.
      IntLanes held;
      std::memcpy(&held, colourRow + x0, sizeof held);
      IntLanes kept = allPassed ? colour : held;
      const IntLanes partial = anyPassed & ~allPassed;
      bool anyPartial = false;
      for (int i = 0; i < kLanes; ++i) anyPartial = anyPartial || partial[i];
      if (anyPartial) {
        constexpr int32_t kSplitBit = static_cast<int32_t>(kSplit);
        const IntLanes wasSplit = (held & kSplitBit) != 0;
        uint32_t* perSample = out.sampleColour + SampleAt(row, static_cast<size_t>(x0), samples, 0, planeSize);
        for (int s = 0; s < samples; ++s) {
          IntLanes stored;
          std::memcpy(&stored, perSample + s * kLanes, sizeof stored);
          const IntLanes before = wasSplit ? stored : held;
          const IntLanes after = passed[s] ? colour : before;
          stored = partial ? after : stored;
          std::memcpy(perSample + s * kLanes, &stored, sizeof stored);
        }
        kept = partial ? (held | kSplitBit) : kept;
      }
      std::memcpy(colourRow + x0, &kept, sizeof kept);
    }
  }
  return drawn;
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

// A row of the band into the image: what each sample holds shaded, once for each triangle in a group of
// pixels, each pixel the mean of its samples' colours, and its nearest depth.
SKELVANE_VECTOR_CLONES
void ResolveRow(const SampleTarget& out, size_t row, PixelColor* colourOut, float* depthOut) {
  const int samples = out.samples;
  const size_t stride = static_cast<size_t>(out.stride);
  const uint32_t* held = out.colour + row * stride;
  const IntLanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
  // With several samples, the sky's bits above the channels are not kept, as the mean of samples keeps none.
  const int32_t skyMask = samples == 1 ? -1 : 0xffffff;
  int shift = 0;
  while ((1 << shift) < samples) ++shift;
  for (int x0 = 0; x0 < out.width; x0 += kLanes) {
    const int count = std::min(kLanes, out.width - x0);
    const IntLanes inImage = lane < count;
    const float* depth = out.depth + SampleAt(row, static_cast<size_t>(x0), samples, 0, stride);
    FloatLanes nearest = {};
    for (int s = 0; s < samples; ++s) {
      FloatLanes d;
      std::memcpy(&d, depth + s * kLanes, sizeof d);
      nearest = d > nearest ? d : nearest;
    }
    IntLanes whole;
    std::memcpy(&whole, held + x0, sizeof whole);
    const IntLanes split = (whole & static_cast<int32_t>(kSplit)) != 0;
    IntLanes pendingWhole = inImage & ~split;
    IntLanes pendingSample[8], perSample[8], sampleColour[8];
    bool anySplit = false;
    for (int i = 0; i < kLanes; ++i) anySplit = anySplit || (split[i] && inImage[i]);
    const int kept = anySplit ? samples : 0;
    for (int s = 0; s < kept; ++s) {
      std::memcpy(&perSample[s], out.sampleColour + SampleAt(row, static_cast<size_t>(x0), samples, s, stride),
                  sizeof perSample[s]);
      pendingSample[s] = split & inImage;
      sampleColour[s] = IntLanes{};
    }
    IntLanes resolved = {};
    // Each value the group holds, shaded once for all the lanes and samples that hold it.
    for (;;) {
      int32_t value = 0;
      bool found = false;
      for (int i = 0; i < kLanes && !found; ++i)
        if (pendingWhole[i]) {
          value = whole[i];
          found = true;
        }
      for (int s = 0; s < kept && !found; ++s)
        for (int i = 0; i < kLanes && !found; ++i)
          if (pendingSample[s][i]) {
            value = perSample[s][i];
            found = true;
          }
      if (!found) break;
      IntLanes colour;
      const uint32_t what = static_cast<uint32_t>(value);
      if (what & kShaded) {
        colour = IntLanes{} + static_cast<int32_t>(what & 0xffffffu);
      } else if (what == 0) {
        for (int i = 0; i < kLanes; ++i)
          colour[i] =
              i < count ? static_cast<int32_t>(out.sky[row * out.width + static_cast<size_t>(x0 + i)]) & skyMask : 0;
      } else {
        ShadeLanes(out.records[what], x0, out.top + static_cast<int64_t>(row), out, &colour);
      }
      const IntLanes takes = pendingWhole & (whole == value);
      resolved = takes ? colour : resolved;
      pendingWhole &= ~takes;
      for (int s = 0; s < kept; ++s) {
        const IntLanes sampleTakes = pendingSample[s] & (perSample[s] == value);
        sampleColour[s] = sampleTakes ? colour : sampleColour[s];
        pendingSample[s] &= ~sampleTakes;
      }
    }
    if (anySplit) {
      IntLanes sum[3] = {};
      for (int s = 0; s < samples; ++s)
        for (int k = 0; k < 3; ++k) sum[k] += (sampleColour[s] >> (8 * k)) & 0xff;
      const int32_t half = samples / 2;
      const IntLanes mean =
          ((sum[0] + half) >> shift) | (((sum[1] + half) >> shift) << 8) | (((sum[2] + half) >> shift) << 16);
      resolved = split ? mean : resolved;
    }
    if (count == kLanes) {
      std::memcpy(colourOut + x0, &resolved, sizeof resolved);
      std::memcpy(depthOut + x0, &nearest, sizeof nearest);
    } else {
      for (int i = 0; i < count; ++i) {
        colourOut[x0 + i] = static_cast<PixelColor>(resolved[i]);
        depthOut[x0 + i] = nearest[i];
      }
    }
  }
}

// What the vertex stage takes of an item and the view.
struct VertexConstants {
  float m[12];        // the rows of the mesh-to-camera transform
  float cofactor[9];  // rows that take the mesh's normals into the world
  bool smooth;
  ClipPlane planes[8];
  float halfW, halfH, focalX, focalY;
};

// Each vertex into camera space, lit by its normal (when smooth), coded by the planes it lies outside of
// and, when inside all, projected onto the subpixel grid, as one vertex at a time would be; eight at a
// time, the arrays holding whole groups of eight.
SKELVANE_VECTOR_CLONES
void StageVertices(const VertexConstants& k, size_t n, ShadedRasterizer::VertexLanes* s) {
  const float* m = k.m;
  const float* c = k.cofactor;
  const Point3 l = kWorldLightDirection;
  // Far beyond the image a coordinate is never used; held within 32 bits it converts soundly.
  constexpr float kFar = 1 << 30;
  auto load = [](const std::vector<float>& from, size_t i, FloatLanes* lanes) {
    std::memcpy(lanes, from.data() + i, sizeof *lanes);
  };
  auto store = [](std::vector<float>& to, size_t i, const FloatLanes& lanes) {
    std::memcpy(to.data() + i, &lanes, sizeof lanes);
  };
  for (size_t i = 0; i < n; i += kLanes) {
    FloatLanes mx, my, mz;
    load(s->x, i, &mx);
    load(s->y, i, &my);
    load(s->z, i, &mz);
    const FloatLanes cx = m[0] * mx + m[3] * my + m[6] * mz + m[9];
    const FloatLanes cy = m[1] * mx + m[4] * my + m[7] * mz + m[10];
    const FloatLanes cz = m[2] * mx + m[5] * my + m[8] * mz + m[11];
    store(s->x, i, cx);
    store(s->y, i, cy);
    store(s->z, i, cz);
    FloatLanes lit = FloatLanes{} + 1.0f;
    if (k.smooth) {
      FloatLanes nx, ny, nz;
      load(s->nx, i, &nx);
      load(s->ny, i, &ny);
      load(s->nz, i, &nz);
      const FloatLanes wx = c[0] * nx + c[3] * ny + c[6] * nz;
      const FloatLanes wy = c[1] * nx + c[4] * ny + c[7] * nz;
      const FloatLanes wz = c[2] * nx + c[5] * ny + c[8] * nz;
      const FloatLanes square = wx * wx + wy * wy + wz * wz;
      FloatLanes length = {};
      for (int j = 0; j < kLanes; ++j) length[j] = std::sqrt(square[j]);
      const FloatLanes cosine = (wx * l.x + wy * l.y + wz * l.z) / length;
      IntLanes bits;
      std::memcpy(&bits, &cosine, sizeof bits);
      bits &= 0x7fffffff;  // the magnitude
      FloatLanes along;
      std::memcpy(&along, &bits, sizeof along);
      const FloatLanes shade = kAmbient + (1.0f - kAmbient) * (along < 1.0f ? along : 1.0f);
      lit = (length > 0.0f) & (length < INFINITY) ? shade : 1.0f;
    }
    store(s->light, i, lit);
    IntLanes code = {};
    for (int p = 0; p < 8; ++p) {
      const ClipPlane& q = k.planes[p];
      code |= ((q.a * cx + q.b * cy + q.c * cz + q.d >= 0.0f) + 1) << p;  // true is -1: inside
    }
    std::memcpy(s->codes.data() + i, &code, sizeof code);
    const FloatLanes inverse = -1.0f / cz;
    const FloatLanes fx = (k.halfW + k.focalX * cx * inverse) * static_cast<float>(kSubpixel);
    const FloatLanes fy = (k.halfH - k.focalY * cy * inverse) * static_cast<float>(kSubpixel);
    // Half away from zero, as llround, without its call.
    FloatLanes rx = fx + (fx >= 0.0f ? 0.5f : -0.5f), ry = fy + (fy >= 0.0f ? 0.5f : -0.5f);
    rx = rx > -kFar ? rx : -kFar;
    rx = rx < kFar ? rx : kFar;
    ry = ry > -kFar ? ry : -kFar;
    ry = ry < kFar ? ry : kFar;
    const IntLanes ix = __builtin_convertvector(rx, IntLanes), iy = __builtin_convertvector(ry, IntLanes);
    std::memcpy(s->px.data() + i, &ix, sizeof ix);
    std::memcpy(s->py.data() + i, &iy, sizeof iy);
    store(s->sx, i, __builtin_convertvector(ix, FloatLanes) / static_cast<float>(kSubpixel));
    store(s->sy, i, __builtin_convertvector(iy, FloatLanes) / static_cast<float>(kSubpixel));
    store(s->w, i, inverse);
    store(s->lw, i, lit * inverse);
    FloatLanes u, v;
    load(s->u, i, &u);
    load(s->v, i, &v);
    store(s->uw, i, u * inverse);
    store(s->vw, i, v * inverse);
  }
}

}  // namespace

ShadedRasterizer::ShadedRasterizer(uint32_t mostRecords) : mostRecords_(mostRecords) {}
ShadedRasterizer::~ShadedRasterizer() = default;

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
  const int width = view.width;
  stride_ = (width + kLanes - 1) / kLanes * kLanes;
  const size_t rows = static_cast<size_t>(bottom - top);
  const size_t pixels = rows * width;
  sky_.resize(pixels);
  if (look.sky) {
    for (int y = top; y < bottom; ++y)
      for (int x = 0; x < width; ++x)
        sky_[static_cast<size_t>(y - top) * width + x] = SkyAt(view, look, background, x, y);
  } else {
    std::fill(sky_.begin(), sky_.end(), background);
  }
  colour_.assign(rows * stride_, 0);
  records_.assign(1, ShadeRecord());
  depth_.assign(rows * stride_ * samples, 0.0f);
  blocksAcross_ = stride_ / kLanes;
  blockLeast_.assign(static_cast<size_t>(blocksAcross_) * ((rows + kLanes - 1) / kLanes), 0.0f);
  blockDrawn_.assign(blockLeast_.size(), 0);
  blockVisit_.assign(blockLeast_.size(), 0);
  visits_ = 0;
  if (samples > 1) sampleColour_.resize(rows * stride_ * samples);
  placed_.clear();
  visible_.clear();
  prepared_.clear();
  ForEachItem(frame, [this](const RenderItem& item) { PlaceItem(item); });
  levels_.resize(placed_.size());
  for (size_t i = 0; i < placed_.size(); ++i)
    if (placed_[i].textured) DescribeLevels(*placed_[i].surface->texture, &levels_[i]);
  std::sort(visible_.begin(), visible_.end(),
            [](const VisibleCluster& a, const VisibleCluster& b) { return a.nearest < b.nearest; });
  for (const VisibleCluster& visible : visible_) {
    const Placed& placed = placed_[visible.placed];
    const MeshCluster& cluster = placed.mesh->clusters[visible.cluster];
    if (!ClusterHidden(placed, cluster)) DrawCluster(placed, cluster);
  }
  for (size_t r = 0; r < rows; ++r)
    ResolveRow(Target(), r, image->colour.data() + (static_cast<size_t>(top) + r) * width,
               image->inverseDepth.data() + (static_cast<size_t>(top) + r) * width);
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

// Whether every pixel the cluster's box could cover already shows something nearer than all of it.
bool ShadedRasterizer::ClusterHidden(const Placed& placed, const MeshCluster& cluster) {
  ClusterScreenBox b;
  if (!ClusterOnScreen(placed.toCamera, cluster, view_, &b)) return false;
  const float limit = 4.0f * static_cast<float>(view_.width + view_.height);
  if (!(b.left > -limit && b.right < limit && b.top > -limit && b.bottom < limit)) return false;
  return Hidden(static_cast<int>(std::floor(b.left)) - 1, static_cast<int>(std::floor(b.top)) - 1,
                static_cast<int>(std::floor(b.right)) + 1, static_cast<int>(std::floor(b.bottom)) + 1, b.nearest);
}

bool ShadedRasterizer::Hidden(int x0, int y0, int x1, int y1, float inverseDepth) {
  x0 = std::max(x0, 0);
  x1 = std::min(x1, view_.width - 1);
  y0 = std::max(y0, top_);
  y1 = std::min(y1, bottom_ - 1);
  if (x0 > x1 || y0 > y1) return true;
  const SampleTarget out = Target();
  for (int by = (y0 - top_) / kLanes; by <= (y1 - top_) / kLanes; ++by)
    for (int bx = x0 / kLanes; bx <= x1 / kLanes; ++bx)
      if (!(LeastOfBlock(out, static_cast<size_t>(by) * blocksAcross_ + bx) >= inverseDepth)) return false;
  return true;
}

SampleTarget ShadedRasterizer::Target() {
  const SamplePattern& pattern = PatternOf(look_.samples);
  return {view_.width,
          stride_,
          top_,
          pattern.count,
          &pattern,
          colour_.data(),
          sampleColour_.data(),
          records_.data(),
          depth_.data(),
          bottom_ - top_,
          blockLeast_.data(),
          blockDrawn_.data(),
          blockVisit_.data(),
          &visits_,
          sky_.data(),
          look_.fogStart,
          look_.fogEnd - look_.fogStart};
}

// The planes a vertex's code tells it outside of, as bits from the lowest: the band's rows above and
// below, then those DrawPolygon clips to, in its order.
void ShadedRasterizer::ClipPlanes(ClipPlane planes[8]) const {
  const float halfW = 0.5f * static_cast<float>(view_.width), halfH = 0.5f * static_cast<float>(view_.height);
  // Screen x >= -margin is focalX x / -z >= -(halfW + margin), and so on for each side.
  planes[0] = {0, -view_.focalY, static_cast<float>(top_) - kClipMargin - halfH, 0};
  planes[1] = {0, view_.focalY, halfH - static_cast<float>(bottom_) - kClipMargin, 0};
  planes[2] = {0, 0, -1, -view_.nearClip};
  planes[3] = {0, 0, 1, view_.farClip};
  planes[4] = {view_.focalX, 0, -(halfW + kClipMargin), 0};
  planes[5] = {-view_.focalX, 0, -(halfW + kClipMargin), 0};
  planes[6] = {0, -view_.focalY, -kClipMargin - halfH, 0};
  planes[7] = {0, view_.focalY, halfH - static_cast<float>(view_.height) - kClipMargin, 0};
}

ShadedRasterizer::ScreenVertex ShadedRasterizer::Project(const ClipVertex& v) const {
  assert(v.z < 0);
  const float halfW = 0.5f * static_cast<float>(view_.width), halfH = 0.5f * static_cast<float>(view_.height);
  ScreenVertex s;
  s.w = -1.0f / v.z;
  // Half away from zero, as llround, without its call: the clipping keeps these near the image.
  const float fx = (halfW + view_.focalX * v.x * s.w) * kSubpixel, fy = (halfH - view_.focalY * v.y * s.w) * kSubpixel;
  s.x = static_cast<int64_t>(fx + (fx >= 0 ? 0.5f : -0.5f));
  s.y = static_cast<int64_t>(fy + (fy >= 0 ? 0.5f : -0.5f));
  s.sx = static_cast<float>(s.x) / kSubpixel;
  s.sy = static_cast<float>(s.y) / kSubpixel;
  s.lw = v.light * s.w;
  s.uw = v.u * s.w;
  s.vw = v.v * s.w;
  return s;
}

void ShadedRasterizer::DrawCluster(const Placed& placed, const MeshCluster& cluster) {
  const ClusteredMesh& mesh = *placed.mesh;
  const RenderItem& item = *placed.item;
  const MeshSurface* surface = placed.surface;
  const size_t n = cluster.vertexCount;
  const size_t lanes = (n + kLanes - 1) / kLanes * kLanes;
  VertexLanes& s = stage_;
  for (std::vector<float>* each :
       {&s.x, &s.y, &s.z, &s.light, &s.nx, &s.ny, &s.nz, &s.u, &s.v, &s.sx, &s.sy, &s.w, &s.lw, &s.uw, &s.vw})
    each->assign(lanes, 0.0f);
  s.px.resize(lanes);
  s.py.resize(lanes);
  s.codes.resize(lanes);
  for (size_t i = 0; i < n; ++i) {
    const uint32_t at = cluster.firstVertex + static_cast<uint32_t>(i);
    s.x[i] = mesh.x[at];
    s.y[i] = mesh.y[at];
    s.z[i] = mesh.z[at];
    const uint32_t source = mesh.sourceVertex[at];
    if (placed.smooth) {
      const Point3& normal = surface->normals[source];
      s.nx[i] = normal.x;
      s.ny[i] = normal.y;
      s.nz[i] = normal.z;
    }
    if (placed.textured) {
      s.u[i] = surface->uv[2 * static_cast<size_t>(source)];
      s.v[i] = surface->uv[2 * static_cast<size_t>(source) + 1];
    }
  }
  VertexConstants k;
  for (int r = 0; r < 4; ++r) {
    const Point3 row = placed.toCamera.GetRow(r);
    k.m[3 * r] = row.x;
    k.m[3 * r + 1] = row.y;
    k.m[3 * r + 2] = row.z;
  }
  for (int r = 0; r < 3; ++r) {
    k.cofactor[3 * r] = placed.cofactor[r].x;
    k.cofactor[3 * r + 1] = placed.cofactor[r].y;
    k.cofactor[3 * r + 2] = placed.cofactor[r].z;
  }
  k.smooth = placed.smooth;
  ClipPlanes(k.planes);
  k.halfW = 0.5f * static_cast<float>(view_.width);
  k.halfH = 0.5f * static_cast<float>(view_.height);
  k.focalX = view_.focalX;
  k.focalY = view_.focalY;
  StageVertices(k, n, &s);
  ShadedFace face;
  face.smooth = placed.smooth;
  if (placed.textured) face.texture = &levels_[static_cast<size_t>(&placed - placed_.data())];
  face.base[0] = static_cast<float>(RedOf(item.colour));
  face.base[1] = static_cast<float>(GreenOf(item.colour));
  face.base[2] = static_cast<float>(BlueOf(item.colour));
  auto screen = [&s](uint16_t i) {
    return ScreenVertex{s.px[i], s.py[i], s.sx[i], s.sy[i], s.w[i], s.lw[i], s.uw[i], s.vw[i]};
  };
  auto clip = [&s](uint16_t i) { return ClipVertex{s.x[i], s.y[i], s.z[i], s.light[i], s.u[i], s.v[i]}; };
  const uint32_t* codes = s.codes.data();
  for (uint32_t f = cluster.firstFace; f < cluster.firstFace + cluster.faceCount; ++f) {
    const uint16_t* corner = &mesh.corners[3 * static_cast<size_t>(f)];
    // A triangle wholly outside the band, or outside the first plane it reaches past, is left as the
    // clipping would leave it; one inside everything is drawn as it stands.
    const unsigned all = codes[corner[0]] & codes[corner[1]] & codes[corner[2]];
    const unsigned any = codes[corner[0]] | codes[corner[1]] | codes[corner[2]];
    if (all & 3u) continue;
    if (all & (any & ~(any - 1))) continue;
    if (!placed.smooth) {
      // The face's normal of the prepared mesh, into the world as the flat look takes it.
      const Point3& normal = mesh.normals[f];
      const Point3 world =
          placed.cofactor[0] * normal.x + placed.cofactor[1] * normal.y + placed.cofactor[2] * normal.z;
      const float length = Length(world);
      if (!(length > 0) || !std::isfinite(length)) continue;
      const float cosine = DotProd(world, kWorldLightDirection) / length;
      face.light = LightOf(cosine);
      face.flat = ShadeFlat(item.colour, cosine);
    }
    if (any == 0) {
      DrawTriangle(screen(corner[0]), screen(corner[1]), screen(corner[2]), face);
    } else {
      const ClipVertex corners[3] = {clip(corner[0]), clip(corner[1]), clip(corner[2])};
      DrawPolygon(corners, 3, face);
    }
  }
}

void ShadedRasterizer::DrawPolygon(const ClipVertex* corners, int count, const ShadedFace& face) {
  // Triangles are clipped to the image, never to the band, so that a band's rows come out as the whole
  // frame draws them; one wholly above or below the band is left at once.
  ClipPlane all[8];
  ClipPlanes(all);
  for (const ClipPlane* plane = all; plane != all + 2; ++plane) {
    bool allOutside = true;
    for (int i = 0; i < count && allOutside; ++i)
      allOutside = plane->a * corners[i].x + plane->b * corners[i].y + plane->c * corners[i].z + plane->d < 0;
    if (allOutside) return;
  }
  const std::span<const ClipPlane> planes(all + 2, all + 8);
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
  for (int i = 1; i + 1 < n; ++i) {
    if (!(in[0].z < 0) || !(in[i].z < 0) || !(in[i + 1].z < 0)) continue;
    DrawTriangle(Project(in[0]), Project(in[i]), Project(in[i + 1]), face);
  }
}

void ShadedRasterizer::DrawTriangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c,
                                    const ShadedFace& face) {
  const ScreenVertex* v[3] = {&a, &b, &c};
  int64_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
  if (area == 0) return;
  // Counter-clockwise on the screen, as the edges below take it.
  if (area < 0) std::swap(v[1], v[2]);
  TriangleSetup t;
  // Edge k is opposite corner k: E(p) = A px + B py + C, positive inside. A point on an edge belongs to
  // the triangle that has the edge on its top or left, so that triangles sharing it draw it once.
  int64_t least[3];
  for (int k = 0; k < 3; ++k) {
    const ScreenVertex& i = *v[(k + 1) % 3];
    const ScreenVertex& j = *v[(k + 2) % 3];
    t.A[k] = i.y - j.y;
    t.B[k] = j.x - i.x;
    t.C[k] = -(t.A[k] * i.x + t.B[k] * i.y);
    least[k] = (t.A[k] > 0 || (t.A[k] == 0 && t.B[k] > 0)) ? 0 : 1;
  }
  // Planes of the reciprocal depth and the attributes over depth, in pixels.
  const ScreenVertex &v0 = *v[0], &v1 = *v[1], &v2 = *v[2];
  const float ex1 = v1.sx - v0.sx, ey1 = v1.sy - v0.sy, ex2 = v2.sx - v0.sx, ey2 = v2.sy - v0.sy;
  const float det = ex1 * ey2 - ex2 * ey1;
  if (!(std::fabs(det) > 0)) return;
  auto plane = [&](float a0, float a1, float a2, float* dx, float* dy) {
    const float d1 = a1 - a0, d2 = a2 - a0;
    *dx = (d1 * ey2 - d2 * ey1) / det;
    *dy = (d2 * ex1 - d1 * ex2) / det;
  };
  ShadeRecord& r = t.shade;
  plane(v0.w, v1.w, v2.w, &r.wdx, &r.wdy);
  plane(v0.lw, v1.lw, v2.lw, &r.ldx, &r.ldy);
  plane(v0.uw, v1.uw, v2.uw, &r.udx, &r.udy);
  plane(v0.vw, v1.vw, v2.vw, &r.vdx, &r.vdy);
  r.sx0 = v0.sx;
  r.sy0 = v0.sy;
  r.w0 = v0.w;
  r.lw0 = v0.lw;
  r.uw0 = v0.uw;
  r.vw0 = v0.vw;
  r.face = face;
  t.nearestW = std::max({v0.w, v1.w, v2.w}) * 1.0001f;

  const SamplePattern& pattern = PatternOf(look_.samples);
  const int samples = pattern.count;
  t.minX = std::max<int64_t>(0, std::min({a.x, b.x, c.x}) / kSubpixel);
  t.maxX = std::min<int64_t>(view_.width - 1, std::max({a.x, b.x, c.x}) / kSubpixel);
  t.minY = std::max<int64_t>(top_, std::min({a.y, b.y, c.y}) / kSubpixel);
  t.maxY = std::min<int64_t>(bottom_ - 1, std::max({a.y, b.y, c.y}) / kSubpixel);
  if (t.minX > t.maxX || t.minY > t.maxY) return;
  for (int k = 0; k < 3; ++k) {
    for (int s = 0; s < samples; ++s) t.offset[k][s] = t.A[k] * pattern.x[s] + t.B[k] * pattern.y[s] - least[k];
    t.widest[k] = *std::max_element(t.offset[k], t.offset[k] + samples);
  }
  for (int s = 0; s < samples; ++s)
    t.depthOffset[s] =
        r.wdx * static_cast<float>(pattern.x[s]) / kSubpixel + r.wdy * static_cast<float>(pattern.y[s]) / kSubpixel;
  // Shaded once all are drawn, where it shows; past the records a band keeps, at once.
  uint32_t id = 0;
  if (records_.size() < std::min(mostRecords_, kMostRecords)) {
    id = static_cast<uint32_t>(records_.size());
    records_.push_back(t.shade);
  }
  if (!FillTriangle(t, id, Target()) && id != 0) records_.pop_back();
}

}  // namespace host
