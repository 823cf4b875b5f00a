// The bytes of movies rendered from a scene, pinned: the way from the scene to the file may get faster,
// but the frames it makes must not move by one byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "host/core/box_object.h"
#include "host/core/camera_object.h"
#include "host/core/wrapper_object.h"
#include "host/render/host_renderer.h"
#include "host/render/mesh_object.h"
#include "tests/support/movie_reader.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

using testing_support::LookAt;
using testing_support::MakeBoxMesh;
using testing_support::MakeGroundMesh;

// Each byte is xored in before the multiply, so its place counts as well as its value. The product
// wraps modulo 2^64, which unsigned arithmetic defines, and no bytes at all give back the starting
// value.
uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  return hash;
}

// A small town: buildings standing on a ground (their walls meet it at equal depths), many of one colour
// and placed alike, some turned, one stretched, a box object, a wrapped one and a car keyed across the
// street; the camera flies down the street and turns.
class RenderedMovieBytesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const WireColor colours[] = {RGBColor(170, 80, 60), RGBColor(190, 185, 170), RGBColor(90, 130, 180)};
    Add(new MeshObject(MakeGroundMesh(-60, -60, 60, 60, 0)), Matrix3(), RGBColor(70, 75, 70));
    for (int j = 0; j < 6; ++j)
      for (int i = 0; i < 6; ++i) {
        const Point3 at(-45.0f + 16 * i, -45.0f + 16 * j, 0);
        // Heights run from 4 to 16 in steps of 3: i = 1, j = 0 gives 7 % 5 = 2, so 4 + 2 * 3 = 10.
        const float storeys = 4.0f + static_cast<float>((i * 7 + j * 5) % 5) * 3;
        Matrix3 placed;
        if ((i + j) % 5 == 0) placed.PreRotateZ(0.3f * static_cast<float>(i - j));
        // These three rows replace the turn of 0.9 that the line above gave this building, as 4 +
        // 1 is also a multiple of 5. The first two rows are not at right angles, so the transform
        // shears as well as scales and changes the angles between faces.
        if (i == 4 && j == 1) {
          placed.SetRow(0, Point3(1.0f, 0.3f, 0));
          placed.SetRow(1, Point3(0, 1.6f, 0));
          placed.SetRow(2, Point3(0, 0, 0.7f));
        }
        // Centred at half its height, so that the base lies at z = 0, in the plane of the ground,
        // even after the stretch in z.
        const Mesh mesh = MakeBoxMesh(Point3(0, 0, storeys / 2), Point3(9, 9, storeys));
        if ((i + j) % 5 == 0 || (i == 4 && j == 1)) {
          // Only the node moves; the mesh stays around its own origin, so the turn or stretch acts
          // about the middle of the building.
          placed.SetTrans(at);
          Add(new MeshObject(mesh), placed, colours[(i + 2 * j) % 3]);
        } else {
          // Placed in the mesh itself, at the identity, as imported models are.
          Mesh moved = mesh;
          for (Point3& p : moved.verts) p = p + at;
          Add(new MeshObject(moved), Matrix3(), colours[(i + 2 * j) % 3]);
        }
      }
    Matrix3 at;
    at.SetTrans(Point3(5, -20, 3));
    Add(new BoxObject(4.0f), at, RGBColor(220, 120, 40));
    at.SetTrans(Point3(-20, 5, 2));
    Add(new WrapperObject(new BoxObject(3.0f)), at, RGBColor(40, 200, 90));
    SceneNode* car =
        Add(new MeshObject(MakeBoxMesh(Point3(0, 0, 1), Point3(4, 2, 2))), Matrix3(), RGBColor(230, 40, 40));
    camera = host.CreateObjectNode(new HostCameraObject());
    // Transforms set from here on become keys, while those set by Add above stay constant. The car
    // and the camera are both keyed at frames 0, 12 and 24; the car goes from x = -50 through -5
    // to 40.
    host.SetAnimateMode(true);
    for (int k = 0; k < 3; ++k) {
      Matrix3 tm;
      tm.SetTrans(Point3(-50.0f + 45 * k, -5.0f + 3 * k, 0));
      car->SetNodeTM(k * 12 * host.TicksPerFrame(), tm);
    }
    camera->SetNodeTM(0, LookAt(Point3(-70, -4, 6), Point3(0, 0, 2)));
    camera->SetNodeTM(12 * host.TicksPerFrame(), LookAt(Point3(-10, -4, 4), Point3(40, 10, 0)));
    camera->SetNodeTM(24 * host.TicksPerFrame(), LookAt(Point3(30, -30, 40), Point3(0, 0, 0)));
    host.SetAnimateMode(false);
    host.SetAnimRange(Interval(0, 24 * host.TicksPerFrame()));
    RenderSettings& settings = host.GetRenderSettings();
    settings.timeType = REND_TIMESEGMENT;
    settings.saveFile = true;
    renderer.Options().background = RGBColor(150, 190, 230);
  }

  // The transform goes in at time 0 and is a constant only while animate mode is off, so scenery
  // has to be added before SetUp turns it on.
  SceneNode* Add(Object* object, const Matrix3& tm, WireColor colour) {
    SceneNode* node = host.CreateObjectNode(object);
    node->SetNodeTM(0, tm);
    node->SetWireColor(colour);
    return node;
  }

  // Declared before the two members that are built on it, and so destroyed after them.
  Host host;
  ScopedHost installed{&host};
  HostRenderer renderer{host};
  SceneNode* camera = nullptr;
  TempDir temp;
};

TEST_F(RenderedMovieBytesTest, MoviesOfAMovingCameraKeepTheirBytes) {
  struct Pin {
    int width, height;
    const char* extension;
    int aviBits, threads;
    bool manualClip;
    uint64_t file;
  };
  // The first two rows differ only in threads and share a hash: the number of threads must not
  // show in the file. 161 x 67 is odd both ways, so rows and pixels do not split evenly.
  const Pin pins[] = {
      {96, 72, "flc", 24, 1, false, 0x5243509c9bbaca9f},   {96, 72, "flc", 24, 6, false, 0x5243509c9bbaca9f},
      {96, 72, "avi", 24, 3, false, 0xbc0af9b9e3007b46},   {96, 72, "avi", 8, 1, true, 0x115e37618d28e4cb},
      {161, 67, "fli", 24, 1, false, 0xf4b6522133ab7b8a},  {161, 67, "flc", 24, 15, true, 0x8df498ce4592126f},
      {320, 240, "flc", 24, 4, false, 0x7833320ab6a082b7}, {161, 67, "avi", 24, 2, false, 0xf2a0d208463d93a6},
      {400, 300, "avi", 24, 4, false, 0x3d43b1717dfa76a5},
  };
  for (const Pin& pin : pins) {
    SCOPED_TRACE(std::to_string(pin.width) + "x" + std::to_string(pin.height) + "." + pin.extension + " " +
                 std::to_string(pin.aviBits) + " bits, " + std::to_string(pin.threads) + " threads" +
                 (pin.manualClip ? ", clipped" : ""));
    auto* object = static_cast<CameraObject*>(camera->GetObjectRef());
    // Set for every pin, off as well as on, because the camera and the renderer live through the
    // whole loop and a clipped pin would otherwise leave its mark on the next.
    object->SetManualClip(pin.manualClip ? 1 : 0);
    object->SetClipDist(0, 0, 20);
    object->SetClipDist(0, 1, 90);
    RenderSettings& settings = host.GetRenderSettings();
    settings.width = pin.width;
    settings.height = pin.height;
    const std::string path = (temp.path() / (std::string("town.") + pin.extension)).string();
    settings.output.SetName(path.c_str());
    renderer.Options().threads = pin.threads;
    renderer.Options().aviBitsPerPixel = pin.aviBits;
    std::string error;
    // Stops the test on failure, since pins with the same extension share a path and the hash
    // could be that of an earlier movie.
    ASSERT_TRUE(renderer.Render(&error)) << error;
    const uint64_t hash = Fnv1a(testing_support::ReadWholeFile(path));
    // Carries on after a mismatch, so one run prints the new hash of each pin that moved.
    EXPECT_EQ(hash, pin.file) << std::hex << "0x" << hash;
  }
}

}  // namespace
}  // namespace host
