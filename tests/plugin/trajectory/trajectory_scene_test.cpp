// The engine's steps that read the scene: gates and passes from their nodes, radial rails, camera keys.
#include <gtest/gtest.h>

#include "plugin/scene/scene_node_list.h"
#include "plugin/settings/settings.h"
#include "plugin/trajectory/camera_pose.h"
#include "plugin/trajectory/rail_trajectory.h"
#include "plugin/trajectory/vista_exits.h"
#include "plugin/trajectory/vista_trajectory.h"
#include "tests/support/fresh_host.h"
#include "tests/support/network_nodes.h"

namespace skelvane {

namespace {

using testing_support::AddGatePass;
using testing_support::AddNetworkNode;
using testing_support::AddRail;

// Gate and Pass add nodes to the fixture's own host, which stays installed as the current
// interface until the test ends. The defaults matter: a gate made without a yaw faces along +x,
// and one made without a speed gets 36, so a test that wants the settings' speed must pass 0.
class TrajectorySceneTest : public testing_support::FreshHostTest {
 protected:
  SceneNode* Gate(const char* name, Point3 position, float yaw = 0, float speed = 36) {
    return AddGatePass(host, GatePassKind::Gate, name, {position, yaw, 0, 0}, speed);
  }
  SceneNode* Pass(const char* name, Point3 position, float speed = 36) {
    return AddGatePass(host, GatePassKind::Pass, name, {position, 0, 0, 0}, speed);
  }
};

TEST_F(TrajectorySceneTest, RailCurveReadsItsGatesAndPassesFromTheNodes) {
  SceneNode* start = Gate("Gate01", {0, 0, 0}, 0, 40);
  SceneNode* end = Gate("Gate02", {100, 0, 0}, 180, 0);  // no speed: the settings' speed
  SceneNode* a = Pass("PassA", {30, 10, 0});
  SceneNode* b = Pass("PassB", {60, -10, 0});
  // The first two slots are the two gates and the rest are passes. The second PassA, the empty
  // slots and the end gate listed again must add nothing, so these links give four nodes: Gate01,
  // PassA, PassB, Gate02.
  SceneNode* links[kRailLinkSlots] = {start, end, a, a, b, nullptr, end, nullptr};

  std::unique_ptr<Trajectory> t = BuildRailTrajectory(links, true, true, 1, 0, 0);
  ASSERT_NE(t, nullptr);
  ASSERT_EQ(t->nodeCount, 4);
  EXPECT_EQ(t->nodes[1].position, Point3(30, 10, 0));
  EXPECT_EQ(t->nodes[2].position, Point3(60, -10, 0));
  EXPECT_EQ(t->nodes[0].speed, 40.0f);
  EXPECT_EQ(t->nodes[3].speed, theSettings.gatePassSpeed);
  // The end gate faces back along the rail; arriving at its front turns it round again.
  EXPECT_NEAR(t->nodes[3].direction.x, 1, 1e-6);
  EXPECT_TRUE(t->endReversed);
}

TEST_F(TrajectorySceneTest, RailCurveFailsWithoutTwoReadableGatesAndSkipsUnreadablePasses) {
  SceneNode* start = Gate("Gate01", {0, 0, 0});
  SceneNode* end = Gate("Gate02", {100, 0, 0});
  // The name and the parameter table would both suit a pass, but the class ID is neither a gate's
  // nor a pass's, so the node must be refused by its class.
  SceneNode* box = AddNetworkNode(host, Class_ID(0x1234, 0), GatePassParamTable(), "Pass9");

  // Slots left out of the braces are null, so this rail has a start gate and nothing else.
  SceneNode* missing[kRailLinkSlots] = {start, nullptr};
  EXPECT_EQ(BuildRailTrajectory(missing, true, false, 1, 0, 0), nullptr);
  // One gate at both ends does not count as two gates.
  SceneNode* same[kRailLinkSlots] = {start, start};
  EXPECT_EQ(BuildRailTrajectory(same, true, false, 1, 0, 0), nullptr);
  SceneNode* unreadable[kRailLinkSlots] = {start, box};
  EXPECT_EQ(BuildRailTrajectory(unreadable, true, false, 1, 0, 0), nullptr);

  // The same box that stops the rail when it stands in for a gate is only passed over as a pass,
  // which leaves the two gates.
  SceneNode* withBox[kRailLinkSlots] = {start, end, box};
  std::unique_ptr<Trajectory> t = BuildRailTrajectory(withBox, true, false, 1, 0, 0);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nodeCount, 2);

  // These links would build a rail, so the null result comes from the interface alone. The switch
  // is a free function outside the fixture's host and has to be put back by hand; the check in
  // between is an EXPECT so that a failure still reaches that line.
  host::SetInterfaceAvailable(false);
  SceneNode* fine[kRailLinkSlots] = {start, end};
  EXPECT_EQ(BuildRailTrajectory(fine, true, false, 1, 0, 0), nullptr);
  host::SetInterfaceAvailable(true);
}

TEST_F(TrajectorySceneTest, VistaTrajectoryReadsBothGates) {
  SceneNode* a = Gate("Gate901", {0, 0, 0}, 0);
  SceneNode* b = Gate("Gate902", {10, 0, 0}, 90);
  std::unique_ptr<Trajectory> t = BuildVistaTrajectory(a, b);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nodeCount, 5);
  // Gate902 has yaw 90 and faces +y. Node 3 is that gate in the reverse sense, hence -y.
  EXPECT_NEAR(t->nodes[3].direction.y, -1, 1e-6);
  EXPECT_EQ(BuildVistaTrajectory(a, nullptr), nullptr);
  // A node of another kind is refused in a gate's place just as null is.
  SceneNode* rail = AddRail(host, "Rail001to002", true);
  EXPECT_EQ(BuildVistaTrajectory(rail, b), nullptr);
}

TEST_F(TrajectorySceneTest, VistaExitsFollowTheSceneNodeList) {
  // The number at the far end of each rail becomes an exit: 5 and 7 arrive at the front and back
  // of 901, 6 and 8 at the front and back of 902. Rail003to004 touches neither gate and must be
  // left out.
  AddRail(host, "Rail005to901", true);
  AddRail(host, "Rail007to901", false);
  AddRail(host, "Rail006to902", true);
  AddRail(host, "Rail008to902", false);
  AddRail(host, "Rail003to004", true);
  // Named like a Rail but holding no Rail object: not a radial rail.
  AddNetworkNode(host, GATE_CLASS_ID, GatePassParamTable(), "Rail009to901");

  VistaExits exits;
  {
    // The list lives only for the search; the exits hold plain numbers and are read after it is
    // gone.
    SceneNodeList list(&host);
    ASSERT_TRUE(FindVistaExits(901, 902, list, &exits));
  }
  // The array goes round the turns, not gate by gate: A front, B front, A back, B back.
  int32_t x[4];
  VistaExitsToArray(exits, x);
  EXPECT_EQ(std::vector<int32_t>(x, x + 4), (std::vector<int32_t>{5, 6, 7, 8}));
}

TEST_F(TrajectorySceneTest, TheRadialRailLaterInTheListWinsAndWrappedRailsCount) {
  // Made first, so listed last: it overwrites the Rail made after it.
  SceneNode* older = host.CreateObjectNode(Wrap(new TestObject(RAIL_CLASS_ID, GEOMOBJECT_CLASS_ID, nullptr,
                                                               testing_support::MakeDefaultBlock(RailParamTable()))));
  older->SetName("Rail002to901");
  // The node refers to the wrapper, so the parameters are reached through the object beneath it.
  older->GetObjectRef()->GetObjectBeneath()->GetParamBlock()->SetValue(kRailToForward, 0, 1);
  AddRail(host, "Rail005to901", true);
  AddRail(host, "Rail007to901", false);
  AddRail(host, "Rail006to902", true);
  AddRail(host, "Rail901to902", false);  // between the two gates: a radial rail of B
  SceneNodeList list(&host);
  VistaExits exits;
  ASSERT_TRUE(FindVistaExits(901, 902, list, &exits));
  // Rail005to901 is met first and sets 5, then Rail002to901 sets 2 over it.
  EXPECT_EQ(exits.exitAFront, 2);
  EXPECT_EQ(exits.exitBBack, 901);
}

TEST_F(TrajectorySceneTest, VistaExitsFailWhenARadialRailIsMissing) {
  AddRail(host, "Rail005to901", true);
  AddRail(host, "Rail007to901", false);
  AddRail(host, "Rail006to902", true);
  SceneNodeList list(&host);
  VistaExits exits;
  EXPECT_FALSE(FindVistaExits(901, 902, list, &exits));
  // A failed search still leaves what it found: the three rails present are written, and the exit
  // without a rail keeps its starting -1.
  EXPECT_EQ(exits.exitBBack, -1);
  EXPECT_EQ(exits.exitAFront, 5);
}

TEST_F(TrajectorySceneTest, CameraKeysLandAtTheirFrameTimes) {
  SceneNode* camera = host.CreateObjectNode(host.CreateInstance(CAMERA_CLASS_ID, CAMERA_OBJECT_CLASS_ID));
  ASSERT_NE(camera, nullptr);
  MotionSample sample;
  sample.tangent = Point3(1, 0, 0);
  sample.up = Point3(0, 0, 1);
  // Both keys are written while animate mode is on. The count of two below shows that each call
  // left a key of its own.
  host.SetAnimateMode(true);
  WriteCameraKey(camera, 0, sample, false, 15, 44.92f);
  sample.position = Point3(10, 0, 0);
  WriteCameraKey(camera, 3, sample, true, 15, 44.92f);
  host.SetAnimateMode(false);

  ASSERT_EQ(camera->NumKeys(), 2);
  // Key times are in ticks, so frame 3 is three times the ticks of one frame.
  EXPECT_EQ(camera->GetKeyTime(1), 3 * GetTicksPerFrame());
  // The comparison is exact: the node must give back the very matrix that CameraKeyPose makes from
  // the same arguments, including the true passed for the second key.
  EXPECT_EQ(camera->GetNodeTM(3 * GetTicksPerFrame()), CameraKeyPose(sample, true, 15, 44.92f));
}

}  // namespace

}  // namespace skelvane
