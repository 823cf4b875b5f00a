#include "host/render/triangle_raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>

#include "host/render/vector_clones.h"

namespace host {
namespace {


// How far a block's first sample lies before the triangle's bounds, at most (in subpixels).
constexpr int32_t kOriginReach = kBlockSize << kSubpixelBits;
// Within it every product of two subpixel extents, the edge values at a block corner included, stays
// below 2^30.
static_assert(int64_t{kNarrowExtent} * (kNarrowExtent + kOriginReach) < (int64_t{1} << 30));

// Edge values are kept as floor(E / 256) of the exact subpixel edge function E: its sign is the sign
// of E, and it steps by the edge's subpixel extents per pixel, which fit in 32 bits inside a block.
template <typename Int>
struct TriangleSetup {
  Int edgeAtOrigin[3];
  int32_t stepX[3], stepY[3];
  int originX, originY;  // a block corner
  int blockX0, blockX1, blockY0, blockY1;
  float depthAtOrigin, depthStepX, depthStepY;  // inverse depth at pixel centres
  float nearest;                                // the largest inverse depth of the vertices
  PixelColor colour;
};

struct Buffers {
  PixelColor* colour;
  float* depth;
  int width, top, bottom;
  float* blockMin;
  int blocksAcross;
};

template <typename Int>
SKELVANE_VECTOR_CLONES void DrawBlocks(const TriangleSetup<Int>& s, const Buffers& out) {
  const FloatLanes laneF = {0, 1, 2, 3, 4, 5, 6, 7};
  const IntLanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
  const IntLanes fill = IntLanes{} + static_cast<int32_t>(s.colour);
  constexpr int kLast = kBlockSize - 1;
  for (int by = s.blockY0; by <= s.blockY1; ++by) {
    const int y = by * kBlockSize;
    const int rows = std::min(kBlockSize, out.bottom - y);
    float* blockMin = out.blockMin + static_cast<size_t>((y - out.top) / kBlockSize) * out.blocksAcross;
    for (int bx = s.blockX0; bx <= s.blockX1; ++bx) {
      const int x = bx * kBlockSize;
      Int edge[3];
      bool full = true, outside = false;
      for (int k = 0; k < 3; ++k) {
        edge[k] = s.edgeAtOrigin[k] + static_cast<Int>(x - s.originX) * s.stepX[k] +
                  static_cast<Int>(y - s.originY) * s.stepY[k];
        const Int lowX = std::min(0, kLast * s.stepX[k]), lowY = std::min(0, kLast * s.stepY[k]);
        const Int highX = std::max(0, kLast * s.stepX[k]), highY = std::max(0, kLast * s.stepY[k]);
        if (edge[k] + highX + highY < 0) outside = true;
        if (edge[k] + lowX + lowY < 0) full = false;
        // An edge the whole block is inside of tests nothing.
        else
          edge[k] = INT32_MAX;
      }
      if (outside) continue;

      const float depth = s.depthAtOrigin + static_cast<float>(x - s.originX) * s.depthStepX +
                          static_cast<float>(y - s.originY) * s.depthStepY;
      const float reach = std::fabs(depth) + 8 * (std::fabs(s.depthStepX) + std::fabs(s.depthStepY));
      const float nearest =
          std::min(s.nearest, depth + std::max(0.0f, kLast * s.depthStepX) + std::max(0.0f, kLast * s.depthStepY)) +
          1e-6f * reach;
      if (nearest < blockMin[bx]) continue;

      size_t at = static_cast<size_t>(y) * out.width + x;
      if (x + kBlockSize > out.width) {
        // The image's last, partial block column, one pixel at a time.
        for (int j = 0; j < rows; ++j, at += out.width)
          for (int i = 0; x + i < out.width; ++i) {
            bool inside = true;
            for (int k = 0; k < 3; ++k)
              if (edge[k] != INT32_MAX && edge[k] + i * s.stepX[k] + j * s.stepY[k] < 0) inside = false;
            const float w = depth + j * s.depthStepY + i * s.depthStepX;
            if (inside && w > out.depth[at + i]) {
              out.depth[at + i] = w;
              out.colour[at + i] = s.colour;
            }
          }
        continue;
      }

      FloatLanes w = depth + laneF * s.depthStepX;
      FloatLanes least = FloatLanes{} + std::numeric_limits<float>::infinity();
      // In locals, which the stores below cannot alias: else each row would read them again.
      float* const depthOut = out.depth;
      PixelColor* const colourOut = out.colour;
      const size_t width = static_cast<size_t>(out.width);
      const float rowStep = s.depthStepY;
      // One row of the block: the covered lanes that pass the depth test take the triangle.
      auto row = [&](const IntLanes& covered) {
        FloatLanes stored;
        IntLanes colour;
        std::memcpy(&stored, depthOut + at, sizeof stored);
        std::memcpy(&colour, colourOut + at, sizeof colour);
        const IntLanes pass = covered & (w > stored);
        stored = pass ? w : stored;
        colour = pass ? fill : colour;
        std::memcpy(depthOut + at, &stored, sizeof stored);
        std::memcpy(colourOut + at, &colour, sizeof colour);
        least = stored < least ? stored : least;
        w += rowStep;
        at += width;
      };
      if (full) {
        const IntLanes all = IntLanes{} - 1;
        for (int j = 0; j < rows; ++j) row(all);
      } else {
        IntLanes e[3];
        int32_t stepY[3];
        for (int k = 0; k < 3; ++k) {
          const bool tests = edge[k] != INT32_MAX;
          e[k] = static_cast<int32_t>(tests ? edge[k] : 0) + lane * (tests ? s.stepX[k] : 0);
          stepY[k] = tests ? s.stepY[k] : 0;
        }
        for (int j = 0; j < rows; ++j) {
          row((e[0] | e[1] | e[2]) >= 0);
          e[0] += stepY[0];
          e[1] += stepY[1];
          e[2] += stepY[2];
        }
      }
      // The least of the lanes in three steps of halves, not seven one lane after another.
      FloatLanes other = __builtin_shuffle(least, IntLanes{4, 5, 6, 7, 0, 1, 2, 3});
      least = other < least ? other : least;
      other = __builtin_shuffle(least, IntLanes{2, 3, 0, 1, 6, 7, 4, 5});
      least = other < least ? other : least;
      other = __builtin_shuffle(least, IntLanes{1, 0, 3, 2, 5, 4, 7, 6});
      least = other < least ? other : least;
      blockMin[bx] = least[0];
    }
  }
}

// Sets up the triangle (vertices in order, area > 0) in the integer type whose range its extents need,
// and draws its blocks. Depth steps from the block row of firstRow, the triangle's first on the image
// whatever rows are drawn, so that a frame drawn in bands gets the depths of the frame drawn whole.
template <typename Int>
void SetUpAndDraw(const RasterVertex* const (&v)[3], Int area, int minX, int maxX, int firstRow, int minY, int maxY,
                  PixelColor colour, const Buffers& out) {
  const Int x[3] = {v[0]->x, v[1]->x, v[2]->x}, y[3] = {v[0]->y, v[1]->y, v[2]->y};
  constexpr Int kHalf = 1 << (kSubpixelBits - 1);
  TriangleSetup<Int> s;
  s.blockX0 = minX / kBlockSize;
  s.blockX1 = maxX / kBlockSize;
  s.blockY0 = minY / kBlockSize;
  s.blockY1 = maxY / kBlockSize;
  s.originX = s.blockX0 * kBlockSize;
  s.originY = firstRow / kBlockSize * kBlockSize;
  const Int sampleX = (static_cast<Int>(s.originX) << kSubpixelBits) + kHalf;
  const Int sampleY = (static_cast<Int>(s.originY) << kSubpixelBits) + kHalf;
  // Edge k runs from vertex k to vertex k + 1; it is >= 0 on the triangle's side.
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3;
    const Int dx = x[j] - x[k], dy = y[j] - y[k];
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    const Int exact = dx * (sampleY - y[k]) - dy * (sampleX - x[k]) - (topLeft ? 0 : 1);
    s.edgeAtOrigin[k] = exact >> kSubpixelBits;  // floor
    s.stepX[k] = static_cast<int32_t>(-dy);
    s.stepY[k] = static_cast<int32_t>(dx);
  }

  // Reciprocal depth is linear on the screen.
  const float w0 = v[0]->inverseDepth;
  const float e1x = static_cast<float>(x[1] - x[0]), e1y = static_cast<float>(y[1] - y[0]);
  const float e2x = static_cast<float>(x[2] - x[0]), e2y = static_cast<float>(y[2] - y[0]);
  const float e1w = v[1]->inverseDepth - w0, e2w = v[2]->inverseDepth - w0;
  const float perArea = kSubpixelScale / static_cast<float>(area);
  s.depthStepX = (e1w * e2y - e2w * e1y) * perArea;
  s.depthStepY = (e2w * e1x - e1w * e2x) * perArea;
  s.depthAtOrigin = w0 + static_cast<float>(sampleX - x[0]) / kSubpixelScale * s.depthStepX +
                    static_cast<float>(sampleY - y[0]) / kSubpixelScale * s.depthStepY;
  s.nearest = std::max({v[0]->inverseDepth, v[1]->inverseDepth, v[2]->inverseDepth});
  s.colour = colour;
  DrawBlocks(s, out);
}

}  // namespace

void RasterTarget::Begin(FrameImage* image, int top, int bottom, PixelColor background) {
  assert(image && top % kBlockSize == 0 && 0 <= top && top <= bottom && bottom <= image->height);
  colour_ = image->colour.data();
  depth_ = image->inverseDepth.data();
  width_ = image->width;
  top_ = top;
  bottom_ = bottom;
  blocksAcross_ = (width_ + kBlockSize - 1) / kBlockSize;
  blockMin_.assign(static_cast<size_t>(blocksAcross_) * ((bottom - top + kBlockSize - 1) / kBlockSize), 0.0f);
  const size_t first = static_cast<size_t>(top) * width_, last = static_cast<size_t>(bottom) * width_;
  std::fill(colour_ + first, colour_ + last, background);
  std::fill(depth_ + first, depth_ + last, 0.0f);
}

void RasterTarget::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                PixelColor colour) {
  // Pixels whose centres lie within the triangle's bounds.
  constexpr int32_t kHalf = 1 << (kSubpixelBits - 1);
  const int32_t lowX = std::min({a.x, b.x, c.x}), highX = std::max({a.x, b.x, c.x});
  const int32_t lowY = std::min({a.y, b.y, c.y}), highY = std::max({a.y, b.y, c.y});
  const int minX = std::max(0, (lowX + kHalf - 1) >> kSubpixelBits);
  const int maxX = std::min(width_ - 1, (highX - kHalf) >> kSubpixelBits);
  const int firstRow = std::max(0, (lowY + kHalf - 1) >> kSubpixelBits);
  const int minY = std::max(top_, firstRow);
  const int maxY = std::min(bottom_ - 1, (highY - kHalf) >> kSubpixelBits);
  if (minX > maxX || minY > maxY) return;

  const Buffers out{colour_, depth_, width_, top_, bottom_, blockMin_.data(), blocksAcross_};
  const RasterVertex* v[3] = {&a, &b, &c};
  if (highX - lowX <= kNarrowExtent && highY - lowY <= kNarrowExtent) {
    int32_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    if (area == 0) return;
    if (area < 0) {
      std::swap(v[1], v[2]);
      area = -area;
    }
    SetUpAndDraw<int32_t>(v, area, minX, maxX, firstRow, minY, maxY, colour, out);
  } else {
    int64_t area = (static_cast<int64_t>(b.x) - a.x) * (static_cast<int64_t>(c.y) - a.y) -
                   (static_cast<int64_t>(b.y) - a.y) * (static_cast<int64_t>(c.x) - a.x);
    if (area == 0) return;
    if (area < 0) {
      std::swap(v[1], v[2]);
      area = -area;
    }
    SetUpAndDraw<int64_t>(v, area, minX, maxX, firstRow, minY, maxY, colour, out);
  }
}

bool RasterTarget::Hidden(int x0, int y0, int x1, int y1, float inverseDepth) const {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, top_);
  x1 = std::min(x1, width_ - 1);
  y1 = std::min(y1, bottom_ - 1);
  for (int by = (y0 - top_) / kBlockSize; by <= (y1 - top_) / kBlockSize && y0 <= y1; ++by) {
    const float* row = blockMin_.data() + static_cast<size_t>(by) * blocksAcross_;
    for (int bx = x0 / kBlockSize; bx <= x1 / kBlockSize; ++bx)
      if (!(inverseDepth < row[bx])) return false;
  }
  return true;
}

}  // namespace host
