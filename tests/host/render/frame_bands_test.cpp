// Frames drawn in bands of rows, by one rasterizer after the other or by many threads at once, are the
// frames drawn whole, to the byte.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <iterator>
#include <memory>

#include "host/render/frame_renderer.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

using testing_support::LookAt;
using testing_support::MakeBoxMesh;
using testing_support::MakeGroundMesh;

// Hills of many clusters, boxes among them, a coplanar pair of grounds of two colours (a tie settled only
// by the order things are drawn in) and a box around the camera's path cut by the near plane.
std::vector<RenderItem> Scene() {
  auto hills = std::make_shared<Mesh>();
  const int n = 48;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float x = -60 + 120.0f * i / n, y = -60 + 120.0f * j / n;
      hills->verts.push_back(Point3(x, y, 3 * std::sin(x / 7) * std::cos(y / 5)));
    }
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const uint32_t a = j * (n + 1) + i, b = a + 1, c = a + n + 2, d = a + n + 1;
      Face f, g;
      f.setVerts(a, b, c);
      g.setVerts(a, c, d);
      hills->faces.push_back(f);
      hills->faces.push_back(g);
    }
  std::vector<RenderItem> items;
  items.push_back(MakeRenderItem(hills, Matrix3(), RGBColor(60, 160, 60), "Hills"));
  for (int k = 0; k < 6; ++k) {
    Matrix3 at;
    at.SetTrans(Point3(-20.0f + 8 * k, 4.0f * (k % 3), 2));
    items.push_back(MakeRenderItem(std::make_shared<Mesh>(MakeBoxMesh(Point3(), Point3(3, 2, 4 + k))), at,
                                   RGBColor(200, 40 * k, 90), "Box"));
  }
  for (WireColor colour : {RGBColor(90, 90, 200), RGBColor(200, 200, 90)})
    items.push_back(
        MakeRenderItem(std::make_shared<Mesh>(MakeGroundMesh(-60, 20, 60, 60, 1.5f)), Matrix3(), colour, "Ground"));
  items.push_back(MakeRenderItem(std::make_shared<Mesh>(MakeBoxMesh(Point3(-30, -30, 4), Point3(6, 6, 6))), Matrix3(),
                                 RGBColor(240, 120, 0), "Near"));
  return items;
}

std::vector<FrameScene> Frames(int count) {
  const std::shared_ptr<const RenderWorld> world = MakeRenderWorld(Scene());
  std::vector<FrameScene> frames(static_cast<size_t>(count));
  for (int f = 0; f < count; ++f) {
    const Point3 eye(-32.0f + 3 * f, -32.0f + 2 * f, 6.0f);
    frames[f].cameraTM = LookAt(eye, Point3(10, 10, 0));
    frames[f].world = world;
  }
  return frames;
}

RenderOptions OptionsOf(int width, int height, int threads) {
  RenderOptions options;
  options.width = width;
  options.height = height;
  options.background = RGBColor(10, 20, 30);
  options.threads = threads;
  return options;
}

TEST(FrameBands, RowsDrawnBandByBandAreTheFrameDrawnWhole) {
  const std::vector<FrameScene> frames = Frames(3);
  struct Case {
    int width, height;
    std::vector<int> tops;  // where each band begins; the last ends at the image's bottom
  } cases[] = {
      {64, 48, {0, 8, 16, 24, 32, 40}},  // a block row each
      {83, 61, {0, 24, 32, 56}},         // odd sizes, the last band partial
      {83, 61, {0, 56}},                 // a last band of the partial block row alone
      {40, 13, {0, 8}},
      {160, 120, {0, 16, 16, 64}},  // an empty band among them
  };
  for (const Case& c : cases)
    for (const FrameScene& frame : frames) {
      const RenderOptions options = OptionsOf(c.width, c.height, 1);
      std::string error;
      Rasterizer whole;
      FrameImage expected;
      ASSERT_TRUE(RenderFrame(frame, options, &whole, &expected, &error)) << error;
      FrameImage banded;
      banded.Resize(c.width, c.height);
      for (size_t b = 0; b < c.tops.size(); ++b) {
        Rasterizer band;  // each band its own, as threads sharing a frame have
        const int bottom = b + 1 < c.tops.size() ? c.tops[b + 1] : c.height;
        ASSERT_TRUE(RenderRows(frame, options, c.tops[b], bottom, &band, &banded, &error)) << error;
      }
      EXPECT_EQ(banded.colour, expected.colour) << c.width << " x " << c.height;
      EXPECT_EQ(banded.inverseDepth, expected.inverseDepth) << c.width << " x " << c.height;
    }
}

TEST(FrameBands, ManyThreadsRenderTheBytesOfOne) {
  struct Case {
    int width, height, frames;
  } cases[] = {
      // Rows in no whole number of blocks, more threads than block rows (40 x 13), less than a block (7 x 5).
      {320, 240, 1}, {320, 240, 3}, {83, 61, 1}, {83, 61, 5}, {250, 250, 1},
      {250, 250, 5}, {160, 130, 2}, {40, 13, 2}, {7, 5, 1},   {64, 48, 40},
  };
  for (const Case& c : cases) {
    const std::vector<FrameScene> frames = Frames(c.frames);
    std::string error;
    std::vector<RunLengthFrame> one;
    ASSERT_TRUE(RenderFrames(frames, OptionsOf(c.width, c.height, 1), &one, &error)) << error;
    ASSERT_EQ(one.size(), frames.size());
    for (int threads : {2, 3, 7, 16, 40}) {
      std::vector<RunLengthFrame> many;
      ASSERT_TRUE(RenderFrames(frames, OptionsOf(c.width, c.height, threads), &many, &error)) << error;
      ASSERT_EQ(many.size(), frames.size());
      for (size_t f = 0; f < frames.size(); ++f) {
        EXPECT_EQ(many[f].width, c.width);
        EXPECT_EQ(many[f].height, c.height);
        EXPECT_EQ(many[f].runs, one[f].runs)
            << c.width << " x " << c.height << ", frame " << f << " of " << c.frames << ", " << threads << " threads";
      }
    }
  }
}

size_t ThreadsOfTheProcess() {
  return static_cast<size_t>(
      std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator()));
}

TEST(FrameBands, RendersOneAfterAnotherDrawOnTheSameThreads) {
  const std::vector<FrameScene> frames = Frames(6);
  std::vector<RunLengthFrame> first, again;
  std::string error;
  const size_t before = ThreadsOfTheProcess();
  ASSERT_TRUE(RenderFrames(frames, OptionsOf(64, 48, 6), &first, &error)) << error;
  const size_t threads = ThreadsOfTheProcess();
  EXPECT_GE(threads, before) << "the workers are kept";
  for (int render = 0; render < 5; ++render) {
    ASSERT_TRUE(RenderFrames(frames, OptionsOf(64, 48, 1 + render % 6), &again, &error)) << error;
    for (size_t f = 0; f < frames.size(); ++f) EXPECT_EQ(again[f].runs, first[f].runs);
  }
  EXPECT_EQ(ThreadsOfTheProcess(), threads) << "the workers of the first render draw for the next";
}

TEST(FrameBands, AFrameThatCannotBeRenderedFailsTheRenderWhateverTheThreads) {
  std::vector<FrameScene> frames = Frames(4);
  frames[2].cameraTM = Matrix3(Point3(), Point3(), Point3(), Point3());
  for (int threads : {1, 3, 16}) {
    std::vector<RunLengthFrame> images;
    std::string error;
    EXPECT_FALSE(RenderFrames(frames, OptionsOf(64, 48, threads), &images, &error)) << threads;
    EXPECT_NE(error.find("cannot be rendered"), std::string::npos) << error;
  }
}

TEST(RunLengthFrame, RowsCompressedApartAndJoinedAreTheFrameCompressedWhole) {
  // Runs longer than the longest run cross the seams, with one colour on both sides and with another.
  FrameImage image;
  image.Resize(300, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 300; ++x)
      image.colour[static_cast<size_t>(y) * 300 + x] = y < 9    ? 0x112233
                                                       : y < 13 ? (x / 40 % 2 ? 0x445566 : 0x112233)
                                                                : 0x778899;
  image.colour[5] = 0xff0000 | 0xff000000u;  // bits above the colour are not part of it
  for (const std::vector<int>& tops :
       {std::vector<int>{0, 3, 9, 10, 13, 16}, std::vector<int>{0, 1}, std::vector<int>{0, 12, 12}}) {
    RunLengthFrame joined;
    RunLengthFrame rows;
    for (size_t b = 0; b < tops.size(); ++b) {
      CompressRows(image, tops[b], b + 1 < tops.size() ? tops[b + 1] : 20, &rows);
      AppendRows(&joined, rows);
    }
    const RunLengthFrame whole = CompressFrame(image);
    EXPECT_EQ(joined.width, 300);
    EXPECT_EQ(joined.height, 20);
    EXPECT_EQ(joined.runs, whole.runs);
  }
}

}  // namespace
}  // namespace host
