#include "host/render/triangle_raster.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include "host/render/vector_clones.h"

namespace host {
namespace {

// Block rows of more blocks than this are cut to the span the triangle covers before they are visited.
constexpr int kSpanBlocks = 7;
// How far a block's first sample lies before the triangle's bounds, at most (in subpixels).
constexpr int32_t kOriginReach = kBlockSize << kSubpixelBits;
// Within it every product of two subpixel extents, the edge values at a block corner included, stays
// below 2^30.
static_assert(int64_t{kNarrowExtent} * (kNarrowExtent + kOriginReach) < (int64_t{1} << 30));

// Edge values are kept as floor(E / 256) of the exact subpixel edge function E: its sign is the sign
// of E, and it steps by the edge's subpixel extents per pixel, which fit in 32 bits inside a block.
template <typename Int>
struct TriangleSetup {
  // Taken at the centre of pixel (originX, originY), with the rule for pixels exactly on an edge
  // already worked in, so that >= 0 means covered.
  Int edgeAtOrigin[3];
  int32_t stepX[3], stepY[3];
  int originX, originY;  // a block corner
  // Both ends are included, counted in blocks from the image's corner. blockY0 may lie below the
  // origin's block row when the triangle starts above the band.
  int blockX0, blockX1, blockY0, blockY1;
  float depthAtOrigin, depthStepX, depthStepY;  // inverse depth at pixel centres
  float nearest;                                // the largest inverse depth of the vertices
  PixelColor colour;
};

// The colour and depth pointers start at the image's first row, but blockMin starts at the band's
// top: their row indices differ by top.
struct Buffers {
  PixelColor* colour;
  float* depth;
  int width, top, bottom;
  float* blockMin;
  int blocksAcross;
};

// Products of edge values and positions, exact: 64 bits for the narrow setup's 32-bit values, 128 for the
// wide one's 64-bit ones.
template <typename Int>
using WideOf = std::conditional_t<sizeof(Int) == 4, int64_t, __int128>;

// The blocks [*first, *last] of the block row at y that no edge of the triangle has wholly outside: the
// blocks DrawBlocks' own test keeps, found in three divisions in place of a test per block.
template <typename Int>
void BlockSpan(const TriangleSetup<Int>& s, int y, int* first, int* last) {
  using Wide = WideOf<Int>;
  constexpr int kLast = kBlockSize - 1;
  Wide low = s.blockX0, high = s.blockX1;
  for (int k = 0; k < 3 && low <= high; ++k) {
    // The block at bx is outside of edge k when d + bx * step < 0.
    const Wide d = static_cast<Wide>(s.edgeAtOrigin[k]) + static_cast<Wide>(y - s.originY) * s.stepY[k] +
                   std::max(0, kLast * s.stepX[k]) + std::max(0, kLast * s.stepY[k]) -
                   static_cast<Wide>(s.originX) * s.stepX[k];
    const Wide step = static_cast<Wide>(kBlockSize) * s.stepX[k];
    if (step > 0) {
      const Wide q = -d / step;  // bx >= ceil(-d / step)
      low = std::max(low, q + ((-d % step) > 0 ? 1 : 0));
    } else if (step < 0) {
      const Wide q = d / -step;  // bx <= floor(d / -step)
      high = std::min(high, q - ((d % -step) < 0 ? 1 : 0));
    } else if (d < 0) {
      high = low - 1;
    }
  }
  *first = static_cast<int>(low);
  *last = static_cast<int>(std::max(high, low - 1));
}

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
    // A wide row visits only its span; a narrow one costs less tested block by block.
    int firstBlock = s.blockX0, lastBlock = s.blockX1;
    if (lastBlock - firstBlock >= kSpanBlocks) BlockSpan(s, y, &firstBlock, &lastBlock);
    for (int bx = firstBlock; bx <= lastBlock; ++bx) {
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
      FloatLanes other = __builtin_shufflevector(least, least, 4, 5, 6, 7, 0, 1, 2, 3);
      least = other < least ? other : least;
      other = __builtin_shufflevector(least, least, 2, 3, 0, 1, 6, 7, 4, 5);
      least = other < least ? other : least;
      other = __builtin_shufflevector(least, least, 1, 0, 3, 2, 5, 4, 7, 6);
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
  // For a triangle starting at row 13 in a band from row 16, the origin is row 8 and the first
  // block drawn is row 16, so DrawBlocks starts 8 rows down from the origin.
  s.originY = firstRow / kBlockSize * kBlockSize;
  // Half a pixel in, since samples are pixel centres: with 256 subpixels a pixel, pixel 8 is
  // sampled at 2176.
  const Int sampleX = (static_cast<Int>(s.originX) << kSubpixelBits) + kHalf;
  const Int sampleY = (static_cast<Int>(s.originY) << kSubpixelBits) + kHalf;
  // Edge k runs from vertex k to vertex k + 1; it is >= 0 on the triangle's side.
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3;
    const Int dx = x[j] - x[k], dy = y[j] - y[k];
    // Two triangles sharing an edge run along it in opposite directions, so just one of them sees
    // it as top or left and takes the pixels exactly on it. For the other, taking off 1 turns an
    // edge value of 0 into -1, outside; without this such pixels would be drawn twice.
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    const Int exact = dx * (sampleY - y[k]) - dy * (sampleX - x[k]) - (topLeft ? 0 : 1);
    // One pixel changes the exact value by 256 times the extent, so the dropped low bits never
    // change and stepping stays exact. Rounding down keeps the sign: -1 becomes -1, and 255
    // becomes 0.
    s.edgeAtOrigin[k] = exact >> kSubpixelBits;  // floor
    s.stepX[k] = static_cast<int32_t>(-dy);
    s.stepY[k] = static_cast<int32_t>(dx);
  }

  // Reciprocal depth is linear on the screen.
  const float w0 = v[0]->inverseDepth;
  const float e1x = static_cast<float>(x[1] - x[0]), e1y = static_cast<float>(y[1] - y[0]);
  const float e2x = static_cast<float>(x[2] - x[0]), e2y = static_cast<float>(y[2] - y[0]);
  const float e1w = v[1]->inverseDepth - w0, e2w = v[2]->inverseDepth - w0;
  // The area is the cross product, twice the triangle's, in square subpixels; the scale turns
  // steps per subpixel into steps per pixel. With legs of 10 pixels (2560) and a rise of 1 along
  // x, the step is 2560 * 256 / 6,553,600 = 0.1.
  const float perArea = kSubpixelScale / static_cast<float>(area);
  s.depthStepX = (e1w * e2y - e2w * e1y) * perArea;
  s.depthStepY = (e2w * e1x - e1w * e2x) * perArea;
  s.depthAtOrigin = w0 + static_cast<float>(sampleX - x[0]) / kSubpixelScale * s.depthStepX +
                    static_cast<float>(sampleY - y[0]) / kSubpixelScale * s.depthStepY;
  // Caps the depth bound in DrawBlocks, where blocks reach beyond the triangle.
  s.nearest = std::max(std::max(v[0]->inverseDepth, v[1]->inverseDepth), v[2]->inverseDepth);
  s.colour = colour;
  DrawBlocks(s, out);
}

}  // namespace

// Keeps pointers into the image, whose arrays must stay in place while triangles are drawn. The
// top must be on a block boundary so that the band's block rows match those of the image, by which
// DrawBlocks counts.
void RasterTarget::Begin(FrameImage* image, int top, int bottom, PixelColor background) {
  assert(image && top % kBlockSize == 0 && 0 <= top && top <= bottom && bottom <= image->height);
  colour_ = image->colour.data();
  depth_ = image->inverseDepth.data();
  width_ = image->width;
  top_ = top;
  bottom_ = bottom;
  blocksAcross_ = (width_ + kBlockSize - 1) / kBlockSize;
  // Rounded up, so partial blocks at the right and bottom have entries too. The 0 matches the
  // cleared depths below.
  blockMin_.assign(static_cast<size_t>(blocksAcross_) * ((bottom - top + kBlockSize - 1) / kBlockSize), 0.0f);
  const size_t first = static_cast<size_t>(top) * width_, last = static_cast<size_t>(bottom) * width_;
  std::fill(colour_ + first, colour_ + last, background);
  std::fill(depth_ + first, depth_ + last, 0.0f);
}

// Takes vertices in either winding: a negative area swaps two of them, so both sides of a triangle
// are drawn. Small triangles go through 32-bit arithmetic, others through 64-bit, with the same
// steps.
void RasterTarget::DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                                PixelColor colour) {
  // Pixels whose centres lie within the triangle's bounds.
  constexpr int32_t kHalf = 1 << (kSubpixelBits - 1);
  // Pairwise: the compiler loops over an initializer list with branches.
  const int32_t lowX = std::min(a.x, std::min(b.x, c.x)), highX = std::max(a.x, std::max(b.x, c.x));
  const int32_t lowY = std::min(a.y, std::min(b.y, c.y)), highY = std::max(a.y, std::max(b.y, c.y));
  // Rounds up to the first centre at or after the bound: a low x of 128 gives pixel 0, whose
  // centre is 128, and 129 gives pixel 1. The high bounds round down likewise.
  const int minX = std::max(0, (lowX + kHalf - 1) >> kSubpixelBits);
  const int maxX = std::min(width_ - 1, (highX - kHalf) >> kSubpixelBits);
  // Held to the image's top and not the band's, as the depth origin must not depend on the band;
  // minY is the row where drawing starts.
  const int firstRow = std::max(0, (lowY + kHalf - 1) >> kSubpixelBits);
  const int minY = std::max(top_, firstRow);
  const int maxY = std::min(bottom_ - 1, (highY - kHalf) >> kSubpixelBits);
  if (minX > maxX || minY > maxY) return;

  const Buffers out{colour_, depth_, width_, top_, bottom_, blockMin_.data(), blocksAcross_};
  const RasterVertex* v[3] = {&a, &b, &c};
  if (highX - lowX <= kNarrowExtent && highY - lowY <= kNarrowExtent) {
    int32_t area = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
    // A triangle without area covers nothing, and the depth steps divide by the area.
    if (area == 0) return;
    if (area < 0) {
      // Vertex 0 stays first, so depth is still measured from the same vertex.
      std::swap(v[1], v[2]);
      area = -area;
    }
    SetUpAndDraw<int32_t>(v, area, minX, maxX, firstRow, minY, maxY, colour, out);
  } else {
    // Widened before subtracting, as the differences themselves may exceed 32 bits.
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

namespace {

// Lanes whose products and differences wrap: those of the triangles too wide for 32 bits are computed and
// not used.
typedef uint32_t WrapLanes __attribute__((vector_size(32)));

// What a lane of the batch comes to.
constexpr int32_t kSkip = 0, kNarrow = 1, kWide = 2;

// The setups of a batch's triangles, lane by lane, as SetUpAndDraw<int32_t> works them out one at a time.
struct BatchSetup {
  alignas(32) int32_t kind[8];
  alignas(32) int32_t edgeAtOrigin[3][8], stepX[3][8], stepY[3][8];
  alignas(32) int32_t originX[8], originY[8], blockX0[8], blockX1[8], blockY0[8], blockY1[8];
  alignas(32) float depthAtOrigin[8], depthStepX[8], depthStepY[8], nearest[8];
};

SKELVANE_VECTOR_CLONES void SetUpBatch(const TriangleBatch& batch, int width, int top, int bottom, BatchSetup* out) {
  static_assert(TriangleBatch::kCapacity == 8);
  constexpr int32_t kHalf = 1 << (kSubpixelBits - 1);
  IntLanes ax, bx, cx, ay, by, cy;
  FloatLanes aw, bw, cw;
  std::memcpy(&ax, batch.x[0], sizeof ax);
  std::memcpy(&bx, batch.x[1], sizeof bx);
  std::memcpy(&cx, batch.x[2], sizeof cx);
  std::memcpy(&ay, batch.y[0], sizeof ay);
  std::memcpy(&by, batch.y[1], sizeof by);
  std::memcpy(&cy, batch.y[2], sizeof cy);
  std::memcpy(&aw, batch.inverseDepth[0], sizeof aw);
  std::memcpy(&bw, batch.inverseDepth[1], sizeof bw);
  std::memcpy(&cw, batch.inverseDepth[2], sizeof cw);
  IntLanes lowX = bx < cx ? bx : cx, highX = bx < cx ? cx : bx;
  lowX = ax < lowX ? ax : lowX;
  highX = ax < highX ? highX : ax;
  IntLanes lowY = by < cy ? by : cy, highY = by < cy ? cy : by;
  lowY = ay < lowY ? ay : lowY;
  highY = ay < highY ? highY : ay;
  const IntLanes zero = IntLanes{};
  IntLanes minX = (lowX + (kHalf - 1)) >> kSubpixelBits;
  minX = minX < 0 ? zero : minX;
  IntLanes maxX = (highX - kHalf) >> kSubpixelBits;
  maxX = maxX < width - 1 ? maxX : zero + (width - 1);
  IntLanes firstRow = (lowY + (kHalf - 1)) >> kSubpixelBits;
  firstRow = firstRow < 0 ? zero : firstRow;
  const IntLanes minY = firstRow < top ? zero + top : firstRow;
  IntLanes maxY = (highY - kHalf) >> kSubpixelBits;
  maxY = maxY < bottom - 1 ? maxY : zero + (bottom - 1);
  const IntLanes empty = (minX > maxX) | (minY > maxY);
  const IntLanes narrow = (highX - lowX <= kNarrowExtent) & (highY - lowY <= kNarrowExtent);
  IntLanes area =
      reinterpret_cast<IntLanes>(reinterpret_cast<WrapLanes>(bx - ax) * reinterpret_cast<WrapLanes>(cy - ay) -
                                 reinterpret_cast<WrapLanes>(by - ay) * reinterpret_cast<WrapLanes>(cx - ax));
  IntLanes kind = empty ? zero : narrow ? (area != 0 ? zero + kNarrow : zero) : zero + kWide;
  const IntLanes alive = zero + (IntLanes{0, 1, 2, 3, 4, 5, 6, 7} < batch.count);
  kind = alive ? kind : zero;
  std::memcpy(out->kind, &kind, sizeof kind);

  const IntLanes swap = area < 0;
  area = swap ? reinterpret_cast<IntLanes>(-reinterpret_cast<WrapLanes>(area)) : area;
  const IntLanes x[3] = {ax, swap ? cx : bx, swap ? bx : cx}, y[3] = {ay, swap ? cy : by, swap ? by : cy};
  const FloatLanes w[3] = {aw, swap ? cw : bw, swap ? bw : cw};
  const IntLanes blockX0 = minX >> 3, blockY0 = minY >> 3;
  static_assert(kBlockSize == 8);
  const IntLanes originX = blockX0 << 3, originY = (firstRow >> 3) << 3;
  std::memcpy(out->blockX0, &blockX0, sizeof blockX0);
  const IntLanes blockX1 = maxX >> 3, blockY1 = maxY >> 3;
  std::memcpy(out->blockX1, &blockX1, sizeof blockX1);
  std::memcpy(out->blockY0, &blockY0, sizeof blockY0);
  std::memcpy(out->blockY1, &blockY1, sizeof blockY1);
  std::memcpy(out->originX, &originX, sizeof originX);
  std::memcpy(out->originY, &originY, sizeof originY);
  const IntLanes sampleX = (originX << kSubpixelBits) + kHalf, sampleY = (originY << kSubpixelBits) + kHalf;
  IntLanes edges[3], stepsX[3], stepsY[3];
  for (int k = 0; k < 3; ++k) {
    const int j = (k + 1) % 3;
    const IntLanes dx = x[j] - x[k], dy = y[j] - y[k];
    const IntLanes topLeft = ((dy == 0) & (dx > 0)) | (dy < 0);
    // topLeft is -1 where true: its complement takes one off where it is not.
    const IntLanes exact =
        reinterpret_cast<IntLanes>(reinterpret_cast<WrapLanes>(dx) * reinterpret_cast<WrapLanes>(sampleY - y[k]) -
                                   reinterpret_cast<WrapLanes>(dy) * reinterpret_cast<WrapLanes>(sampleX - x[k]) +
                                   reinterpret_cast<WrapLanes>(~topLeft));
    const IntLanes edge = exact >> kSubpixelBits, stepX = -dy;
    edges[k] = edge;
    stepsX[k] = stepX;
    stepsY[k] = dx;
    std::memcpy(out->edgeAtOrigin[k], &edge, sizeof edge);
    std::memcpy(out->stepX[k], &stepX, sizeof stepX);
    std::memcpy(out->stepY[k], &dx, sizeof dx);
  }

  const FloatLanes e1x = __builtin_convertvector(x[1] - x[0], FloatLanes);
  const FloatLanes e1y = __builtin_convertvector(y[1] - y[0], FloatLanes);
  const FloatLanes e2x = __builtin_convertvector(x[2] - x[0], FloatLanes);
  const FloatLanes e2y = __builtin_convertvector(y[2] - y[0], FloatLanes);
  const FloatLanes e1w = w[1] - w[0], e2w = w[2] - w[0];
  // Lanes without a triangle divide by one.
  const FloatLanes perArea = kSubpixelScale / __builtin_convertvector(kind == kNarrow ? area : zero + 1, FloatLanes);
  const FloatLanes depthStepX = (e1w * e2y - e2w * e1y) * perArea;
  const FloatLanes depthStepY = (e2w * e1x - e1w * e2x) * perArea;
  const FloatLanes depthAtOrigin = w[0] +
                                   __builtin_convertvector(sampleX - x[0], FloatLanes) / kSubpixelScale * depthStepX +
                                   __builtin_convertvector(sampleY - y[0], FloatLanes) / kSubpixelScale * depthStepY;
  FloatLanes nearest = w[0] < w[1] ? w[1] : w[0];
  nearest = nearest < w[2] ? w[2] : nearest;
  std::memcpy(out->depthAtOrigin, &depthAtOrigin, sizeof depthAtOrigin);
  std::memcpy(out->depthStepX, &depthStepX, sizeof depthStepX);
  std::memcpy(out->depthStepY, &depthStepY, sizeof depthStepY);
  std::memcpy(out->nearest, &nearest, sizeof nearest);

  // Most faces of a dense mesh hold at most 2 x 2 pixel centres in their bounds; tested at each, as
  // DrawBlocks tests them, one that covers none draws nothing and is left here.
  const IntLanes small = (kind == kNarrow) & (maxX - minX <= 1) & (maxY - minY <= 1);
  const IntLanes columns[2] = {minX - originX, maxX - originX}, rows[2] = {minY - originY, maxY - originY};
  IntLanes covered = zero;
  for (const IntLanes& i : columns)
    for (const IntLanes& j : rows) {
      IntLanes signs = zero;
      for (int k = 0; k < 3; ++k) signs |= edges[k] + i * stepsX[k] + j * stepsY[k];
      covered |= signs >= 0;
    }
  kind = small & ~covered ? zero + kSkip : kind;
  std::memcpy(out->kind, &kind, sizeof kind);
}

}  // namespace

// Draws in the order of the batch, wide triangles in their turn, so that ties in depth fall as if
// each had been drawn alone. Clipping is to the band set when this is called.
void RasterTarget::DrawTriangles(TriangleBatch* batch) {
  if (batch->count == 0) return;
  BatchSetup setup;
  SetUpBatch(*batch, width_, top_, bottom_, &setup);
  const Buffers out{colour_, depth_, width_, top_, bottom_, blockMin_.data(), blocksAcross_};
  for (int i = 0; i < batch->count; ++i) {
    if (setup.kind[i] == kSkip) continue;
    if (setup.kind[i] == kWide) {
      DrawTriangle({batch->x[0][i], batch->y[0][i], batch->inverseDepth[0][i]},
                   {batch->x[1][i], batch->y[1][i], batch->inverseDepth[1][i]},
                   {batch->x[2][i], batch->y[2][i], batch->inverseDepth[2][i]}, batch->colour[i]);
      continue;
    }
    // Gathers one lane out of the arrays, which are laid out by field, into the form DrawBlocks
    // takes.
    TriangleSetup<int32_t> s;
    for (int k = 0; k < 3; ++k) {
      s.edgeAtOrigin[k] = setup.edgeAtOrigin[k][i];
      s.stepX[k] = setup.stepX[k][i];
      s.stepY[k] = setup.stepY[k][i];
    }
    s.originX = setup.originX[i];
    s.originY = setup.originY[i];
    s.blockX0 = setup.blockX0[i];
    s.blockX1 = setup.blockX1[i];
    s.blockY0 = setup.blockY0[i];
    s.blockY1 = setup.blockY1[i];
    s.depthAtOrigin = setup.depthAtOrigin[i];
    s.depthStepX = setup.depthStepX[i];
    s.depthStepY = setup.depthStepY[i];
    s.nearest = setup.nearest[i];
    s.colour = batch->colour[i];
    DrawBlocks(s, out);
  }
  // Empties the batch for filling again; its arrays keep their old values.
  batch->count = 0;
}

// True when each block the rectangle touches, ends included, is already nearer than inverseDepth
// throughout this band. False may just mean that a block has one farther pixel outside the
// rectangle. A rectangle with no rows in the band counts as hidden.
bool RasterTarget::Hidden(int x0, int y0, int x1, int y1, float inverseDepth) const {
  x0 = std::max(x0, 0);
  y0 = std::max(y0, top_);
  x1 = std::min(x1, width_ - 1);
  y1 = std::min(y1, bottom_ - 1);
  // The test of y0 against y1 is needed because division rounds toward zero: with the band at 16
  // and y1 at 15, -1 / 8 is 0, and block row 0 would be tested.
  for (int by = (y0 - top_) / kBlockSize; by <= (y1 - top_) / kBlockSize && y0 <= y1; ++by) {
    const float* row = blockMin_.data() + static_cast<size_t>(by) * blocksAcross_;
    // Equal depth does not count as hidden, nor does a NaN, because the comparison is negated.
    for (int bx = x0 / kBlockSize; bx <= x1 / kBlockSize; ++bx)
      if (!(inverseDepth < row[bx])) return false;
  }
  return true;
}

}  // namespace host
