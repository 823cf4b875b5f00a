#include "host/render/shaded_raster.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "host/render/frame_renderer.h"
#include "host/render/model_import.h"
#include "host/render/rasterizer.h"
#include "tests/host/render/texture_fixtures.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::LookAt;
using testing_support::MakeBoxMesh;

constexpr PixelColor kRed = 0x0000ff, kWhite = 0xffffff, kBlue = 0xff0000;
// The light of a face turned to +Z: ambient and the cosine of the light's elevation.
const float kFacingUpLight = 0.3f + 0.7f * kWorldLightDirection.z;

PixelColor Lit(PixelColor colour, float light) {
  auto channel = [light](unsigned c) { return RoundShade(static_cast<float>(c) * light); };
  return channel(RedOf(colour)) | (channel(GreenOf(colour)) << 8) | (channel(BlueOf(colour)) << 16);
}

// The render item of an imported mesh, with its surface as an import makes it.
RenderItem ItemOf(const ImportedMesh& imported) {
  RenderItem item;
  item.mesh = std::make_shared<const Mesh>(imported.mesh);
  item.colour = imported.colour;
  auto surface = std::make_shared<MeshSurface>();
  surface->normals = imported.normals;
  surface->uv = imported.uv;
  if (imported.texture) surface->texture = std::make_shared<const MipmappedTexture>(MakeMipmaps(*imported.texture));
  item.surface = surface;
  return item;
}

void AddItem(FrameScene* frame, RenderItem item) {
  std::vector<RenderItem> items = frame->world ? frame->world->items : std::vector<RenderItem>();
  items.push_back(std::move(item));
  frame->world = MakeRenderWorld(std::move(items));
}

// A camera on +Z looking down at the origin, +Y up the image, that sees exactly the square from -1 to 1.
FrameScene SquareView() {
  FrameScene frame;
  frame.cameraTM = Matrix3(Point3(1, 0, 0), Point3(0, 1, 0), Point3(0, 0, 1), Point3(0, 0, 3));
  frame.fov = 2 * std::atan(1.0f / 3.0f);
  frame.manualClip = true;
  frame.nearClip = 0.5f;
  frame.farClip = 100;
  return frame;
}

FrameImage Draw(const FrameScene& frame, int width, int height, const ResolvedLook& look, PixelColor background = 0) {
  RenderOptions options;
  options.width = width;
  options.height = height;
  options.background = background;
  options.look = look;
  FrameImage image;
  Rasterizer rasterizer;
  std::string error;
  EXPECT_TRUE(RenderFrame(frame, options, &rasterizer, &image, &error)) << error;
  return image;
}

ResolvedLook Shaded(int samples) {
  ResolvedLook look;
  look.shaded = true;
  look.samples = samples;
  return look;
}

class ShadedRasterizerTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir_ / name, std::ios::binary) << text;
    return (dir_ / name).string();
  }
  TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(ShadedRasterizerTest, ATexturedQuadSeenHeadOnShowsItsTexelsWhereTheyBelong) {
  // 4 x 4 squares of 2 texels each, red at the top left, over 64 x 64 pixels: each square is 16 pixels.
  const TextureImage board = Checkerboard(8, 8, 2, kRed, kWhite);
  const std::vector<uint8_t> png = PngBytes(board);
  std::ofstream(dir_ / "board.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), png.size());
  Write("quad.mtl", QuadMtl("board.png"));
  const std::string files[] = {Write("quad.obj", TexturedQuadObj()), Write("quad.gltf", TexturedQuadGltf(png)),
                               Write("quad.fbx", TexturedQuadFbx("board.png"))};
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    std::vector<ImportedMesh> meshes;
    std::string error;
    ASSERT_TRUE(ReadModelFile(file, ModelUpAxis::AsStored, &meshes, &error)) << error;
    FrameScene frame = SquareView();
    AddItem(&frame, ItemOf(meshes[0]));
    for (int samples : {1, 4}) {
      const FrameImage image = Draw(frame, 64, 64, Shaded(samples));
      for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
          const PixelColor expected = Lit((row + column) % 2 == 0 ? kRed : kWhite, kFacingUpLight);
          // Inside each square, more than half a texel (4 pixels) from its sides, where bilinear
          // filtering reaches only its own texels.
          for (int dy : {5, 8, 11})
            for (int dx : {5, 8, 11})
              ASSERT_EQ(image.At(16 * column + dx, 16 * row + dy), expected)
                  << "square " << column << "," << row << " with " << samples << " samples";
        }
    }
  }
}

TEST_F(ShadedRasterizerTest, TexturesArePerspectiveCorrect) {
  // A floor from y = 1 to y = 41 seen from a low camera: the texture's one boundary across it, halfway
  // along its v, lies on the floor at y = 21, which the camera sees at a row the projection gives.
  ImportedMesh floor;
  floor.mesh.verts = {Point3(-20, 1, 0), Point3(20, 1, 0), Point3(20, 41, 0), Point3(-20, 41, 0)};
  floor.mesh.faces.resize(2);
  floor.mesh.faces[0].setVerts(0, 1, 2);
  floor.mesh.faces[1].setVerts(0, 2, 3);
  floor.normals.assign(4, Point3(0, 0, 1));
  floor.uv = {0, 0, 1, 0, 1, 1, 0, 1};
  floor.colour = kWhite;
  auto halves = std::make_shared<TextureImage>(Checkerboard(64, 64, 32, kBlue, kRed));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) halves->texels[y * 64 + x] = (y < 32 ? kBlue : kRed) | 0xff000000u;
  floor.texture = halves;
  FrameScene frame;
  const Point3 eye(0, -1, 2);
  frame.cameraTM = LookAt(eye, Point3(0, 21, 0));
  frame.fov = 0.9f;
  frame.manualClip = true;
  frame.nearClip = 0.1f;
  frame.farClip = 200;
  AddItem(&frame, ItemOf(floor));
  const FrameImage image = Draw(frame, 96, 96, Shaded(1));
  // The boundary is where the view's centre ray meets the floor: the image's middle row.
  const int middle = 48;
  EXPECT_EQ(BlueOf(image.At(48, middle - 3)) > 0, true) << "beyond the boundary: the far half, blue";
  EXPECT_EQ(RedOf(image.At(48, middle + 3)) > 0, true) << "before it: the near half, red";
  EXPECT_EQ(BlueOf(image.At(48, middle + 3)), 0u);
  // Affine interpolation would put the boundary where the floor's screen span is halved, rows away.
  int boundary = -1;
  for (int y = 95; y > 0 && boundary < 0; --y)
    if (BlueOf(image.At(48, y)) > RedOf(image.At(48, y))) boundary = y;
  EXPECT_NEAR(boundary, middle, 1);
}

TEST(ShadedRasterizer, ATextureOfMoreTexelsThanPixelsIsDrawnFromItsSmallerLevels) {
  // Black and white texels, eight to a pixel: the level of a texel per pixel is their mean, grey.
  ImportedMesh quad;
  quad.mesh.verts = {Point3(-1, -1, 0), Point3(1, -1, 0), Point3(1, 1, 0), Point3(-1, 1, 0)};
  quad.mesh.faces.resize(2);
  quad.mesh.faces[0].setVerts(0, 1, 2);
  quad.mesh.faces[1].setVerts(0, 2, 3);
  quad.uv = {0, 0, 1, 0, 1, 1, 0, 1};
  quad.colour = kWhite;
  quad.texture = std::make_shared<TextureImage>(Checkerboard(512, 512, 1, 0x000000, kWhite));
  FrameScene frame = SquareView();
  AddItem(&frame, ItemOf(quad));
  const FrameImage image = Draw(frame, 64, 64, Shaded(1));
  const unsigned grey = RoundShade(127.5f * kFacingUpLight);
  for (int y = 4; y < 60; y += 5)
    for (int x = 4; x < 60; x += 5) ASSERT_NEAR(static_cast<int>(GreenOf(image.At(x, y))), static_cast<int>(grey), 3);
}

TEST(ShadedRasterizer, EdgesGetIntermediateShadesWithSamplesAndNoneWithOne) {
  // A tilted box in the flat look over a black background: with one sample every pixel is the
  // background or a face's shade; with four, pixels along its outline lie between.
  FrameScene frame;
  frame.cameraTM = LookAt(Point3(6, -7, 5), Point3(0, 0, 0));
  frame.fov = 0.8f;
  RenderItem box;
  box.mesh = std::make_shared<const Mesh>(MakeBoxMesh(Point3(0, 0, 0), Point3(3, 2, 2)));
  box.objectTM.IdentityMatrix();
  box.objectTM.PreRotateZ(0.3f);
  box.colour = RGBColor(40, 200, 120);
  AddItem(&frame, box);
  std::set<PixelColor> shades;
  for (int samples : {1, 4, 8}) {
    ResolvedLook look;
    look.samples = samples;
    const FrameImage image = Draw(frame, 80, 60, look);
    std::set<PixelColor> seen(image.colour.begin(), image.colour.end());
    if (samples == 1) {
      shades = seen;
      EXPECT_LE(seen.size(), 4u) << "the background and at most three faces";
      continue;
    }
    int between = 0;
    for (PixelColor c : seen) between += shades.count(c) == 0;
    EXPECT_GT(between, samples == 4 ? 2 : 4) << samples << " samples";
  }
  // The plain flat look and the flat look through the samples' path at one sample agree.
  const FrameImage plain = Draw(frame, 80, 60, ResolvedLook());
  ShadedRasterizer shaded;
  FrameImage drawn;
  drawn.Resize(80, 60);
  ViewSetup view;
  std::string error;
  RenderOptions options;
  options.width = 80;
  options.height = 60;
  ASSERT_TRUE(MakeFrameView(frame, options, &view, &error));
  shaded.Draw(frame, view, ResolvedLook(), 0, 0, 60, &drawn);
  int differ = 0;
  for (size_t i = 0; i < plain.colour.size(); ++i) differ += plain.colour[i] != drawn.colour[i];
  EXPECT_LT(differ, 30) << "only along edges, where the two rasterizers may round apart";
}

TEST(ShadedRasterizer, TheSkyRunsFromTheHorizonToTheZenithAndFogFadesIntoIt) {
  ResolvedLook look;
  look.sky = true;
  look.horizon = RGBColor(200, 200, 200);
  look.zenith = RGBColor(0, 0, 255);
  FrameScene frame;
  // Looking level along +Y: the horizon is the middle row.
  frame.cameraTM = LookAt(Point3(0, 0, 5), Point3(0, 10, 5));
  frame.fov = 1.2f;
  const FrameImage sky = Draw(frame, 40, 40, look);
  EXPECT_EQ(sky.At(20, 30), look.horizon) << "below the horizon";
  EXPECT_EQ(sky.At(20, 20), look.horizon) << "just below the middle";
  EXPECT_LT(RedOf(sky.At(20, 0)), RedOf(sky.At(20, 10)));
  EXPECT_GT(BlueOf(sky.At(20, 0)), BlueOf(sky.At(20, 10)));
  // Looking straight up, the middle is the zenith.
  frame.cameraTM = Matrix3(Point3(1, 0, 0), Point3(0, -1, 0), Point3(0, 0, -1), Point3(0, 0, 0));
  EXPECT_EQ(Draw(frame, 41, 41, look).At(20, 20), look.zenith);

  // Two walls across the view, one within the fog's start and one past its end.
  frame.cameraTM = LookAt(Point3(0, 0, 5), Point3(0, 10, 5));
  for (float distance : {3.0f, 50.0f}) {
    RenderItem wall;
    wall.mesh =
        std::make_shared<const Mesh>(MakeBoxMesh(Point3(distance < 10 ? -3 : 3, distance, 5), Point3(4, 0.1f, 20)));
    wall.colour = RGBColor(250, 20, 20);
    AddItem(&frame, wall);
  }
  look.fogStart = 10;
  look.fogEnd = 40;
  const FrameImage fogged = Draw(frame, 40, 40, look);
  EXPECT_EQ(fogged.At(30, 25), look.horizon) << "the far wall is all fog";
  EXPECT_EQ(fogged.At(8, 25), ShadeFlat(RGBColor(250, 20, 20), kWorldLightDirection.y)) << "the near wall, clear";
}

// Boxes on a textured floor with normals that vary, whose triangles cross rows and blocks of pixels.
FrameScene BoxesOnAFloor() {
  FrameScene frame;
  frame.cameraTM = LookAt(Point3(5, -6, 4), Point3(0, 0, 0.5f));
  frame.fov = 0.9f;
  for (int i = 0; i < 3; ++i) {
    RenderItem box;
    box.mesh = std::make_shared<const Mesh>(MakeBoxMesh(Point3(i - 1.0f, 0.3f * i, 0), Point3(0.8f, 1.5f, 2)));
    box.colour = RGBColor(60 * i + 40, 180, 90);
    AddItem(&frame, box);
  }
  // A textured floor with normals that vary, under the boxes: its triangles cross the bands.
  ImportedMesh floor;
  floor.mesh.verts = {Point3(-9, -9, 0), Point3(9, -9, 0), Point3(9, 9, 0), Point3(-9, 9, 0)};
  floor.mesh.faces.resize(2);
  floor.mesh.faces[0].setVerts(0, 1, 2);
  floor.mesh.faces[1].setVerts(0, 2, 3);
  floor.normals = {Point3(0, 0, 1), Point3(0.6f, 0, 0.8f), Point3(0, 0.6f, 0.8f), Point3(0, 0, 1)};
  floor.uv = {0, 0, 7.3f, 0, 7.3f, 7.3f, 0, 7.3f};
  floor.colour = kWhite;
  floor.texture = std::make_shared<TextureImage>(Checkerboard(64, 64, 3, kRed, kBlue));
  AddItem(&frame, ItemOf(floor));
  return frame;
}

TEST(ShadedRasterizer, BandsOfRowsComeOutAsTheWholeFrameDrawsThem) {
  // Frames of a render may be drawn in bands by several cores: each band must draw its rows as the
  // whole frame does, samples and all.
  const FrameScene frame = BoxesOnAFloor();
  ResolvedLook look = Shaded(4);
  look.sky = true;
  look.horizon = RGBColor(200, 210, 220);
  look.zenith = RGBColor(20, 60, 200);
  // Bands of whole blocks of eight rows and of rows that cut blocks, on a width of no whole blocks.
  const FrameImage whole = Draw(frame, 61, 48, look);
  RenderOptions options;
  options.width = 61;
  options.height = 48;
  options.look = look;
  for (const int rows : {16, 13}) {
    FrameImage banded;
    banded.Resize(61, 48);
    Rasterizer rasterizer;
    std::string error;
    for (int top = 0; top < 48; top += rows)
      ASSERT_TRUE(RenderRows(frame, options, top, std::min(top + rows, 48), &rasterizer, &banded, &error));
    EXPECT_EQ(banded.colour, whole.colour) << "bands of " << rows;
  }
}

TEST(ShadedRasterizer, TrianglesPastTheRecordsABandKeepsAreShadedAsTheyAreDrawn) {
  // What shows is shaded once all triangles are drawn, from records of them; a band that runs out of
  // records shades the rest at once, and the image is the same, fog, sky and samples alike.
  const FrameScene frame = BoxesOnAFloor();
  RenderOptions options;
  options.width = 61;
  options.height = 48;
  ViewSetup view;
  std::string error;
  ASSERT_TRUE(MakeFrameView(frame, options, &view, &error)) << error;
  for (const int samples : {1, 4}) {
    ResolvedLook look = Shaded(samples);
    look.sky = true;
    look.horizon = RGBColor(200, 210, 220);
    look.zenith = RGBColor(20, 60, 200);
    look.fogStart = 4;
    look.fogEnd = 14;
    FrameImage kept, shadedAtOnce;
    kept.Resize(61, 48);
    shadedAtOnce.Resize(61, 48);
    ShadedRasterizer().Draw(frame, view, look, 0, 0, 48, &kept);
    ShadedRasterizer(3).Draw(frame, view, look, 0, 0, 48, &shadedAtOnce);
    EXPECT_EQ(shadedAtOnce.colour, kept.colour) << samples << " samples";
    EXPECT_EQ(shadedAtOnce.inverseDepth, kept.inverseDepth) << samples << " samples";
    std::set<PixelColor> seen(kept.colour.begin(), kept.colour.end());
    EXPECT_GT(seen.size(), 20u) << "texels, shades, fog and sky";
  }
}

TEST(ShadedRasterizer, ASurfaceThatNoLongerFitsItsMeshIsLeftOut) {
  // A mesh edited after its surface was made (more vertices than normals and coordinates) draws in its
  // base colour, face by face, as the flat look does.
  FrameScene frame = SquareView();
  RenderItem item;
  item.mesh = std::make_shared<const Mesh>(MakeBoxMesh(Point3(0, 0, -1), Point3(1, 1, 1)));
  item.colour = RGBColor(90, 90, 200);
  auto surface = std::make_shared<MeshSurface>();
  surface->normals.assign(3, Point3(1, 0, 0));
  surface->uv.assign(6, 0.5f);
  surface->texture = std::make_shared<const MipmappedTexture>(MakeMipmaps(Checkerboard(2, 2, 1, kRed, kWhite)));
  item.surface = surface;
  AddItem(&frame, item);
  const FrameImage image = Draw(frame, 32, 32, Shaded(1));
  EXPECT_EQ(image.At(16, 16), ShadeFlat(item.colour, kWorldLightDirection.z));
}

TEST(RenderLook, EachOutputGetsItsDefaults) {
  RenderLook look;
  EXPECT_TRUE(ResolveLook(look, false).Plain()) << "the flat look stays as the host drew it, 24-bit too";
  EXPECT_TRUE(ResolveLook(look, true).Plain());
  look.kind = LookKind::Shaded;
  EXPECT_EQ(ResolveLook(look, false).samples, 4);
  EXPECT_EQ(ResolveLook(look, true).samples, 1) << "a movie of 256 colours";
  EXPECT_TRUE(ResolveLook(look, true).sky) << "the shaded look's own sky";
  look.sky = SkyChoice::Off;
  EXPECT_FALSE(ResolveLook(look, true).sky);
  look.kind = LookKind::Flat;
  look.samples = 8;
  EXPECT_FALSE(ResolveLook(look, true).Plain());
  EXPECT_FALSE(ResolveLook(look, true).shaded);
}

}  // namespace
}  // namespace host
