/*
 * Tests the step from names and scene nodes to checked data: link slots holding node names are
 * resolved to the Gates and Passes of a rail or Vista Point, and a node's transform and parameters
 * are read into a snapshot. Resolving may rewrite the slots it is given, so the tests look at the
 * slots, the found nodes and the reported numbers together. Object lookup through wrapping layers
 * and rounding to a step are tested on their own. The host's interface switch and theSettings are
 * shared state, so a test that changes either puts it back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "host/core/host_interface.h"
#include "plugin/scene/network_model.h"
#include "plugin/settings/settings.h"
#include "tests/support/fresh_host.h"
#include "tests/support/placed_nodes.h"
#include "tests/support/pose.h"
#include "tests/support/stub_scene_node.h"
#include "tests/support/test_objects.h"

namespace skelvane {

namespace {

using testing_support::GatePassObject;
using testing_support::PlaceNode;

// Fills the slots from the front: the first two names are the rail's ends, the rest its Passes,
// and "" leaves a slot empty between filled ones. The names are copied with no length check, so
// each must fit its slot with its terminator, and there may be no more names than slots.
RailLinks Links(std::initializer_list<const char*> names) {
  RailLinks links;
  int slot = 0;
  for (const char* name : names) std::strcpy(links.slots[slot++], name);
  return links;
}

// Keeps the two names in the order given, so that a test can hand over the higher gate first.
VistaPointLinks VistaLinks(const char* start, const char* end) {
  VistaPointLinks links;
  std::strcpy(links.slots[0], start);
  std::strcpy(links.slots[1], end);
  return links;
}

class ResolveTest : public testing_support::FreshHostTest {};

TEST_F(ResolveTest, ARailNamingTheHigherGateFirstIsNormalised) {
  SceneNode* gate5 = PlaceNode(host, "Gate05", GatePassObject(GATE_CLASS_ID));
  SceneNode* gate3 = PlaceNode(host, "Gate03", GatePassObject(GATE_CLASS_ID));
  SceneNode* pass = PlaceNode(host, "Pass1", GatePassObject(PASS_CLASS_ID));
  // The ends are given as 5, 3 and must come back as 3, 5 in the numbers, the slots and the nodes
  // alike. The Pass in slot 2 stays where it is.
  RailLinks links = Links({"Gate05", "Gate03", "Pass1"});
  ResolvedRail rail;
  int32_t start = 0, end = 0;
  ASSERT_TRUE(ResolveRail(links, &rail, &start, &end));
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 5);
  EXPECT_STREQ(links.slots[0], "Gate03");
  EXPECT_STREQ(links.slots[1], "Gate05");
  EXPECT_STREQ(links.slots[2], "Pass1");
  EXPECT_EQ(rail.nodes[0], gate3);
  EXPECT_EQ(rail.nodes[1], gate5);
  EXPECT_EQ(rail.nodes[2], pass);

  // Resolving again changes nothing more.
  ASSERT_TRUE(ResolveRail(links, &rail, &start, &end));
  // The slots now go in already ordered, so an exchange made without comparing the numbers would
  // turn them back to 5, 3.
  EXPECT_STREQ(links.slots[0], "Gate03");
  EXPECT_EQ(start, 3);
}

TEST_F(ResolveTest, PassesThatDoNotResolveAreLeftOut) {
  PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate02", GatePassObject(GATE_CLASS_ID));
  SceneNode* pass = PlaceNode(host, "PassNorth", GatePassObject(PASS_CLASS_ID));
  PlaceNode(host, "Pass9", new TestObject(RAIL_CLASS_ID));   // a Pass name without a Pass
  PlaceNode(host, "Gate07", GatePassObject(PASS_CLASS_ID));  // a Pass without a Pass name
  SceneNode* wrapped = PlaceNode(host, "PassWrapped", Wrap(GatePassObject(PASS_CLASS_ID)));
  // Slots 2 to 7 each try one case: no such node, a Gate in place of a Pass, a Pass name on
  // another object, a good Pass, a Pass under a Gate name, and a wrapped Pass. The rail stays
  // valid throughout, since only its two ends decide that.
  RailLinks links = Links({"Gate01", "Gate02", "Missing", "Gate01", "Pass9", "PassNorth", "Gate07", "PassWrapped"});
  ResolvedRail rail;
  ASSERT_TRUE(ResolveRail(links, &rail));
  // Nodes keep the position of their slot and are not moved up: PassNorth in slot 5 is found at
  // nodes[5], with nulls before it.
  const SceneNode* expected[] = {nullptr, nullptr, nullptr, pass, nullptr, wrapped};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rail.nodes[2 + i], expected[i]) << "Pass " << i + 1;
  // An empty Pass slot between filled ones is simply none.
  links = Links({"Gate01", "Gate02", "PassNorth", "", "PassNorth"});
  ASSERT_TRUE(ResolveRail(links, &rail));
  EXPECT_EQ(rail.nodes[2], pass);
  EXPECT_EQ(rail.nodes[3], nullptr);
  // The same Pass named twice fills both of its slots; duplicates are refused for the ends, not
  // here.
  EXPECT_EQ(rail.nodes[4], pass);
}

TEST_F(ResolveTest, InvalidRails) {
  PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate02", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate7", GatePassObject(GATE_CLASS_ID));  // holds a Gate but carries no Gate name
  PlaceNode(host, "Pass1", GatePassObject(PASS_CLASS_ID));
  PlaceNode(host, "Gate04", GatePassObject(PASS_CLASS_ID));
  PlaceNode(host, "Gate08", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate08", GatePassObject(GATE_CLASS_ID));  // a second node of the same name
  // The numbers expected although the rail is refused. Each end is judged by itself: -1 stands for
  // an end without a usable Gate, while the other end still reports its number, as in 1, -1 for
  // Gate01 with the absent Gate03.
  struct Case {
    const char* start;
    const char* end;
    int32_t startNumber, endNumber;
  };
  const Case cases[] = {
      {"Gate01", "Gate01", 1, 1},  {"Gate08", "Gate08", 8, 8}, {"", "Gate02", -1, 2},      {"Gate01", "", 1, -1},
      {"Gate01", "Gate03", 1, -1}, {"Gate7", "Gate02", -1, 2}, {"Pass1", "Gate02", -1, 2}, {"Gate04", "Gate02", -1, 2},
  };
  for (const Case& c : cases) {
    RailLinks links = Links({c.start, c.end});
    ResolvedRail rail;
    int32_t start = 0, end = 0;
    EXPECT_FALSE(ResolveRail(links, &rail, &start, &end)) << c.start << " " << c.end;
    EXPECT_EQ(start, c.startNumber) << c.start << " " << c.end;
    EXPECT_EQ(end, c.endNumber) << c.start << " " << c.end;
    // A refused rail leaves the slots as they were given.
    EXPECT_STREQ(links.slots[0], c.start);
    // No node is handed out even where the start was found, as for Gate01 with Gate03.
    EXPECT_EQ(rail.nodes[0], nullptr);
  }
}

TEST_F(ResolveTest, GatesAreFoundThroughWrappingLayers) {
  PlaceNode(host, "Gate10", Wrap(GatePassObject(GATE_CLASS_ID)));
  PlaceNode(host, "Gate11", GatePassObject(GATE_CLASS_ID));
  RailLinks links = Links({"Gate10", "Gate11"});
  // The result may be null and the number outputs left out when only the verdict is wanted.
  EXPECT_TRUE(ResolveRail(links, nullptr));
}

TEST_F(ResolveTest, ASlotWithoutItsEndIsReadNoFurther) {
  PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID));
  RailLinks links = Links({"Gate01"});
  std::memset(links.slots[1], 'G', sizeof links.slots[1]);
  // The slot behind is filled too, so that a read running past slot 1 meets more letters instead
  // of a terminator that would hide the overrun.
  std::memset(links.slots[2], 'P', sizeof links.slots[2]);
  EXPECT_FALSE(ResolveRail(links, nullptr));
}

TEST_F(ResolveTest, WithoutTheHostInterfaceNothingResolves) {
  PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate02", GatePassObject(GATE_CLASS_ID));
  RailLinks links = Links({"Gate02", "Gate01"});
  // Switched off around this one call and on again before the checks, so that the fixture's
  // teardown finds the interface present.
  host::SetInterfaceAvailable(false);
  int32_t start = 0, end = 0;
  bool valid = ResolveRail(links, nullptr, &start, &end);
  host::SetInterfaceAvailable(true);
  EXPECT_FALSE(valid);
  // The outputs are written on failure as well: both began as 0.
  EXPECT_EQ(start, -1);
  EXPECT_EQ(end, -1);
  // The ends were given as 2, 1, yet nothing is exchanged when nothing resolves.
  EXPECT_STREQ(links.slots[0], "Gate02");
}

TEST_F(ResolveTest, VistaPointsJoinTwoVistaGates) {
  SceneNode* g900 = PlaceNode(host, "Gate900", GatePassObject(GATE_CLASS_ID));
  SceneNode* g950 = PlaceNode(host, "Gate950", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate05", GatePassObject(GATE_CLASS_ID));
  PlaceNode(host, "Gate901", GatePassObject(GATE_CLASS_ID));

  VistaPointLinks links = VistaLinks("Gate950", "Gate900");
  ResolvedVistaPoint vp;
  int32_t start = 0, end = 0;
  ASSERT_TRUE(ResolveVistaPoint(links, &vp, &start, &end));
  EXPECT_EQ(start, 900);
  EXPECT_EQ(end, 950);
  EXPECT_STREQ(links.slots[0], "Gate900");
  EXPECT_STREQ(links.slots[1], "Gate950");
  EXPECT_EQ(vp.nodes[0], g900);
  EXPECT_EQ(vp.nodes[1], g950);

  // Gate 5 is no vista gate, though its number is reported.
  links = VistaLinks("Gate05", "Gate901");
  EXPECT_FALSE(ResolveVistaPoint(links, &vp, &start, &end));
  EXPECT_EQ(start, 5);
  EXPECT_EQ(end, 901);
  // vp still held Gate900 and Gate950 from the call before, so the null shows that a failure
  // clears an earlier result.
  EXPECT_EQ(vp.nodes[0], nullptr);

  links = VistaLinks("Gate900", "Gate900");
  EXPECT_FALSE(ResolveVistaPoint(links, &vp, &start, &end));
}

}  // namespace

namespace {

// Just enough of a node to hold an object.
class ObjectHolder : public StubSceneNode {
 public:
  explicit ObjectHolder(Object* object) : object_(object) {}
  // The holder disposes of its object through DeleteThis. The null check serves the holder that is
  // built empty.
  ~ObjectHolder() override {
    if (object_ != nullptr) object_->DeleteThis();
  }
  const char* GetName() const override { return "holder"; }
  Object* GetObjectRef() const override { return object_; }
  void SetObjectRef(Object* object) override { object_ = object; }

 private:
  Object* object_;
};

TEST(HoldsObject, LooksThroughWrappingLayersOnly) {
  ObjectHolder gate(new TestObject(GATE_CLASS_ID));
  EXPECT_TRUE(HoldsObject(&gate, GATE_CLASS_ID));
  EXPECT_FALSE(HoldsObject(&gate, PASS_CLASS_ID));

  TestObject* inner = new TestObject(PASS_CLASS_ID);
  // Two layers, so that looking through a single one is not enough.
  ObjectHolder wrapped(Wrap(Wrap(inner)));
  EXPECT_TRUE(HoldsObject(&wrapped, PASS_CLASS_ID));
  EXPECT_EQ(FindObjectOfClass(&wrapped, PASS_CLASS_ID), inner);
  EXPECT_TRUE(HoldsObject(&wrapped, WRAPPER_OBJECT_CLASS_ID));  // the layer itself is of its own class

  // An object that is no wrapping layer hides what it refers to.
  ObjectHolder notAWrapper(new TestObject(Class_ID(1, 2), GEOMOBJECT_CLASS_ID, new TestObject(RAIL_CLASS_ID)));
  EXPECT_FALSE(HoldsObject(&notAWrapper, RAIL_CLASS_ID));

  ObjectHolder empty(nullptr);
  EXPECT_FALSE(HoldsObject(&empty, GATE_CLASS_ID));
  // Here the search gets past a layer and finds nothing beneath it, which must end in false just
  // as an empty node does.
  ObjectHolder emptyWrapper(Wrap(nullptr));
  EXPECT_FALSE(HoldsObject(&emptyWrapper, GATE_CLASS_ID));
  EXPECT_FALSE(HoldsObject(nullptr, GATE_CLASS_ID));
}

}  // namespace

namespace {

using testing_support::Pose;

using testing_support::GatePassObject;
using testing_support::PlaceNode;

class ReadGatePassTest : public testing_support::FreshHostTest {
 protected:
  void SetUp() override {
    // theSettings is global, so the whole of it is saved and put back. The steps are set here
    // because the expected values below depend on them.
    saved = theSettings;
    theSettings.positionRoundingStep = 0.00001f;
    theSettings.angleRoundingStep = 0.0001f;
  }
  void TearDown() override { theSettings = saved; }
  Settings saved;
};

TEST_F(ReadGatePassTest, ReadsParametersPositionAndRoundedAngles) {
  Matrix3 tm = Pose(-12.34567, 10, 5, {0.000004f, 1.234567f, -20});
  SceneNode* node = PlaceNode(host, "Gate12", GatePassObject(GATE_CLASS_ID), tm);
  IParamBlock* block = node->GetObjectRef()->GetParamBlock();
  block->SetValue(kGatePassSpeed, 0, 250.0f);
  block->SetValue(kGatePassForcedPitch, 0, 12.0f);
  block->SetValue(kGatePassTensionBackward, 0, 0.4f);
  block->SetValue(kGatePassTensionForward, 0, 0.6f);
  block->SetValue(kGatePassDisplaySize, 0, 7.0f);
  GatePassSnapshot s;
  ASSERT_TRUE(ReadGatePass(node, GatePassKind::Gate, &s));
  EXPECT_STREQ(s.name, "Gate12");
  // 0.000004 is less than half the position step of 0.00001, so it becomes exactly 0.
  EXPECT_EQ(s.x, 0.0f);
  EXPECT_NEAR(s.y, 1.23457f, 1e-6);
  EXPECT_EQ(s.z, -20.0f);
  // The tolerance is tight enough to tell rounded from unrounded: -12.34567 lies 0.00003 from
  // -12.3457, more than the 0.00002 allowed.
  EXPECT_NEAR(s.yaw, -12.3457f, 2e-5);
  EXPECT_NEAR(s.pitch, 10.0f, 2e-5);
  EXPECT_NEAR(s.roll, 5.0f, 2e-5);
  EXPECT_EQ(s.speed, 250.0f);
  EXPECT_EQ(s.forcedPitch, 12.0f);
  EXPECT_EQ(s.tensionBackward, 0.4f);
  EXPECT_EQ(s.tensionForward, 0.6f);
  EXPECT_EQ(s.displaySize, 7.0f);
}

TEST_F(ReadGatePassTest, PitchIsClampedByKindAndTheHeadingSurvivesTheVertical) {
  // Local x axis 89.5 degrees up, heading 0; the node is scaled, which the read-out removes.
  Matrix3 tm = Pose(0, 89.5, 0, {1, 2, 3});
  // Rows 0 to 2 are the axes; the position is left out of the scaling.
  for (int row = 0; row < 3; ++row) tm.SetRow(row, tm.GetRow(row) * 3.0f);
  SceneNode* gate = PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID), tm);
  SceneNode* pass = PlaceNode(host, "Pass01", GatePassObject(PASS_CLASS_ID), tm);
  GatePassSnapshot g, p;
  ASSERT_TRUE(ReadGatePass(gate, GatePassKind::Gate, &g));
  ASSERT_TRUE(ReadGatePass(pass, GatePassKind::Pass, &p));
  // The same pose gives 89 for a Gate, whose limit cuts it, and 89.5 for a Pass, whose range
  // reaches further.
  EXPECT_EQ(g.pitch, 89.0f);
  EXPECT_NEAR(p.pitch, 89.5f, 2e-4);
  // At 89.5 degrees the x axis keeps a horizontal part of only about 0.0087 of its length, and the
  // heading must still come from it.
  EXPECT_NEAR(g.yaw, 0.0f, 2e-4);
  EXPECT_NEAR(p.yaw, 0.0f, 2e-4);
  EXPECT_NEAR(g.roll, 0.0f, 2e-4);

  // Pointing down: a Pass keeps -179 at most, a Gate -89.
  SceneNode* down = PlaceNode(host, "Pass02", GatePassObject(PASS_CLASS_ID), Pose(40, -60, 0));
  ASSERT_TRUE(ReadGatePass(down, GatePassKind::Pass, &p));
  // -60 is within the limits of both kinds, so this checks the sign of the pitch and that the yaw
  // stays 40 rather than flipping by 180.
  EXPECT_NEAR(p.pitch, -60.0f, 2e-4);
  EXPECT_NEAR(p.yaw, 40.0f, 2e-4);
}

TEST_F(ReadGatePassTest, NothingForAnotherKindOrWithoutTheInterface) {
  SceneNode* pass = PlaceNode(host, "Pass01", GatePassObject(PASS_CLASS_ID));
  SceneNode* wrapped = PlaceNode(host, "Gate02", Wrap(GatePassObject(GATE_CLASS_ID)));
  GatePassSnapshot s;
  EXPECT_FALSE(ReadGatePass(pass, GatePassKind::Gate, &s));
  EXPECT_TRUE(ReadGatePass(pass, GatePassKind::Pass, &s));
  EXPECT_TRUE(ReadGatePass(wrapped, GatePassKind::Gate, &s));
  EXPECT_FALSE(ReadGatePass(nullptr, GatePassKind::Gate, &s));
  host::SetInterfaceAvailable(false);
  bool read = ReadGatePass(pass, GatePassKind::Pass, &s);
  host::SetInterfaceAvailable(true);
  EXPECT_FALSE(read);
}

}  // namespace

namespace {

TEST(RoundToStep, HalfAwayFromZeroToAWholeMultiple) {
  struct Case {
    float value, step, rounded, tolerance;
  };
  // A tolerance of 0 asks for the exact value. The last row allows 0.001 because floats near 1234
  // lie about 0.00012 apart, wider than the step of 0.00001, so the step cannot be met exactly.
  const Case cases[] = {
      {0.000004f, 0.00001f, 0.0f, 0},
      {-0.000004f, 0.00001f, 0.0f, 0},
      {0.000006f, 0.00001f, 0.00001f, 1e-10f},
      {-12.34567f, 0.0001f, -12.3457f, 2e-6f},
      {12.34564f, 0.0001f, 12.3456f, 2e-6f},
      {2.5f, 1.0f, 3.0f, 0},
      {-2.5f, 1.0f, -3.0f, 0},
      {2.49f, 1.0f, 2.0f, 0},
      {-0.4f, 1.0f, 0.0f, 0},
      {7.0f, 0.5f, 7.0f, 0},
      {1234.5678f, 0.00001f, 1234.5678f, 1e-3f},
  };
  for (const Case& c : cases) {
    float r = RoundToStep(c.value, c.step);
    EXPECT_NEAR(r, c.rounded, c.tolerance) << c.value << " by " << c.step;
    if (c.rounded == 0) {
      // -0.4 rounded to a whole number can come out as negative zero, which compares equal to 0;
      // only the sign bit tells them apart.
      EXPECT_FALSE(std::signbit(r)) << c.value;
    }
  }
}

// Dividing by such a step and multiplying back would spoil the value: 0, infinity and NaN all lead
// to NaN. The comparisons are exact because the value must come back untouched.
TEST(RoundToStep, AStepThatIsNoPositiveNumberLeavesTheValue) {
  EXPECT_EQ(RoundToStep(1.23456f, 0.0f), 1.23456f);
  EXPECT_EQ(RoundToStep(1.23456f, -0.1f), 1.23456f);
  EXPECT_EQ(RoundToStep(1.23456f, std::numeric_limits<float>::quiet_NaN()), 1.23456f);
  EXPECT_EQ(RoundToStep(1.23456f, std::numeric_limits<float>::infinity()), 1.23456f);
}

}  // namespace

}  // namespace skelvane
