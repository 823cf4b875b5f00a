#include "host/render/scene_capture.h"

#include <gtest/gtest.h>

#include "host/core/camera_object.h"
#include "host/core/host_interface.h"
#include "host/render/mesh_object.h"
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
    EXPECT_EQ(frame.items.size(), 1u);
    return frame.items.empty() ? RenderItem{} : frame.items[0];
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

}  // namespace
}  // namespace host
