// Gates and Passes: the marker, the class defaults and their take-over, the keyboard values, the mouse
// and keyboard creation.
#include "plugin/objects/gate_pass_object.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "host/render/mesh_object.h"
#include "host/sdk/tri_object.h"
#include "plugin/objects/marker_mesh.h"
#include "tests/support/expect_near.h"
#include "tests/support/object_classes.h"

namespace skelvane {

namespace {

using testing_support::ExpectNear;

using testing_support::ObjectClassesTest;

// Tests two classes that share one object type but keep separate class state, such as the default
// display size and the keyboard position. Objects enter the scene directly through AddGate and
// AddPass, or through the create panel by simulated drags and keyboard creation, and their values
// are read back from the parameter block. Values edited in a panel become class defaults when the
// panel leaves the object, and later objects start from them. The settings and the class state are
// global, so a test changes them before it creates the object that should pick them up.
constexpr float kPi = std::numbers::pi_v<float>;

// Starts from -1, which none of the tests expects, so a value that was never written does not pass
// for a real one.
float Param(SceneNode* node, int index) {
  float value = -1;
  node->GetObjectRef()->GetParamBlock()->GetValue(index, 0, value);
  return value;
}

TEST(MarkerMesh, IsScaledBySizeAndShorterForAPass) {
  Mesh gate, pass;
  BuildMarkerMesh(gate, 10, kGateMarkerLength);
  BuildMarkerMesh(pass, 10, kPassMarkerLength);
  ASSERT_EQ(gate.getNumVerts(), 18);
  ASSERT_EQ(gate.getNumFaces(), 28);
  Box3 g = gate.getBoundingBox(), p = pass.getBoundingBox();
  // The marker starts at its own origin and extends along +x, the axis that creation turns into
  // the heading.
  EXPECT_NEAR(g.pmin.x, 0, 1e-6f);
  EXPECT_NEAR(g.pmax.x, 10.02429f, 1e-4f);
  // The Pass marker has 0.66 of the Gate's length: 10.02429 * 0.66 = 6.61603.
  EXPECT_NEAR(p.pmax.x, 6.616031f, 1e-4f);
  EXPECT_EQ(g.pmax.y, p.pmax.y);  // only the length differs
  EXPECT_NEAR(g.pmax.z, 3.46472f, 1e-4f);
  EXPECT_EQ(gate.getVert(12), Point3(0, 0, 0));
  // Face 16 (1, 13, 0) shows only its edge c-a; face 24 of the fin shows all three.
  const Face& f16 = gate.faces[16];
  EXPECT_EQ((std::vector<uint32_t>{f16.v[0], f16.v[1], f16.v[2]}), (std::vector<uint32_t>{1, 13, 0}));
  // Flag i belongs to the edge from corner i to the next one, so the only visible edge here is the
  // last, from vertex 0 back to vertex 1.
  EXPECT_EQ((std::vector<int>{f16.edgeVis[0], f16.edgeVis[1], f16.edgeVis[2]}), (std::vector<int>{0, 0, 1}));
  const Face& f24 = gate.faces[24];
  EXPECT_EQ((std::vector<int>{f24.edgeVis[0], f24.edgeVis[1], f24.edgeVis[2]}), (std::vector<int>{1, 1, 1}));
}

class GatePassObjectTest : public ObjectClassesTest {};

TEST_F(GatePassObjectTest, NewObjectsTakeTheirClassDefaultsAndShowTheirMarker) {
  SceneNode* gate = AddGate("Gate01", {0, 0, 0});
  EXPECT_EQ(Param(gate, kGatePassSpeed), 100.0f);
  EXPECT_EQ(Param(gate, kGatePassDisplaySize), 10.0f);
  EXPECT_EQ(Param(gate, kGatePassForcedPitch), 0.0f);

  GatePassObject* object = GatePassOf(gate);
  // Twice the size doubles the extent, from 10.02429 to 20.04858. The test asks for no rebuild
  // itself: setting the value has to be enough.
  object->pblock->SetValue(kGatePassDisplaySize, 0, 20.0f);
  Box3 box;
  object->GetLocalBoundBox(0, gate, GetActiveViewport(), box);
  EXPECT_NEAR(box.pmax.x, 20.04858f, 1e-3f);  // the block's change rebuilt the mesh
  EXPECT_EQ(object->SuperClassID(), GEOMOBJECT_CLASS_ID);
  EXPECT_EQ(object->GetObjectName(), "Gate");
  EXPECT_EQ(GatePassOf(AddPass("Pass1", {}))->GetObjectName(), "Pass");
}

TEST_F(GatePassObjectTest, EditedValuesBecomeTheClassDefaultsUntilAClassReset) {
  SceneNode* gate = AddGate("Gate01", {0, 0, 0});
  ASSERT_TRUE(host::Panels().Modify(gate));
  IParamBlock* block = gate->GetObjectRef()->GetParamBlock();
  block->SetValue(kGatePassSpeed, 0, 250.0f);
  block->SetValue(kGatePassTensionForward, 0, 2.0f);
  block->SetValue(kGatePassDisplaySize, 0, 33.0f);
  // Closing the panel ends the edit, and the Gate created next already has the edited speed.
  host::Panels().CloseAll();

  SceneNode* next = AddGate("Gate02", {0, 0, 0});
  EXPECT_EQ(Param(next, kGatePassSpeed), 250.0f);
  // Straight from the modify panel into the create panel: the pending Gate has them too.
  ASSERT_TRUE(host::Panels().Modify(next));
  next->GetObjectRef()->GetParamBlock()->SetValue(kGatePassSpeed, 0, 260.0f);
  // The edit of the old Gate must end before the pending one is built. In the other order the
  // pending Gate would still start with 250, the default left by the first edit.
  ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, GATE_CLASS_ID));
  float pendingSpeed = 0;
  host::Panels().PendingObject()->GetParamBlock()->GetValue(kGatePassSpeed, 0, pendingSpeed);
  EXPECT_EQ(pendingSpeed, 260.0f);
  host::Panels().CloseAll();
  EXPECT_EQ(Param(next, kGatePassTensionForward), 2.0f);
  EXPECT_EQ(Param(next, kGatePassDisplaySize), 10.0f);             // the display size is not taken over
  EXPECT_EQ(Param(AddPass("Pass1", {}), kGatePassSpeed), 100.0f);  // the Pass class has its own

  theSettings.gatePassSpeed = 70;
  theSettings.gatePassSize = 4;
  // The reset replaces what was taken over: speed 260 becomes the 70 from the settings, and the
  // forward tension goes from 2 back to 0.
  GateClassDesc()->ResetClassParams(false);
  SceneNode* afterReset = AddGate("Gate03", {0, 0, 0});
  EXPECT_EQ(Param(afterReset, kGatePassSpeed), 70.0f);
  EXPECT_EQ(Param(afterReset, kGatePassTensionForward), 0.0f);
  EXPECT_EQ(Param(afterReset, kGatePassDisplaySize), 4.0f);
}

TEST_F(GatePassObjectTest, KeyboardValuesTakePointsAndFloatsAndRefuseIntegers) {
  GateObject gate;
  KeyboardEntryParams& keys = gate.keyboardEntry;
  Interval valid = Interval::Forever();
  // Index 0 holds the position and index 1 the length. Other indices are accepted without being
  // stored, so a true result does not prove that anything was kept.
  EXPECT_TRUE(keys.SetValue(0, 0, Point3(1, 2, 3)));
  EXPECT_TRUE(keys.SetValue(1, 0, 7.5f));
  EXPECT_TRUE(keys.SetValue(5, 0, 9.0f));             // ignored
  EXPECT_TRUE(keys.SetValue(3, 0, Point3(9, 9, 9)));  // ignored
  // The literal 4 selects the integer overload, which is refused even at index 1, where a float
  // would be taken.
  EXPECT_FALSE(keys.SetValue(1, 0, 4));
  EXPECT_FALSE(keys.SetValue(0, 0, 4));
  Point3 position;
  float length = 0;
  int integer = 0;
  EXPECT_TRUE(keys.GetValue(0, 0, position, valid));
  EXPECT_TRUE(keys.GetValue(1, 0, length, valid));
  EXPECT_FALSE(keys.GetValue(1, 0, integer, valid));
  EXPECT_EQ(position, Point3(1, 2, 3));
  EXPECT_EQ(length, 7.5f);
  // The length ends up in the state of the Gate class, not in this one object, and the Pass class
  // keeps its own 10.
  EXPECT_EQ(kGateClassInfo.state->defaultDisplaySize, 7.5f);
  EXPECT_EQ(kPassClassInfo.state->defaultDisplaySize, 10.0f);
}

TEST_F(GatePassObjectTest, NamesDimensionsCloneAndConversion) {
  GateObject gate;
  const char* names[] = {"Speed", "Forced Pitch", "Tension Backward", "Tension Forward", "Display size", ""};
  // Parameters run from 0 to 4. Index 5 is one past the end and must give an empty name, just as
  // it gives the default dimension below.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(gate.GetParamName(i), names[i]);
  EXPECT_EQ(gate.GetParamDimension(4), stdWorldDim);
  EXPECT_EQ(gate.GetParamDimension(0), defaultDim);
  EXPECT_EQ(gate.GetParamDimension(5), defaultDim);
  EXPECT_EQ(gate.NumSubs(), 1);
  EXPECT_EQ(gate.SubAnim(0), gate.pblock);

  gate.pblock->SetValue(kGatePassSpeed, 0, 55.0f);
  Object* clone = gate.Clone();
  ASSERT_NE(dynamic_cast<GateObject*>(clone), nullptr);
  float speed = 0;
  clone->GetParamBlock()->GetValue(kGatePassSpeed, 0, speed);
  EXPECT_EQ(speed, 55.0f);
  EXPECT_NE(clone->GetParamBlock(), gate.pblock);
  // An empty interval covers no time at all, so the clone does not claim to have a marker that is
  // already up to date.
  EXPECT_TRUE(static_cast<GatePassObject*>(clone)->ivalid.Empty());
  clone->DeleteThis();

  EXPECT_TRUE(gate.CanConvertToType(triObjectClassID));
  EXPECT_FALSE(gate.CanConvertToType(patchObjectClassID));
  EXPECT_FALSE(gate.CanConvertToType(mapObjectClassID));
  EXPECT_EQ(gate.ConvertToType(0, triObjectClassID), nullptr);  // the host has no mesh class yet
  // Conversion depends on the mesh class being registered with the host: the same call returned
  // null just before and succeeds after this line.
  host.Classes().Register(host::GetMeshObjectClassDesc());
  // The result is a new object owned by the caller, while gate stays as it was.
  std::unique_ptr<Object> converted(gate.ConvertToType(0, triObjectClassID));
  auto* tri = dynamic_cast<TriObject*>(converted.get());
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->GetMesh().getNumVerts(), kMarkerVertexCount);
  EXPECT_EQ(tri->GetMesh().getNumFaces(), kMarkerFaceCount);
  EXPECT_EQ(gate.ConvertToType(0, patchObjectClassID), nullptr);
}

class GatePassCreationTest : public ObjectClassesTest {
 protected:
  void SetUp() override {
    ObjectClassesTest::SetUp();
    ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, GATE_CLASS_ID));
  }
  // A drag that is too short still counts as handled, so MouseCreate returns true for it as well.
  // Only a null node tells that nothing was created.
  SceneNode* Drag(int x0, int y0, int x1, int y1, bool shift = false) {
    EXPECT_TRUE(host::Panels().MouseCreate({x0, y0, x1, y1, shift}));
    return host::Panels().LastCreated();
  }
};

TEST_F(GatePassCreationTest, ADragPlacesTheGateAndPointsItAlongTheDrag) {
  kGateClassInfo.state->defaultDisplaySize = 3;  // the keyboard "Length" does not count for the mouse
  theSettings.gatePassSize = 12;
  // Screen y runs downwards: the start (10, 20) becomes world (10, -20), and moving up to y = -30
  // gives a heading along +y.
  SceneNode* node = Drag(10, 20, 10, -30);  // screen up is world +y
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName(), "Gate01");
  Matrix3 tm = node->GetNodeTM(0);
  ExpectNear(tm.GetTrans(), {10, -20, 0}, 1e-5f);
  ExpectNear(tm.GetRow(0), {0, 1, 0}, 1e-5f);
  ExpectNear(tm.GetRow(2), {0, 0, 1}, 1e-5f);
  EXPECT_EQ(Param(node, kGatePassDisplaySize), 12.0f);
  EXPECT_FALSE(GatePassOf(node)->IsBeingCreated());
  EXPECT_FALSE(GatePassOf(node)->suspendSnap);
  EXPECT_TRUE(node->Selected());
  // The create panel goes on with a new pending Gate.
  ASSERT_NE(host::Panels().PendingObject(), nullptr);
  EXPECT_TRUE(host::Panels().PendingObject()->IsBeingCreated());
  // Works without opening the panel again, because a new pending Gate has already replaced the one
  // just placed.
  EXPECT_STREQ(Drag(0, 0, 40, 0)->GetName(), "Gate02");
}

TEST_F(GatePassCreationTest, ShortDragsCreateNothing) {
  // At 100 units per pixel a drag of 2 pixels spans 200 units and is still refused, so the pixel
  // limit holds whatever the zoom.
  host::ActiveViewport().SetUnitsPerPixel(100);
  EXPECT_EQ(Drag(0, 0, 2, 0), nullptr);  // 2 pixels, however far apart in the world
  EXPECT_EQ(Drag(0, 0, 2, 2), nullptr);  // 2.8 pixels are cut to 2
  // Now the world length decides: 9 pixels are 0.09 units and too short, 11 pixels are 0.11 units
  // and enough.
  host::ActiveViewport().SetUnitsPerPixel(0.01f);
  EXPECT_EQ(Drag(0, 0, 9, 0), nullptr);  // 9 pixels but only 0.09 units
  EXPECT_NE(Drag(0, 0, 11, 0), nullptr);
  EXPECT_EQ(host.GetScene().NodeCount(), 1);
}

TEST_F(GatePassCreationTest, ShiftTiltsTheGateAboutItsOwnAxisAlongWorldY) {
  SceneNode* node = Drag(0, 0, 50, -50, true);  // a drag at 45 degrees
  ASSERT_NE(node, nullptr);
  Matrix3 tm = node->GetNodeTM(0);
  // With shift the angle of the drag sets the tilt and no longer the heading: 0.3 * 45 degrees =
  // 13.5 degrees. The Gate itself heads along +y, although the drag ran diagonally.
  const float tilt = 0.3f * kPi / 4;
  ExpectNear(tm.GetRow(0), {0, 1, 0}, 1e-5f);
  ExpectNear(tm.GetRow(1), {-std::cos(tilt), 0, std::sin(tilt)}, 1e-5f);
  ExpectNear(tm.GetRow(2), {std::sin(tilt), 0, std::cos(tilt)}, 1e-5f);
}

TEST_F(GatePassCreationTest, TheHeadingFollowsTheAngleSnap) {
  // The snap step is 90 degrees, and the nearest multiple to a drag of about 22 degrees is 0,
  // which leaves the heading along +x.
  host::Panels().SetAngleSnap(kPi / 2);
  SceneNode* node = Drag(0, 0, 50, -20);  // about 22 degrees: snapped to 0
  ExpectNear(node->GetNodeTM(0).GetRow(0), {1, 0, 0}, 1e-5f);
}

TEST_F(GatePassCreationTest, KeyboardCreateUsesThePositionAndLength) {
  kGateClassInfo.state->keyboardPosition = {5, 6, 7};
  kGateClassInfo.state->defaultDisplaySize = 3;
  auto* pending = dynamic_cast<GatePassObject*>(host::Panels().PendingObject());
  ASSERT_NE(pending, nullptr);
  // Set by hand so that the last check can show that keyboard creation clears it.
  pending->suspendSnap = true;
  pending->CreateFromKeyboard();
  SceneNode* node = host::Panels().LastCreated();
  ASSERT_NE(node, nullptr);
  // The pending object itself goes into the scene, not a copy of it.
  EXPECT_EQ(node->GetObjectRef(), pending);
  EXPECT_EQ(node->GetNodeTM(0), Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 6, 7}));
  EXPECT_EQ(Param(node, kGatePassDisplaySize), 3.0f);
  EXPECT_FALSE(pending->suspendSnap);
}

TEST_F(GatePassCreationTest, AbortingTheCreationDropsTheObject) {
  GatePassCreateCallBack& callback =
      *static_cast<GatePassCreateCallBack*>(host::Panels().PendingObject()->GetCreateMouseCallBack());
  Matrix3 tm;
  // Calls the callback directly, without the panel, to see its bare answers. Only the abort ends
  // the creation; message 7 and a click with point number 2 let it go on.
  EXPECT_EQ(callback.proc(GetActiveViewport(), MOUSE_ABORT, 0, 0, {0, 0}, tm), CREATE_ABORT);
  EXPECT_EQ(callback.proc(GetActiveViewport(), 7, 0, 0, {0, 0}, tm), CREATE_CONTINUE);
  EXPECT_EQ(callback.proc(GetActiveViewport(), MOUSE_POINT, 2, 0, {0, 0}, tm), CREATE_CONTINUE);
}

}  // namespace

}  // namespace skelvane
