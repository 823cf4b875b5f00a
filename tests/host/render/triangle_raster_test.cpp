#include "host/render/triangle_raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace host {
namespace {

constexpr PixelColor kBackground = 0x101010;
constexpr PixelColor kPaint = 0xffffff;

// Whether the centre of pixel (px, py) is covered, straight from the edge functions in 64 bits: inside
// every edge, or on an edge that is a top or a left one of the triangle.
bool Covers(RasterVertex a, RasterVertex b, RasterVertex c, int px, int py) {
  const int64_t area = (int64_t{b.x} - a.x) * (int64_t{c.y} - a.y) - (int64_t{b.y} - a.y) * (int64_t{c.x} - a.x);
  if (area == 0) return false;
  if (area < 0) std::swap(b, c);
  const RasterVertex v[3] = {a, b, c};
  const int64_t sx = int64_t{px} * 256 + 128, sy = int64_t{py} * 256 + 128;
  for (int k = 0; k < 3; ++k) {
    const RasterVertex& p = v[k];
    const RasterVertex& q = v[(k + 1) % 3];
    const int64_t dx = int64_t{q.x} - p.x, dy = int64_t{q.y} - p.y;
    const int64_t e = dx * (sy - p.y) - dy * (sx - p.x);
    const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
    if (e < 0 || (e == 0 && !topLeft)) return false;
  }
  return true;
}

struct Target {
  FrameImage image;
  RasterTarget raster;
  explicit Target(int width, int height) {
    image.Resize(width, height);
    raster.Begin(&image, 0, height, kBackground);
  }
};

// Every pixel, drawn or not, against the reference.
void ExpectCoverage(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, int width, int height,
                    const char* what) {
  Target t(width, height);
  t.raster.DrawTriangle(a, b, c, kPaint);
  int wrong = 0, drawn = 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const bool painted = t.image.At(x, y) == kPaint;
      drawn += painted;
      if (painted != Covers(a, b, c, x, y) && ++wrong <= 3)
        ADD_FAILURE() << what << ": pixel " << x << "," << y << (painted ? " drawn" : " left");
    }
  EXPECT_EQ(wrong, 0) << what << " (" << drawn << " drawn)";
}

// Triangles just within and just beyond the extent set up in 32 bits are covered as the 64-bit edge
// functions say, pixel for pixel, whichever way they are wound and wherever they lie.
TEST(TriangleRaster, CoverageIsExactOnBothSidesOfTheNarrowExtent) {
  constexpr int kWidth = 300, kHeight = 280;
  const int32_t n = kNarrowExtent;
  struct Case {
    const char* what;
    RasterVertex a, b, c;
  } cases[] = {
      {"narrow, at the limit", {100, 200, 1}, {100 + n, 300, 1}, {700, 200 + n, 1}},
      {"wide by a subpixel", {100, 200, 1}, {101 + n, 300, 1}, {700, 200 + n, 1}},
      {"tall by a subpixel", {100, 200, 1}, {100 + n, 300, 1}, {700, 201 + n, 1}},
      {"narrow sliver", {5000, 3000, 1}, {5000 + n, 3000 + n, 1}, {5001 + n, 3002 + n, 1}},
      {"wide sliver", {5000, 3000, 1}, {5001 + n, 3001 + n, 1}, {5002 + n, 3003 + n, 1}},
      {"edges on pixel centres", {128, 128, 1}, {128 + 40 * 256, 128, 1}, {128, 128 + 40 * 256, 1}},
      {"reaching into the guard band", {-8000 * 256, 10 * 256, 1}, {200 * 256, 30 * 256, 1}, {150 * 256, 270 * 256, 1}},
      {"over the whole guard band", {-8192 * 256, -8192 * 256, 1}, {8400 * 256, -100, 1}, {-100, 8400 * 256, 1}},
  };
  for (const Case& c : cases) {
    ExpectCoverage(c.a, c.b, c.c, kWidth, kHeight, c.what);
    ExpectCoverage(c.a, c.c, c.b, kWidth, kHeight, c.what);
  }

  // Shapes around the limit at random places and subpixel offsets.
  std::mt19937 random(19);
  std::uniform_int_distribution<int32_t> place(-40 * 256, (kWidth + 40) * 256), jitter(-600, 600);
  for (int i = 0; i < 60; ++i) {
    const int32_t x = place(random), y = place(random);
    const int32_t reach = n + jitter(random);
    const RasterVertex a{x, y, 1}, b{x + reach, y + jitter(random) * 20, 1}, c{x + jitter(random) * 30, y + reach, 1};
    ExpectCoverage(a, b, c, kWidth, kHeight, reach <= n ? "random narrow" : "random wide");
  }
}

// Two triangles sharing an edge, one set up in 32 bits and the other in 64, neither overlap nor leave a gap.
TEST(TriangleRaster, SharedEdgeBetweenNarrowAndWideTrianglesIsCoveredOnce) {
  constexpr int kSize = 256;
  // The shared edge runs through pixel centres, where only one of the two may cover them.
  const RasterVertex p{20 * 256 + 128, 10 * 256 + 128, 1}, q{110 * 256 + 128, 100 * 256 + 128, 1};
  const RasterVertex narrow{p.x + 3, q.y - 17, 1};           // on the left of p-q, within the limit
  const RasterVertex wide{p.x + 2 * kNarrowExtent, p.y, 1};  // on the right, beyond it
  Target t(kSize, kSize);
  t.raster.DrawTriangle(p, q, narrow, 0x01);
  t.raster.DrawTriangle(p, wide, q, 0x02);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const bool inNarrow = Covers(p, q, narrow, x, y), inWide = Covers(p, wide, q, x, y);
      ASSERT_FALSE(inNarrow && inWide) << x << "," << y;
      const PixelColor expected = inNarrow ? 0x01 : inWide ? 0x02 : kBackground;
      ASSERT_EQ(t.image.At(x, y), expected) << x << "," << y;
    }
}

// Triangles set up side by side in a batch give the colours and depths they give one at a time: small,
// tiny, empty, degenerate and wide ones, ones with edges through pixel centres, overlapping at equal and differing
// depths, in batches full and not, on a band of rows of an image whose width is no multiple of the block size.
TEST(TriangleRaster, ABatchDrawsAsItsTrianglesOneAfterAnother) {
  constexpr int kWidth = 203, kHeight = 120, kTop = 16, kBottom = 101;
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> place(-10 * 256, (kWidth + 10) * 256), small(-5 * 256, 5 * 256);
  std::uniform_int_distribution<int32_t> wide(-2 * kNarrowExtent, 2 * kNarrowExtent), pick(0, 15);
  const float depths[] = {0.25f, 0.5f, 0.75f};
  struct Triangle {
    RasterVertex a, b, c;
    PixelColor colour;
  };
  std::vector<Triangle> triangles;
  for (int i = 0; i < 3000; ++i) {
    const int32_t x = place(random), y = place(random) * kHeight / kWidth;
    const int kind = pick(random);
    auto corner = [&](int32_t dx, int32_t dy, int which) {
      return RasterVertex{x + dx, y + dy, depths[(which + kind) % 3] + 0.01f * static_cast<float>(pick(random) % 3)};
    };
    Triangle t{corner(0, 0, 0), corner(small(random), small(random), 1), corner(small(random), small(random), 2),
               static_cast<PixelColor>(i + 1)};
    if (kind == 0) t.c = {t.a.x + 2 * (t.b.x - t.a.x), t.a.y + 2 * (t.b.y - t.a.y), t.c.inverseDepth};  // no area
    if (kind == 1) t.b = corner(wide(random), wide(random), 1);
    if (kind == 2) t.c = corner(small(random) / 40, small(random) / 40, 2);  // between pixel centres
    if (kind == 5) {  // of a pixel or two, at most 2 x 2 pixel centres in their bounds
      t.b = corner(small(random) / 4, small(random) / 4, 1);
      t.c = corner(small(random) / 4, small(random) / 4, 2);
    }
    if (kind == 3 || kind == 4)  // edges through pixel centres, where the top-left rule decides
      for (RasterVertex* v : {&t.a, &t.b, &t.c}) {
        v->x = v->x / 256 * 256 + 128;
        v->y = v->y / 256 * 256 + 128;
      }
    triangles.push_back(t);
  }

  FrameImage one, batched;
  one.Resize(kWidth, kHeight);
  batched.Resize(kWidth, kHeight);
  RasterTarget oneTarget, batchTarget;
  oneTarget.Begin(&one, kTop, kBottom, kBackground);
  batchTarget.Begin(&batched, kTop, kBottom, kBackground);
  TriangleBatch batch;
  size_t drawn = 0;
  for (const Triangle& t : triangles) {
    oneTarget.DrawTriangle(t.a, t.b, t.c, t.colour);
    batch.Add(t.a, t.b, t.c, t.colour);
    // Batches of every size, not only full ones.
    if (batch.Full() || pick(random) == 0) batchTarget.DrawTriangles(&batch);
  }
  batchTarget.DrawTriangles(&batch);
  EXPECT_EQ(batch.count, 0);
  for (size_t i = 0; i < one.colour.size(); ++i) {
    drawn += one.colour[i] != kBackground;
    ASSERT_EQ(batched.colour[i], one.colour[i]) << "pixel " << i % kWidth << "," << i / kWidth;
    ASSERT_EQ(batched.inverseDepth[i], one.inverseDepth[i]) << "pixel " << i % kWidth << "," << i / kWidth;
  }
  EXPECT_GT(drawn, one.colour.size() / 2);  // the triangles reach most of the band
}

}  // namespace
}  // namespace host
