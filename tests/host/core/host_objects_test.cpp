/*
 * Checks two built-in scene objects on their own, without a host: the box, whose mesh is made from
 * its size parameter, and the camera, whose settings do not vary with time. Both are also cloned,
 * to show that a copy carries the values over and then lives apart from its original.
 */
#include <gtest/gtest.h>

#include <memory>

#include "host/core/box_object.h"
#include "host/core/camera_object.h"

namespace {

// The deleter goes through DeleteThis, the way these objects are released. An object of another
// type gives a null pointer, which the tests check before using it.
template <class T>
std::unique_ptr<T, void (*)(Object*)> Own(Object* o) {
  return {dynamic_cast<T*>(o), [](Object* p) { p->DeleteThis(); }};
}

TEST(BoxObject, ItsMeshIsACubeOfTheEdgeLengthAndFollowsItsParameter) {
  host::BoxObject box(4);
  EXPECT_EQ(box.SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(box.ClassID(), BOX_OBJECT_CLASS_ID);
  const Mesh* mesh = box.GetRenderMesh(0, nullptr);
  ASSERT_NE(mesh, nullptr);
  EXPECT_EQ(mesh->getNumVerts(), 8);
  // Six sides of two triangles each.
  EXPECT_EQ(mesh->getNumFaces(), 12);
  Box3 bounds = mesh->getBoundingBox();
  EXPECT_EQ(bounds.pmin, Point3(-2, -2, -2));
  EXPECT_EQ(bounds.pmax, Point3(2, 2, 2));
  // Every face turns outwards: its normal points away from the centre.
  for (const Face& f : mesh->faces) {
    Point3 a = mesh->getVert(f.v[0]), b = mesh->getVert(f.v[1]), c = mesh->getVert(f.v[2]);
    // The box is centred on the origin, so a + b + c points from the centre towards the face. A
    // face wound the wrong way round would make the product negative.
    EXPECT_GT(DotProd(CrossProd(b - a, c - a), a + b + c), 0);
  }
  box.GetParamBlock()->SetValue(host::BoxObject::kSize, 0, 10.0f);
  // The mesh follows the block: an edge of 10 reaches 5 to each side of the centre.
  EXPECT_EQ(box.GetRenderMesh(0, nullptr)->getBoundingBox().pmax, Point3(5, 5, 5));

  auto copy = Own<host::BoxObject>(box.Clone());
  ASSERT_NE(copy, nullptr);
  copy->SetSize(1);
  EXPECT_EQ(box.Size(), 10);
  EXPECT_EQ(copy->GetRenderMesh(0, nullptr)->getBoundingBox().pmax, Point3(0.5f, 0.5f, 0.5f));
}

TEST(CameraObject, KeepsEverySettingApartForAllTimesAndClonesThem) {
  host::HostCameraObject camera;
  EXPECT_EQ(camera.SuperClassID(), CAMERA_CLASS_ID);
  EXPECT_EQ(camera.ClassID(), CAMERA_OBJECT_CLASS_ID);
  EXPECT_EQ(camera.GetFOV(0), host::kDefaultCameraFov);
  camera.SetFOV(0, 1.5f);
  camera.SetTDist(0, 250);
  camera.SetConeState(1);
  camera.SetHorzLineState(1);
  camera.SetManualClip(1);
  // The second argument picks one of a pair, here 0 for 2 and 1 for 3000. The distances all
  // differ, so a mix-up between fields would show.
  camera.SetClipDist(0, 0, 2);
  camera.SetClipDist(0, 1, 3000);
  camera.SetEnvDisplay(1);
  camera.SetEnvRange(0, 0, 10);
  camera.SetEnvRange(0, 1, 20);
  camera.Enable(1);
  auto copy = Own<CameraObject>(camera.Clone());
  ASSERT_NE(copy, nullptr);
  for (const CameraObject* c :
       {static_cast<const CameraObject*>(&camera), static_cast<const CameraObject*>(copy.get())}) {
    // The value was set at time 0 and is read at 4800, so it must hold for all times.
    EXPECT_EQ(c->GetFOV(4800), 1.5f);
    EXPECT_EQ(c->GetTDist(-1), 250);
    EXPECT_EQ(c->GetConeState(), 1);
    EXPECT_EQ(c->GetHorzLineState(), 1);
    EXPECT_EQ(c->GetManualClip(), 1);
    EXPECT_EQ(c->GetClipDist(0, 0), 2);
    EXPECT_EQ(c->GetClipDist(0, 1), 3000);
    EXPECT_EQ(c->GetEnvDisplay(), 1);
    EXPECT_EQ(c->GetEnvRange(0, 0), 10);
    EXPECT_EQ(c->GetEnvRange(0, 1), 20);
    EXPECT_EQ(c->IsEnabled(), 1);
  }
}

}  // namespace
