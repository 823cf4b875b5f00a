/*
 * Checks that ReadGatePass fills a snapshot from a placed node: its name, its parameter block
 * values, and its position and angles rounded to the steps in theSettings. The kind passed in must
 * match the object the node holds, and it also picks the pitch limit. The fixture fixes both
 * rounding steps, since the expected numbers depend on them, and restores the settings afterwards.
 */
#include <gtest/gtest.h>

#include "host/core/host_interface.h"
#include "plugin/scene/network_model.h"
#include "plugin/settings/settings.h"
#include "tests/support/fresh_host.h"
#include "tests/support/placed_nodes.h"
#include "tests/support/pose.h"

namespace skelvane {

namespace {

using testing_support::Pose;

using testing_support::GatePassObject;
using testing_support::PlaceNode;

class ReadGatePassTest : public testing_support::FreshHostTest {
 protected:
  void SetUp() override {
    saved = theSettings;
    theSettings.positionRoundingStep = 0.00001f;
    theSettings.angleRoundingStep = 0.0001f;
  }
  void TearDown() override { theSettings = saved; }
  Settings saved;
};

TEST_F(ReadGatePassTest, ReadsParametersPositionAndRoundedAngles) {
  // The x of 0.000004 is 0.4 of a position step and becomes 0; the y of 1.234567 is 123456.7 steps
  // and becomes 1.23457. The yaw of -12.34567 is rounded by the angle step to -12.3457.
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
  EXPECT_EQ(s.x, 0.0f);
  EXPECT_NEAR(s.y, 1.23457f, 1e-6);
  EXPECT_EQ(s.z, -20.0f);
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
  // Scales the three axis rows only; the position is not touched.
  for (int row = 0; row < 3; ++row) tm.SetRow(row, tm.GetRow(row) * 3.0f);
  SceneNode* gate = PlaceNode(host, "Gate01", GatePassObject(GATE_CLASS_ID), tm);
  SceneNode* pass = PlaceNode(host, "Pass01", GatePassObject(PASS_CLASS_ID), tm);
  GatePassSnapshot g, p;
  ASSERT_TRUE(ReadGatePass(gate, GatePassKind::Gate, &g));
  ASSERT_TRUE(ReadGatePass(pass, GatePassKind::Pass, &p));
  // One pose gives two answers: 89.5 is cut to exactly 89 for a Gate, while a Pass keeps it.
  EXPECT_EQ(g.pitch, 89.0f);
  EXPECT_NEAR(p.pitch, 89.5f, 2e-4);
  EXPECT_NEAR(g.yaw, 0.0f, 2e-4);
  EXPECT_NEAR(p.yaw, 0.0f, 2e-4);
  EXPECT_NEAR(g.roll, 0.0f, 2e-4);

  // Pointing down: a Pass keeps -179 at most, a Gate -89.
  SceneNode* down = PlaceNode(host, "Pass02", GatePassObject(PASS_CLASS_ID), Pose(40, -60, 0));
  ASSERT_TRUE(ReadGatePass(down, GatePassKind::Pass, &p));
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
  // The same call succeeded above, so only the absent interface can make it fail.
  bool read = ReadGatePass(pass, GatePassKind::Pass, &s);
  host::SetInterfaceAvailable(true);
  EXPECT_FALSE(read);
}

}  // namespace

}  // namespace skelvane
