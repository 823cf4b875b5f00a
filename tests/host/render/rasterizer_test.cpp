#include "host/render/rasterizer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "host/render/triangle_raster.h"
#include "host/render/view_clipping.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

using testing_support::LookAt;
using testing_support::MakeBoxMesh;
using testing_support::MakeGroundMesh;

constexpr PixelColor kBackground = 0x402010;
constexpr float kFov = 1.0f;

struct Frame {
  FrameImage image;
  ViewSetup view;
  Rasterizer rasterizer;

  Frame(const Matrix3& camera, int width = 80, int height = 60, float aspect = 1.0f, float fov = kFov) {
    EXPECT_TRUE(MakeViewSetup(camera, fov, width, height, aspect, &view));
    view.nearClip = 0.1f;
    view.farClip = 1000.0f;
    image.Resize(width, height);
    rasterizer.Begin(&image, view, kBackground);
  }
  int Count(PixelColor c) const { return static_cast<int>(std::count(image.colour.begin(), image.colour.end(), c)); }
  int Drawn() const { return static_cast<int>(image.colour.size()) - Count(kBackground); }
  bool IsBackground(int x, int y) const { return image.At(x, y) == kBackground; }
};

// The bounding rectangle of pixels that are not background.
struct Extent {
  int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
};
Extent DrawnExtent(const FrameImage& image) {
  Extent e;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if (image.At(x, y) != kBackground) {
        e.minX = std::min(e.minX, x);
        e.maxX = std::max(e.maxX, x);
        e.minY = std::min(e.minY, y);
        e.maxY = std::max(e.maxY, y);
      }
  return e;
}

// Each face of the mesh drawn as a mesh of its own, for comparison with the whole mesh drawn at once.
void DrawFacesOneByOne(Rasterizer* rasterizer, const Mesh& mesh, const Matrix3& placed, WireColor colour) {
  for (const Face& face : mesh.faces) {
    Mesh one;
    for (uint32_t v : face.v) one.verts.push_back(mesh.verts[v]);
    one.faces.push_back(Face());
    one.faces.back().setVerts(0, 1, 2);
    rasterizer->DrawMesh(one, placed, colour);
  }
}

TEST(Rasterizer, BoxStraightAheadFillsTheCentreAndLeavesTheBorders) {
  // The identity camera looks along world -Z.
  Frame f{Matrix3()};
  f.rasterizer.DrawMesh(MakeBoxMesh(Point3(0, 0, -10), Point3(2, 2, 2)), Matrix3(), RGBColor(200, 100, 50));
  EXPECT_FALSE(f.IsBackground(40, 30));
  EXPECT_FALSE(f.IsBackground(39, 29));
  for (int x = 0; x < 80; ++x) EXPECT_TRUE(f.IsBackground(x, 0) && f.IsBackground(x, 59)) << x;
  for (int y = 0; y < 60; ++y) EXPECT_TRUE(f.IsBackground(0, y) && f.IsBackground(79, y)) << y;
  // The box's front face is 2 units wide at depth 9: 2 * focal / 9 pixels.
  const float expected = 2.0f * f.view.focalX / 9.0f;
  const Extent e = DrawnExtent(f.image);
  EXPECT_NEAR(e.maxX - e.minX + 1, expected, 1.5f);
  EXPECT_NEAR(e.maxY - e.minY + 1, expected, 1.5f);
  EXPECT_NEAR((e.minX + e.maxX + 1) / 2.0, 40, 1.0);
}

TEST(Rasterizer, CameraAxesPlaceThingsOnTheRightSide) {
  // Looking from -Y towards the origin with +Z up: world +X is right, +Z is up on the image.
  const Matrix3 camera = LookAt(Point3(0, -20, 0), Point3(0, 0, 0));
  struct Case {
    Point3 centre;
    bool right, top;
  } cases[] = {
      {{4, 0, 4}, true, true}, {{-4, 0, 4}, false, true}, {{4, 0, -4}, true, false}, {{-4, 0, -4}, false, false}};
  for (const Case& c : cases) {
    Frame f{camera};
    f.rasterizer.DrawMesh(MakeBoxMesh(c.centre, Point3(1, 1, 1)), Matrix3(), RGBColor(255, 255, 255));
    const Extent e = DrawnExtent(f.image);
    ASSERT_GE(e.maxX, 0);
    EXPECT_EQ(e.minX >= 40, c.right) << c.centre.x << " " << c.centre.z;
    EXPECT_EQ(e.maxY < 30, c.top) << c.centre.x << " " << c.centre.z;
  }
}

TEST(Rasterizer, ObjectTransformPlacesTheMesh) {
  Matrix3 placed;
  placed.SetTrans(Point3(0, 0, -10));
  Frame f{Matrix3()};
  f.rasterizer.DrawMesh(MakeBoxMesh(Point3(), Point3(2, 2, 2)), placed, RGBColor(255, 0, 0));
  EXPECT_FALSE(f.IsBackground(40, 30));
}

TEST(Rasterizer, GroundReachingBehindTheCameraIsClippedAtTheNearPlane) {
  // Eye 1 unit above an endless floor, looking level: the floor fills the lower half only. Without clipping
  // before the division, the part behind the eye would fold over into the upper half.
  const Matrix3 camera = LookAt(Point3(0, 0, 1), Point3(0, 10, 1));
  Frame f{camera, 80, 60};
  f.view.farClip = 1e5f;
  f.rasterizer.Begin(&f.image, f.view, kBackground);
  f.rasterizer.DrawMesh(MakeGroundMesh(-1e4f, -1e4f, 1e4f, 1e4f, 0), Matrix3(), RGBColor(0, 200, 0));
  for (int y = 0; y < 29; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_TRUE(f.IsBackground(x, y)) << x << "," << y;
  for (int y = 31; y < 60; ++y)
    for (int x = 0; x < 80; ++x) ASSERT_FALSE(f.IsBackground(x, y)) << x << "," << y;
}

TEST(Rasterizer, TriangleCrossingThePlaneOfTheEyeDrawsOnlyItsFrontPart) {
  // One long triangle from well behind the eye to in front of it, off to the left: only the left half may
  // show anything.
  Mesh mesh;
  mesh.verts = {Point3(-3, -1, 20), Point3(-3, 1, 20), Point3(-1, 0, -10)};
  mesh.setNumFaces(1);
  mesh.faces[0].setVerts(0, 1, 2);
  Frame f{Matrix3()};
  f.rasterizer.DrawMesh(mesh, Matrix3(), RGBColor(255, 255, 0));
  const Extent e = DrawnExtent(f.image);
  ASSERT_GE(e.maxX, 0);
  EXPECT_LT(e.maxX, 40);
}

TEST(Rasterizer, SharedEdgesAreCoveredExactlyOnce) {
  // A quad split on its diagonal: its halves drawn alone cover as many pixels as the quad, and the quad
  // leaves no hole.
  auto drawn = [](std::vector<std::array<uint32_t, 3>> faces) {
    Mesh mesh;
    mesh.verts = {Point3(-2.3f, -1.7f, -10), Point3(2.1f, -1.9f, -10), Point3(1.7f, 2.2f, -10),
                  Point3(-1.9f, 1.3f, -10)};
    for (const auto& fv : faces) {
      Face face;
      face.setVerts(fv[0], fv[1], fv[2]);
      mesh.faces.push_back(face);
    }
    Frame f{Matrix3()};
    f.rasterizer.DrawMesh(mesh, Matrix3(), RGBColor(255, 255, 255));
    return f.Drawn();
  };
  const int first = drawn({{0, 1, 2}});
  const int second = drawn({{0, 2, 3}});
  const int both = drawn({{0, 1, 2}, {0, 2, 3}});
  EXPECT_GT(first, 0);
  EXPECT_GT(second, 0);
  EXPECT_EQ(first + second, both);

  // A fan of thin triangles around a centre covers a full square with no gaps.
  Mesh fan;
  fan.verts.push_back(Point3(0.013f, 0.007f, -10));
  const int spokes = 37;
  for (int i = 0; i < spokes; ++i) {
    const float a = 6.2831853f * i / spokes;
    fan.verts.push_back(Point3(3 * std::cos(a), 3 * std::sin(a), -10));
  }
  for (int i = 0; i < spokes; ++i) {
    Face face;
    face.setVerts(0, 1 + i, 1 + (i + 1) % spokes);
    fan.faces.push_back(face);
  }
  Frame f{Matrix3()};
  f.rasterizer.DrawMesh(fan, Matrix3(), RGBColor(255, 255, 255));
  const float r = 3 * f.view.focalX / 10 * 0.9f;  // inside the polygon's inscribed circle
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const float dx = x + 0.5f - 40, dy = y + 0.5f - 30;
      if (dx * dx + dy * dy < r * r) {
        ASSERT_FALSE(f.IsBackground(x, y)) << x << "," << y;
      }
    }
}

TEST(Rasterizer, NearerSurfacesHideFartherOnesWhateverTheOrder) {
  const Mesh nearBox = MakeBoxMesh(Point3(0, 0, -8), Point3(1, 1, 1));
  const Mesh farBox = MakeBoxMesh(Point3(0, 0, -20), Point3(6, 6, 1));
  for (bool nearFirst : {true, false}) {
    Frame f{Matrix3()};
    if (nearFirst) f.rasterizer.DrawMesh(nearBox, Matrix3(), RGBColor(255, 0, 0));
    f.rasterizer.DrawMesh(farBox, Matrix3(), RGBColor(0, 0, 255));
    if (!nearFirst) f.rasterizer.DrawMesh(nearBox, Matrix3(), RGBColor(255, 0, 0));
    EXPECT_EQ(BlueOf(f.image.At(40, 30)), 0u) << nearFirst;
    EXPECT_GT(RedOf(f.image.At(40, 30)), 0u) << nearFirst;
    EXPECT_GT(BlueOf(f.image.At(40, 30 - 12)), 0u) << nearFirst;
  }
}

TEST(Rasterizer, PixelAspectStretchesTheImageVertically) {
  for (float aspect : {0.5f, 1.0f, 2.0f}) {
    Frame f{Matrix3(), 120, 120, aspect};
    f.rasterizer.DrawMesh(MakeGroundMesh(-1, -1, 1, 1, -10), Matrix3(), RGBColor(255, 255, 255));
    const Extent e = DrawnExtent(f.image);
    const float width = e.maxX - e.minX + 1.0f, height = e.maxY - e.minY + 1.0f;
    EXPECT_NEAR(height / width, aspect, 0.08f) << aspect;
  }
}

TEST(Rasterizer, ClipRangeLimitsWhatIsDrawn) {
  Frame f{Matrix3()};
  f.view.nearClip = 5;
  f.view.farClip = 15;
  f.rasterizer.Begin(&f.image, f.view, kBackground);
  f.rasterizer.DrawMesh(MakeGroundMesh(-1, -1, 1, 1, -3), Matrix3(), RGBColor(255, 0, 0));   // too near
  f.rasterizer.DrawMesh(MakeGroundMesh(-1, -1, 1, 1, -20), Matrix3(), RGBColor(0, 255, 0));  // too far
  EXPECT_EQ(f.Drawn(), 0);
  f.rasterizer.DrawMesh(MakeGroundMesh(-1, -1, 1, 1, -10), Matrix3(), RGBColor(0, 0, 255));
  EXPECT_GT(f.Drawn(), 0);
}

TEST(Rasterizer, BrokenFacesAreSkipped) {
  Mesh mesh = MakeBoxMesh(Point3(0, 0, -10), Point3(2, 2, 2));
  Face outside;
  outside.setVerts(0, 1, 99);
  mesh.faces.push_back(outside);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  mesh.verts.push_back(Point3(nan, 0, -10));
  mesh.verts.push_back(Point3(std::numeric_limits<float>::infinity(), 1, -10));
  Face poisoned;
  poisoned.setVerts(8, 9, 0);
  mesh.faces.push_back(poisoned);
  Frame f{Matrix3()};
  f.rasterizer.DrawMesh(mesh, Matrix3(), RGBColor(255, 255, 255));
  EXPECT_FALSE(f.IsBackground(40, 30));
  EXPECT_TRUE(f.IsBackground(0, 0));
}

// A large mesh is drawn in clusters, nearest first, and clusters found hidden or outside the view are
// skipped: the picture must be the one its faces give when each is drawn on its own.
TEST(Rasterizer, ClusteredMeshDrawsWhatItsFacesDrawOneByOne) {
  constexpr int kQuads = 40;
  Mesh hills;
  for (int j = 0; j <= kQuads; ++j)
    for (int i = 0; i <= kQuads; ++i) {
      const float x = static_cast<float>(i) - kQuads / 2, y = static_cast<float>(j) - kQuads / 2;
      hills.verts.push_back(Point3(x, y, 3.0f * std::sin(x / 3.0f) * std::cos(y / 4.0f)));
    }
  for (int j = 0; j < kQuads; ++j)
    for (int i = 0; i < kQuads; ++i) {
      const uint32_t a = j * (kQuads + 1) + i, b = a + 1, c = a + kQuads + 1, d = c + 1;
      Face first, second;
      first.setVerts(a, b, d);
      second.setVerts(a, d, c);
      hills.faces.push_back(first);
      hills.faces.push_back(second);
    }
  const Matrix3 cameras[] = {LookAt(Point3(-25, -25, 6), Point3(0, 0, 0)),  // across the hills
                             LookAt(Point3(0, 0, 2.5f), Point3(10, 3, 1)),  // among them, ground behind
                             LookAt(Point3(3, -2, 60), Point3(0, 0, 0))};   // from above
  const Matrix3 placed = Matrix3(Point3(1.5f, 0, 0), Point3(0, 1, 0), Point3(0, 0, 0.8f), Point3(1, 2, 0));
  for (size_t k = 0; k < std::size(cameras); ++k) {
    Frame whole{cameras[k]};
    whole.rasterizer.DrawMesh(hills, placed, RGBColor(90, 200, 60));
    Frame single{cameras[k]};
    DrawFacesOneByOne(&single.rasterizer, hills, placed, RGBColor(90, 200, 60));
    EXPECT_GT(whole.Drawn(), 1000) << k;
    EXPECT_EQ(whole.image.colour, single.image.colour) << k;
  }
}

// Faces of a pixel, their corners on pixel centres (where the top-left rule decides) and between them,
// are left before their setup only when they cover no centre: the mesh covers the pixels its triangles
// cover drawn straight into a target.
TEST(Rasterizer, TinyFacesOnAndBetweenPixelCentresCoverWhatTheirTrianglesCover) {
  const Matrix3 camera(Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1), Point3(0, 0, 0));  // looks down -z
  for (const float offset : {0.5f, 0.25f, 0.0f}) {
    Frame frame{camera};
    const float halfW = 0.5f * frame.image.width, halfH = 0.5f * frame.image.height, depth = frame.view.focalX;
    ASSERT_EQ(frame.view.focalY, frame.view.focalX);
    // Corners one pixel apart in x and half a pixel in y, so that faces hold one centre or none.
    constexpr int kAcross = 60, kDown = 80;
    Mesh mesh;
    std::vector<RasterVertex> screen;
    for (int j = 0; j <= kDown; ++j)
      for (int i = 0; i <= kAcross; ++i) {
        const float px = 7.0f + i + offset, py = 5.0f + 0.5f * j + offset;
        mesh.verts.push_back(Point3(px - halfW, halfH - py, -depth));
        screen.push_back({static_cast<int32_t>(px * 256), static_cast<int32_t>(py * 256), 1.0f / depth});
      }
    FrameImage expected;
    expected.Resize(frame.image.width, frame.image.height);
    RasterTarget target;
    target.Begin(&expected, 0, expected.height, kBackground);
    for (int j = 0; j < kDown; ++j)
      for (int i = 0; i < kAcross; ++i) {
        const uint32_t a = j * (kAcross + 1) + i, b = a + 1, c = a + kAcross + 1, d = c + 1;
        Face first, second;
        first.setVerts(a, b, d);
        second.setVerts(a, d, c);
        mesh.faces.push_back(first);
        mesh.faces.push_back(second);
        target.DrawTriangle(screen[a], screen[b], screen[d], 1);
        target.DrawTriangle(screen[a], screen[d], screen[c], 1);
      }
    frame.rasterizer.DrawMesh(mesh, camera, RGBColor(200, 100, 50));  // the identity
    int covered = 0;
    for (size_t p = 0; p < expected.colour.size(); ++p) {
      covered += expected.colour[p] != kBackground;
      ASSERT_EQ(frame.image.colour[p] != kBackground, expected.colour[p] != kBackground)
          << offset << ": pixel " << p % expected.width << "," << p / expected.width;
    }
    EXPECT_GT(covered, kAcross * kDown / 4) << offset;
  }
}

// Meshes placed without a change of angles are shaded many faces at a time: each face must get the shade
// it gets drawn alone.
TEST(Rasterizer, FacesShadedTogetherGetTheShadeOfEachAlone) {
  Mesh dome;
  constexpr int kRings = 12, kSpokes = 24;
  for (int j = 0; j <= kRings; ++j)
    for (int i = 0; i < kSpokes; ++i) {
      const float up = 1.5f * j / kRings, around = 6.2831853f * i / kSpokes;
      dome.verts.push_back(
          Point3(4 * std::cos(up) * std::cos(around), 4 * std::cos(up) * std::sin(around), 4 * std::sin(up)));
    }
  for (int j = 0; j < kRings; ++j)
    for (int i = 0; i < kSpokes; ++i) {
      const uint32_t a = j * kSpokes + i, b = j * kSpokes + (i + 1) % kSpokes, c = a + kSpokes, d = b + kSpokes;
      Face first, second;
      first.setVerts(a, b, d);
      second.setVerts(a, d, c);
      dome.faces.push_back(first);
      dome.faces.push_back(second);
    }
  Matrix3 placed = Matrix3(Point3(0, 1, 0), Point3(-1, 0, 0), Point3(0, 0, 1), Point3(0.5f, -0.3f, 0));
  const Matrix3 camera = LookAt(Point3(3, -14, 7), Point3(0, 0, 1));
  Frame whole{camera};
  whole.rasterizer.DrawMesh(dome, placed, RGBColor(230, 140, 61));
  Frame single{camera};
  DrawFacesOneByOne(&single.rasterizer, dome, placed, RGBColor(230, 140, 61));
  std::set<PixelColor> shades(whole.image.colour.begin(), whole.image.colour.end());
  EXPECT_GT(shades.size(), 20u);
  EXPECT_EQ(whole.image.colour, single.image.colour);
}

TEST(Rasterizer, FlatShadingFollowsTheLight) {
  // Full light gives the colour itself; a face edge-on to the light keeps the ambient part.
  EXPECT_EQ(ShadeFlat(RGBColor(200, 100, 50), 1.0f), RGBColor(200, 100, 50));
  EXPECT_EQ(ShadeFlat(RGBColor(200, 100, 50), -1.0f), RGBColor(200, 100, 50));
  EXPECT_EQ(ShadeFlat(RGBColor(200, 100, 50), 0.0f), RGBColor(60, 30, 15));
}

// The shade of a face is worked out in float; it must be the very one that rounding through double gives.
TEST(Rasterizer, ShadingRoundsAsThroughDouble) {
  auto throughDouble = [](float value) { return static_cast<unsigned>(static_cast<double>(value) + 0.5); };
  // Every float from a quarter to 255; below a quarter both give 0.
  for (float value = 0.25f; value <= 255.0f; value = std::nextafter(value, 256.0f))
    if (RoundShade(value) != throughDouble(value)) FAIL() << std::hexfloat << value;
  for (float value = 0.25f; value > 0; value *= 0.5f) EXPECT_EQ(RoundShade(value), 0u) << value;
  EXPECT_EQ(RoundShade(0.0f), 0u);

  // ShadeFlat as it was written through double, for every channel value over a fine sweep of cosines.
  auto reference = [&](WireColor colour, float cosine) {
    const float intensity = 0.3f + 0.7f * std::min(1.0f, std::fabs(cosine));
    auto channel = [&](unsigned value) {
      return throughDouble(std::min(255.0f, static_cast<float>(value) * intensity));
    };
    return channel(colour & 0xff) | (channel((colour >> 8) & 0xff) << 8) | (channel((colour >> 16) & 0xff) << 16);
  };
  for (int step = -4100; step <= 4100; ++step) {
    const float cosine = static_cast<float>(step) / 4096.0f;
    for (unsigned value = 0; value < 256; ++value) {
      const WireColor colour = RGBColor(value, 255 - value, (value * 37) & 0xff);
      ASSERT_EQ(ShadeFlat(colour, cosine), reference(colour, cosine)) << cosine << " " << value;
    }
  }
}

TEST(ViewClipping, TrianglesSharingAnEdgeCrossThePlanesAtTheSamePoints) {
  // Neighbours run their shared edge in opposite directions; a crossing found from either end alike would
  // differ in its last bits and open a crack along the edge.
  ViewSetup view;
  ASSERT_TRUE(MakeViewSetup(Matrix3(), kFov, 80, 60, 1, &view));
  view.nearClip = 0.1f;
  view.farClip = 1000.0f;
  int shared = 0;  // edges whose two crossings are the same point
  for (int i = 0; i < 200; ++i) {
    const float s = 0.137f * static_cast<float>(i);
    const Point3 behind(std::sin(s) * 3.7f, std::cos(s * 1.3f) * 2.9f, 0.3f + 0.91f * std::fabs(std::sin(s * 0.7f)));
    const Point3 ahead(std::cos(s) * 5.3f, std::sin(s * 1.7f) * 4.1f, -3.1f - 7.3f * std::fabs(std::cos(s * 0.3f)));
    Point3 one[kMaxClippedVertices] = {behind, ahead, Point3(2.1f, 1.3f, -5.7f)};
    Point3 two[kMaxClippedVertices] = {ahead, behind, Point3(-2.9f, -1.1f, -6.1f)};
    Point3 scratch[kMaxClippedVertices];
    const int n1 = ClipPolygon(view, kClipNear, one, 3, scratch);
    const int n2 = ClipPolygon(view, kClipNear, two, 3, scratch);
    ASSERT_EQ(n1, 4);
    ASSERT_EQ(n2, 4);
    // The crossing of the shared edge comes first in the one and second in the other.
    shared += one[0] == two[1];
  }
  EXPECT_EQ(shared, 200);
}

TEST(ViewSetup, DegenerateCamerasAreRefused) {
  ViewSetup view;
  EXPECT_FALSE(MakeViewSetup(Matrix3(Point3(), Point3(0, 1, 0), Point3(0, 0, 1), Point3()), kFov, 10, 10, 1, &view));
  EXPECT_FALSE(MakeViewSetup(Matrix3(), 0.0f, 10, 10, 1, &view));
  EXPECT_FALSE(MakeViewSetup(Matrix3(), kFov, 0, 10, 1, &view));
  EXPECT_FALSE(MakeViewSetup(Matrix3(), kFov, 10, 10, 0, &view));
  // A scaled camera sees what the unscaled one sees.
  Matrix3 scaled(Point3(3, 0, 0), Point3(0, 3, 0), Point3(0, 0, 3), Point3(1, 2, 3));
  ASSERT_TRUE(MakeViewSetup(scaled, kFov, 10, 10, 1, &view));
  const Point3 p = view.worldToCamera.PointTransform(Point3(1, 2, -7));
  EXPECT_NEAR(p.z, -10, 1e-5);
}

TEST(ViewSetup, AutomaticClipRangeHoldsTheWorld) {
  ViewSetup view;
  ASSERT_TRUE(MakeViewSetup(Matrix3(), kFov, 10, 10, 1, &view));
  SetAutomaticClipRange(Box3(Point3(-1, -1, -50), Point3(1, 1, 5)), &view);
  EXPECT_GE(view.farClip, 50.0f);
  EXPECT_LT(view.farClip, 51.0f);
  EXPECT_GT(view.nearClip, 0.0f);
  EXPECT_LT(view.nearClip, 0.01f);
}

}  // namespace
}  // namespace host
