// Coverage and depth of single triangles in a frame's colour and depth buffers, in 8 x 8 pixel blocks:
// blocks outside an edge are skipped, blocks inside all three are filled without edge tests, and blocks
// whose stored surfaces are all nearer than the triangle are skipped whole.
#pragma once

#include <cstdint>
#include <vector>

#include "host/render/frame_image.h"

namespace host {

constexpr int kSubpixelBits = 8;
constexpr float kSubpixelScale = 1 << kSubpixelBits;
constexpr int kBlockSize = 8;
// How far outside the image (in pixels) a vertex may lie before the triangle is clipped at the image's
// sides; within it the rasterizer only walks the part on the image. It keeps every edge value inside a
// block within 32 bits.
constexpr float kGuardBand = 8192.0f;

// Triangles no wider or taller than this (in subpixels), the great majority, are set up in 32-bit
// integers; the others take 64 bits. Both give the same coverage.
constexpr int32_t kNarrowExtent = 120 << kSubpixelBits;

struct RasterVertex {
  int32_t x, y;  // in 1/256 of a pixel, origin at the top left corner of the image
  float inverseDepth;
};

// Triangles to be drawn together: they are set up side by side in vector lanes, which costs less
// than one at a time for the small triangles of dense meshes, and drawn in the order added.
struct TriangleBatch {
  static constexpr int kCapacity = 8;
  int count = 0;
  alignas(32) int32_t x[3][kCapacity] = {}, y[3][kCapacity] = {};
  alignas(32) float inverseDepth[3][kCapacity] = {};
  alignas(32) PixelColor colour[kCapacity] = {};

  bool Full() const { return count == kCapacity; }
  void Add(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, PixelColor shade) {
    const RasterVertex* v[3] = {&a, &b, &c};
    for (int k = 0; k < 3; ++k) {
      x[k][count] = v[k]->x;
      y[k][count] = v[k]->y;
      inverseDepth[k][count] = v[k]->inverseDepth;
    }
    colour[count++] = shade;
  }
};

// Where triangles go: the rows [top, bottom) of a frame image and, per block, a lower bound of the
// inverse depths stored in it.
class RasterTarget {
 public:
  // Clears the rows to the background; top is a multiple of the block size.
  void Begin(FrameImage* image, int top, int bottom, PixelColor background);

  // Coverage follows the top-left rule on the subpixel grid, so triangles that share an edge neither
  // overlap nor leave a gap. Vertices lie within the guard band.
  void DrawTriangle(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, PixelColor colour);

  // Draws the batch's triangles as DrawTriangle would one after another, and empties it.
  void DrawTriangles(TriangleBatch* batch);

  // True when every pixel of the rectangle (inclusive pixel bounds) holds a surface nearer than
  // inverseDepth, so that nothing at or beyond that depth can show there.
  bool Hidden(int x0, int y0, int x1, int y1, float inverseDepth) const;

  int Width() const { return width_; }
  int Top() const { return top_; }
  int Bottom() const { return bottom_; }

 private:
  PixelColor* colour_ = nullptr;
  float* depth_ = nullptr;
  int width_ = 0, top_ = 0, bottom_ = 0;
  int blocksAcross_ = 0;
  std::vector<float> blockMin_;  // indexed from the block row of top_
};

}  // namespace host
