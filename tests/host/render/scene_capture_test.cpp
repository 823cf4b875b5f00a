#include "host/render/scene_capture.h"

#include <gtest/gtest.h>

#include "host/core/camera_object.h"
#include "host/core/host_interface.h"
#include "host/render/mesh_object.h"
#include "host/sdk/geom_object.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

// Captures of mesh objects: a capture keeps the copy it took while the mesh stays the same, so every way a
// mesh can change between two frames or two renders must show in the frame that follows.
class SceneCaptureTest : public ::testing::Test {
 protected:
  SceneCaptureTest() { camera = host.CreateObjectNode(new HostCameraObject()); }

  SceneNode* AddMesh(const Mesh& mesh) { return host.CreateObjectNode(new MeshObject(mesh)); }
  static MeshObject* ObjectOf(SceneNode* node) { return static_cast<MeshObject*>(node->GetObjectRef()); }
  // The one item of a frame captured now.
  RenderItem Captured() {
    FrameScene frame;
    std::string error;
    EXPECT_TRUE(capture.Capture(host.GetRootNode(), camera, time++, &frame, &error)) << error;
    const std::vector<RenderItem> items = FrameItems(frame);
    EXPECT_EQ(items.size(), 1u);
    return items.empty() ? RenderItem{} : items[0];
  }

  Host host;
  ScopedHost installed{&host};
  SceneNode* camera = nullptr;
  SceneCapture capture;
  TimeValue time = 0;
  const Mesh small = testing_support::MakeBoxMesh(Point3(), Point3(1, 1, 1));
  const Mesh large = testing_support::MakeBoxMesh(Point3(), Point3(4, 4, 4));
};

TEST_F(SceneCaptureTest, MeshesChangedBetweenFramesOfOneRenderShowInTheNextFrame) {
  SceneNode* node = AddMesh(small);
  capture.BeginRender();
  const RenderItem first = Captured();
  EXPECT_EQ(first.mesh->verts, small.verts);
  EXPECT_EQ(Captured().mesh, first.mesh) << "an unchanged mesh is not copied again";

  ObjectOf(node)->GetMesh().verts[0] = Point3(9, 9, 9);
  const RenderItem edited = Captured();
  EXPECT_EQ(edited.mesh->verts[0], Point3(9, 9, 9));
  EXPECT_NE(edited.clusters, first.clusters);

  host.DeleteNode(node);
  node = AddMesh(large);
  EXPECT_EQ(Captured().mesh->verts, large.verts);

  node->SetObjectRef(new MeshObject(small));
  EXPECT_EQ(Captured().mesh->verts, small.verts);
}

TEST_F(SceneCaptureTest, NodesMadeAfterAResetShowTheirOwnMeshes) {
  AddMesh(small);
  capture.BeginRender();
  EXPECT_EQ(Captured().mesh->verts, small.verts);
  // The reset frees the node and its object; the allocator most often gives their addresses to the next
  // node and object made, here within the same render.
  host.Reset();
  AddMesh(large);
  camera = host.CreateObjectNode(new HostCameraObject());
  EXPECT_EQ(Captured().mesh->verts, large.verts);
}

TEST_F(SceneCaptureTest, AMeshWrittenThroughAReferenceKeptFromBeforeShowsInTheNextRender) {
  SceneNode* node = AddMesh(small);
  Mesh& kept = ObjectOf(node)->GetMesh();
  capture.BeginRender();
  EXPECT_EQ(Captured().mesh->verts, small.verts);
  kept.verts = large.verts;
  capture.BeginRender();
  EXPECT_EQ(Captured().mesh->verts, large.verts);
}

// A mesh that grows with time and says so: valid only at the time it was asked for.
class GrowingObject : public GeomObject {
 public:
  Class_ID ClassID() const override { return Class_ID(0x5151, 0); }
  std::string GetClassName() const override { return "Growing"; }
  Object* Clone() const override { return new GrowingObject(); }
  Interval ObjectValidity(TimeValue t) override { return Interval(t, t); }
  Mesh* GetRenderMesh(TimeValue t, SceneNode*, ViewExp*) override {
    mesh = testing_support::MakeBoxMesh(Point3(), Point3(1, 1, 1.0f + static_cast<float>(t)));
    return &mesh;
  }
  Mesh mesh;
};

// The frames of one render share the world taken at the first; only what changes with time is taken again.
TEST_F(SceneCaptureTest, FramesShareTheWorldAndTakeAgainOnlyWhatChangesWithTime) {
  for (int i = 0; i < 5; ++i) AddMesh(testing_support::MakeBoxMesh(Point3(3.0f * i, 0, 0), Point3(1, 1, 1)));
  SceneNode* moving = AddMesh(small);
  host.SetAnimateMode(true);
  Matrix3 far;
  far.SetTrans(Point3(0, 100, 0));
  moving->SetNodeTM(0, Matrix3());
  moving->SetNodeTM(10, far);
  host.SetAnimateMode(false);
  SceneNode* growing = host.CreateObjectNode(new GrowingObject());
  capture.BeginRender(Interval(0, 10));

  std::string error;
  FrameScene frames[3];
  for (int f = 0; f < 3; ++f) ASSERT_TRUE(capture.Capture(host.GetRootNode(), camera, 5 * f, &frames[f], &error));
  ASSERT_TRUE(frames[0].world);
  EXPECT_EQ(frames[1].world, frames[0].world);
  EXPECT_EQ(frames[2].world, frames[0].world);
  EXPECT_EQ(frames[0].world->changing.size(), 2u) << "the keyed node and the growing object";
  for (int f = 0; f < 3; ++f) {
    SCOPED_TRACE(f);
    const std::vector<RenderItem> items = FrameItems(frames[f]);
    ASSERT_EQ(items.size(), 7u);
    // The scene node list walks the children from the last.
    EXPECT_EQ(items[0].mesh->getBoundingBox().pmax.z, 0.5f + 2.5f * f);
    EXPECT_EQ(items[1].objectTM.GetTrans(), Point3(0, 50.0f * f, 0));
    EXPECT_EQ(items[2].objectTM.GetTrans(), Point3());
  }

  // An edit between frames takes the world again.
  moving->SetWireColor(RGBColor(1, 2, 3));
  host.DeleteNode(growing);
  FrameScene edited;
  ASSERT_TRUE(capture.Capture(host.GetRootNode(), camera, 10, &edited, &error));
  EXPECT_NE(edited.world, frames[0].world);
  const std::vector<RenderItem> items = FrameItems(edited);
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].colour, RGBColor(1, 2, 3));
  EXPECT_EQ(items[0].objectTM.GetTrans(), Point3(0, 100, 0));
}

// A mesh that stays the same from time 0 to 10 and says so.
class SteadyObject : public GeomObject {
 public:
  Class_ID ClassID() const override { return Class_ID(0x5152, 0); }
  std::string GetClassName() const override { return "Steady"; }
  Object* Clone() const override { return new SteadyObject(); }
  Interval ObjectValidity(TimeValue) override { return Interval(0, 10); }
  Mesh* GetRenderMesh(TimeValue, SceneNode*, ViewExp*) override { return &mesh; }
  Mesh mesh = testing_support::MakeBoxMesh(Point3(), Point3(2, 2, 2));
};

// Renders one after the other share the world while nothing but their camera changes, as a production's
// movies do; any other edit, or times beyond where a mesh stays valid, take it again.
TEST_F(SceneCaptureTest, RendersShareTheWorldWhileOnlyTheCameraChanges) {
  AddMesh(small);
  SceneNode* steady = host.CreateObjectNode(new SteadyObject());
  std::string error;
  auto render = [&](Interval times) {
    capture.BeginRender(times);
    FrameScene frame;
    EXPECT_TRUE(capture.Capture(host.GetRootNode(), camera, times.Start(), &frame, &error)) << error;
    EXPECT_EQ(FrameItems(frame).size(), 2u);
    return frame.world;
  };
  const auto first = render(Interval(0, 10));
  // The camera renamed and keyed again, as each movie of a production has it.
  camera->SetName("CamR001to002");
  host.SetAnimateMode(true);
  Matrix3 moved;
  moved.SetTrans(Point3(5, 0, 0));
  camera->SetNodeTM(4, moved);
  host.SetAnimateMode(false);
  EXPECT_EQ(render(Interval(0, 5)), first);

  const auto longer = render(Interval(0, 20));
  EXPECT_NE(longer, first) << "beyond the steady mesh's validity";
  EXPECT_EQ(longer->changing.size(), 1u);
  // Taken at every frame, the steady mesh may stay so in shorter renders.
  const auto second = render(Interval(2, 8));
  EXPECT_EQ(render(Interval(0, 10)), second);

  steady->SetName("Renamed");
  const auto renamed = render(Interval(0, 10));
  EXPECT_NE(renamed, second);
  steady->SetWireColor(RGBColor(9, 9, 9));
  EXPECT_NE(render(Interval(0, 10)), renamed);
}

TEST_F(SceneCaptureTest, FacesAreShadedOnceForTheirColourAndTransform) {
  SceneNode* node = AddMesh(large);
  std::vector<PixelColor> expected;
  std::shared_ptr<const std::vector<PixelColor>> before;
  for (WireColor colour : {RGBColor(200, 40, 40), RGBColor(200, 40, 40), RGBColor(40, 40, 200)}) {
    node->SetWireColor(colour);
    capture.BeginRender();
    const RenderItem item = Captured();
    ASSERT_TRUE(item.shades);
    ASSERT_TRUE(ShadeMeshFaces(*item.clusters, item.objectTM, colour, &expected));
    EXPECT_EQ(*item.shades, expected);
    if (before) {
      EXPECT_EQ(item.shades == before, *before == expected) << "kept while the colour stays";
    }
    before = item.shades;
  }
  // A transform that changes angles leaves the faces to be shaded as they are drawn.
  Matrix3 stretched;
  stretched.SetRow(0, Point3(3, 0, 0));
  node->SetNodeTM(0, stretched);
  capture.BeginRender();
  EXPECT_FALSE(Captured().shades);
}

}  // namespace
}  // namespace host
