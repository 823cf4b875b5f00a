// The rasterizer against an independent ray caster over the same triangles: both must see the same image,
// pixel for pixel, except where an edge passes within a hair of a pixel's centre.
#include <gtest/gtest.h>

#include <filesystem>

#include "host/core/box_object.h"
#include "host/core/camera_object.h"
#include "host/render/frame_renderer.h"
#include "host/render/host_renderer.h"
#include "host/render/shaded_raster.h"
#include "host/ui/scripted_operator.h"
#include "host/ui/window_system.h"
#include "tests/host/render/reference_ray_caster.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::LookAt;
using testing_support::MakeBoxMesh;
using testing_support::MakeGroundMesh;

constexpr PixelColor kBackground = RGBColor(12, 24, 48);
constexpr float kDegrees = 3.14159265f / 180;

struct Shape {
  Mesh mesh;
  Matrix3 placed;
  WireColor colour;
};

struct ViewCase {
  const char* name;
  Matrix3 camera;
  float fov;
  int width, height;
  float aspect;
  float nearClip, farClip;
  std::vector<Shape> shapes;
};

Mesh Triangle(const Point3& a, const Point3& b, const Point3& c) {
  Mesh mesh;
  mesh.verts = {a, b, c};
  mesh.setNumFaces(1);
  mesh.faces[0].setVerts(0, 1, 2);
  return mesh;
}

Matrix3 Placed(const Point3& at, float yaw = 0) {
  Matrix3 m;
  m.PreRotateZ(yaw);
  m.SetTrans(at);
  return m;
}

std::vector<Shape> BoxOnFloor() {
  return {{MakeGroundMesh(-40, -40, 40, 40, -3), Matrix3(), RGBColor(90, 160, 90)},
          {MakeBoxMesh(Point3(), Point3(6, 4, 5)), Placed(Point3(4, 2, -0.5f), 0.4f), RGBColor(220, 120, 40)},
          {MakeBoxMesh(Point3(-7, 6, 1), Point3(2, 2, 8)), Matrix3(), RGBColor(60, 90, 230)}};
}

std::vector<ViewCase> Cases() {
  std::vector<ViewCase> cases;
  // A box well off the view's axis, in a wide image: a vertical field of view, or one taken as half the
  // angle, puts it elsewhere.
  cases.push_back({"box off centre",
                   LookAt(Point3(0, -30, 6), Point3(0, 0, 0)),
                   50 * kDegrees,
                   160,
                   90,
                   1.0f,
                   0.5f,
                   500.0f,
                   {{MakeBoxMesh(Point3(9, 0, 3), Point3(6, 7, 5)), Matrix3(), RGBColor(220, 120, 40)},
                    {MakeBoxMesh(Point3(-7, 5, -4), Point3(5, 5, 5)), Matrix3(), RGBColor(40, 200, 220)}}});
  // Triangles reaching from behind the eye, and through the near plane, to well in front of it.
  {
    ViewCase c{"near plane", Matrix3(), 60 * kDegrees, 120, 100, 1.0f, 4.0f, 200.0f, {}};
    c.shapes.push_back(
        {Triangle(Point3(-6, -3, 6), Point3(-1, 4, -30), Point3(2, -2, -1)), Matrix3(), RGBColor(250, 220, 30)});
    c.shapes.push_back(
        {Triangle(Point3(1, 1, -2), Point3(7, 3, -2.5f), Point3(3, -5, -40)), Matrix3(), RGBColor(200, 40, 200)});
    // A floor at y = -2 that runs from behind the eye far ahead.
    c.shapes.push_back({MakeGroundMesh(-100, -100, 100, 100, -2),
                        Matrix3(Point3(1, 0, 0), Point3(0, 0, -1), Point3(0, 1, 0), Point3()), RGBColor(90, 160, 90)});
    cases.push_back(c);
  }
  // Pixels twice as tall as wide, and pixels wider than tall, on images of both shapes.
  cases.push_back({"tall pixels", LookAt(Point3(-20, -25, 12), Point3(0, 0, 0)), 45 * kDegrees, 120, 90, 0.5f, 0.5f,
                   500.0f, BoxOnFloor()});
  cases.push_back({"wide pixels", LookAt(Point3(-20, -25, 12), Point3(0, 0, 0)), 45 * kDegrees, 90, 120, 1.6f, 0.5f,
                   500.0f, BoxOnFloor()});
  // A camera rolled about its view axis, and one looking straight down with its top towards -X.
  {
    Matrix3 rolled = LookAt(Point3(18, -22, 9), Point3(0, 0, 0));
    rolled.PreRotateZ(0.7f);
    cases.push_back({"rolled camera", rolled, 55 * kDegrees, 128, 96, 1.0f, 0.5f, 500.0f, BoxOnFloor()});
    const Matrix3 down(Point3(0, 1, 0), Point3(-1, 0, 0), Point3(0, 0, 1), Point3(3, -2, 40));
    cases.push_back({"camera looking down", down, 40 * kDegrees, 100, 80, 1.0f, 0.5f, 500.0f, BoxOnFloor()});
  }
  return cases;
}

reference::RayCaster Reference(const ViewCase& c) {
  std::vector<reference::Triangle> triangles;
  for (const Shape& s : c.shapes) reference::AddMesh(s.mesh, s.placed, s.colour, &triangles);
  return reference::RayCaster({c.camera, c.fov, c.width, c.height, c.aspect, c.nearClip, c.farClip}, triangles,
                              kBackground);
}

// With samples, a sky or fog, or the shaded look, frames are drawn by the shaded rasterizer: with one
// sample and neither, it must see what the flat path sees.
std::vector<PixelColor> Rendered(const ViewCase& c, bool shadedPath = false, int samples = 1) {
  FrameScene frame;
  frame.cameraTM = c.camera;
  frame.fov = c.fov;
  frame.manualClip = true;
  frame.nearClip = c.nearClip;
  frame.farClip = c.farClip;
  std::vector<RenderItem> items;
  for (const Shape& s : c.shapes) items.push_back({std::make_shared<const Mesh>(s.mesh), s.placed, s.colour, ""});
  frame.world = MakeRenderWorld(std::move(items));
  RenderOptions options;
  options.width = c.width;
  options.height = c.height;
  options.pixelAspect = c.aspect;
  options.background = kBackground;
  Rasterizer rasterizer;
  FrameImage image;
  std::string error;
  if (shadedPath) {
    ViewSetup view;
    EXPECT_TRUE(MakeFrameView(frame, options, &view, &error)) << error;
    image.Resize(c.width, c.height);
    ResolvedLook look;
    look.samples = samples;
    ShadedRasterizer().Draw(frame, view, look, kBackground, 0, c.height, &image);
    return image.colour;
  }
  EXPECT_TRUE(RenderFrame(frame, options, &rasterizer, &image, &error)) << error;
  return image.colour;
}

TEST(ViewConventions, RasterizerSeesWhatAnIndependentRayCasterSees) {
  for (const ViewCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const reference::Comparison result = reference::Compare(Reference(c), c.width, c.height, Rendered(c), kBackground);
    EXPECT_GT(result.covered, c.width * c.height / 10) << "the scene must show something";
    EXPECT_EQ(result.wrong, 0) << "first at " << result.firstWrongX << "," << result.firstWrongY << " (" << result.edge
                               << " edge pixels differ)";
  }
}

TEST(ViewConventions, TheShadedRasterizerSeesWhatTheRayCasterSees) {
  // With four samples a pixel, a pixel may differ only where an edge passes within reach of its samples.
  for (const int samples : {1, 4})
    for (const ViewCase& c : Cases()) {
      SCOPED_TRACE(std::string(c.name) + ", samples " + std::to_string(samples));
      const reference::Comparison result = reference::Compare(
          Reference(c), c.width, c.height, Rendered(c, true, samples), kBackground, 1, samples == 1 ? 1.0 / 32 : 0.75);
      EXPECT_EQ(result.wrong, 0) << "first at " << result.firstWrongX << "," << result.firstWrongY;
    }
}

TEST(ViewConventions, TheComparisonCatchesAViewThatIsSlightlyOff) {
  // A vertical field of view, the aspect turned round, a field of view 1% too wide, and (ray caster against
  // itself) samples at the pixels' corners instead of their centres.
  const ViewCase base = Cases()[2];
  auto wrongPixels = [&](float fov, float aspect) {
    ViewCase changed = base;
    changed.fov = fov;
    changed.aspect = aspect;
    return reference::Compare(Reference(base), base.width, base.height, Rendered(changed), kBackground).wrong;
  };
  EXPECT_EQ(wrongPixels(base.fov, base.aspect), 0);
  const float vertical = 2 * std::atan(std::tan(base.fov / 2) * base.height / (base.width * base.aspect));
  EXPECT_GT(wrongPixels(vertical, base.aspect), 50);
  EXPECT_GT(wrongPixels(base.fov, 1 / base.aspect), 50);
  EXPECT_GT(wrongPixels(base.fov * 1.01f, base.aspect), 5);

  const reference::RayCaster ref = Reference(base);
  std::vector<reference::Colour> corners;
  for (int j = 0; j < base.height; ++j)
    for (int i = 0; i < base.width; ++i) corners.push_back(ref.At(i, j));
  EXPECT_GT(reference::Compare(ref, base.width, base.height, corners, kBackground).wrong, 20);
}

// The whole path of the host: a camera node animated by keys, the render settings, the movie file.
class KeyedCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetWindowSystem();
    SetOperator(&op);
  }
  void TearDown() override {
    SetOperator(nullptr);
    ResetWindowSystem();
  }
  Host host;
  ScopedHost installed{&host};
  HostRenderer renderer{host};
  ScriptedOperator op;
  TempDir temp_;
  fs::path dir = temp_.path();
};

TEST_F(KeyedCameraTest, EveryFrameOfTheMovieIsTheViewFromTheCameraAtThatFrame) {
  const int width = 96, height = 72;
  const float aspect = 1.2f, fov = 48 * kDegrees;
  renderer.Options().background = kBackground;
  RenderSettings& settings = host.GetRenderSettings();
  settings.timeType = REND_TIMESEGMENT;
  settings.width = width;
  settings.height = height;
  settings.pixelAspect = aspect;
  settings.saveFile = true;
  settings.output.SetName((dir / "keyed.flc").string().c_str());
  const int frames = 4;
  host.SetAnimRange(Interval(0, frames * host.TicksPerFrame()));

  std::vector<Shape> shapes;
  const struct {
    Point3 at;
    float size;
    WireColor colour;
  } boxes[] = {{{0, 0, 0}, 6, RGBColor(220, 120, 40)},
               {{10, 8, 2}, 4, RGBColor(40, 200, 220)},
               {{-9, 4, -1}, 5, RGBColor(200, 60, 200)}};
  for (const auto& b : boxes) {
    SceneNode* node = host.CreateObjectNode(new BoxObject(b.size));
    node->SetNodeTM(0, Placed(b.at));
    node->SetWireColor(b.colour);
    const Mesh* mesh = node->GetObjectRef()->GetRenderMesh(0, node);
    ASSERT_NE(mesh, nullptr);
    shapes.push_back({*mesh, Placed(b.at), b.colour});
  }
  auto* cameraObject = new HostCameraObject();
  cameraObject->SetFOV(0, fov);
  SceneNode* camera = host.CreateObjectNode(cameraObject);
  camera->SetName("Cam");
  const Matrix3 first = LookAt(Point3(-10, -35, 12), Point3(0, 0, 0));
  Matrix3 last = LookAt(Point3(25, -20, 4), Point3(2, 3, 1));
  last.PreRotateZ(0.3f);
  host.SetAnimateMode(true);
  camera->SetNodeTM(0, first);
  camera->SetNodeTM(frames * host.TicksPerFrame(), last);
  host.SetAnimateMode(false);

  host.ExecuteCommand(kCommandViewThroughCamera);
  std::string error;
  ASSERT_TRUE(renderer.Render(&error)) << error;
  testing_support::FlicMovie movie;
  ASSERT_TRUE(testing_support::ReadFlic((dir / "keyed.flc").string(), &movie, &error)) << error;
  ASSERT_EQ(movie.header.frames, static_cast<unsigned>(frames + 1));

  for (int f = 0; f <= frames; ++f) {
    SCOPED_TRACE("frame " + std::to_string(f));
    // At its keys the camera is exactly the matrix written; between them, where the scene puts it.
    const Matrix3 pose = f == 0 ? first : f == frames ? last : camera->GetNodeTM(f * host.TicksPerFrame());
    std::vector<reference::Triangle> triangles;
    for (const Shape& s : shapes) reference::AddMesh(s.mesh, s.placed, s.colour, &triangles);
    const reference::RayCaster ref({pose, fov, width, height, aspect, 1e-3, 1e6}, triangles, kBackground);
    const reference::Comparison result = reference::Compare(ref, width, height, movie.frames[f].colours, kBackground);
    EXPECT_GT(result.covered, width * height / 20);
    EXPECT_EQ(result.wrong, 0) << "first at " << result.firstWrongX << "," << result.firstWrongY;
  }
}

}  // namespace
}  // namespace host
