// Speeds by gravitation: the energy rule, the pick of the base among the selected Gates and Passes, the
// dialog and the validation of the settings on its OK.
#include "plugin/modeling/speed_by_gravitation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "host/core/box_object.h"
#include "plugin/settings/settings_dialog.h"
#include "tests/plugin/modeling/modeling_scene_fixture.h"

namespace skelvane {

// The settings validation as the tests want it: its answer, and the parents it was shown over.
namespace {
// The answer the stub below gives; the fixture's SetUp puts it back to true, since a test that
// sets it to false would otherwise spoil the next one.
bool validationPasses = true;
std::vector<WindowHandle> validationParents;
}  // namespace

// Stands outside the unnamed namespace so that it has external linkage and the code under test can
// call it. It opens no dialog: it notes the parent window and returns the flag, so a test can tell
// both whether the validation ran and over which window.
bool ValidateSettings(WindowHandle parent) {
  validationParents.push_back(parent);
  return validationPasses;
}

namespace {

using testing_support::ModelingSceneTest;

TEST(GravitationSpeedTest, KeepsTheEnergyOfTheBaseAndGivesZeroWhereTheBodyCannotReach) {
  struct Case {
    float base, baseZ, z, g, speed;
  };
  // Worked for the first row: 36 / 3.6 = 10, the fall adds 2 * 9.8 * 10 = 196 to 10 * 10, and the
  // root of 296 goes back through 3.6. The fifth row does the same without leaving the speed's
  // unit, where the factor is 2 * 3.6 * 3.6 = 25.92, and gives about 111.3. In the last row 100 -
  // 2 * 9.8 * 5.2 = -1.92 is below zero, so the expected speed is 0 and not the root of a negative
  // number.
  const Case cases[] = {
      {36, 0, -10, 9.8f, static_cast<float>(std::sqrt(296.0) * 3.6)},  // about 61.9
      {36, 0, 10, 9.8f, 0},
      {36, 0, 0, 9.8f, 36},
      {36, 50, 50, 9.8f, 36},
      {100, 20, -5, 3.7f, static_cast<float>(std::sqrt(100.0 * 100 + 25.92 * 3.7 * 25))},
      {0, 0, 0, 9.8f, 0},      // at rest the body stays where it is
      {36, 0, 5.2f, 9.8f, 0},  // just above the height the energy reaches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.base) + " at " + std::to_string(c.baseZ) + ", z " + std::to_string(c.z));
    EXPECT_NEAR(GravitationSpeed(c.base, c.baseZ, c.z, c.g), c.speed, 1e-3f);
  }
  // A plain number beside the table, so that the first row does not rest on the test's own formula
  // alone.
  EXPECT_NEAR(GravitationSpeed(36, 0, -10, 9.8f), 61.94f, 0.01f);
}

// One scene for the dialog tests: a base at height 0 and nodes below, above and level with it,
// plus three that the rules treat differently: a misnamed Gate, an unselected Gate and a box. The
// starting speeds all differ, so a speed that was copied, computed or left alone can be told
// apart.
class SpeedByGravitationTest : public ModelingSceneTest {
 protected:
  void SetUp() override {
    ModelingSceneTest::SetUp();
    validationPasses = true;
    validationParents.clear();
    // No node here has speed 1, so a later 1 proves that baseSpeed was not written. It and the
    // pick mode are globals and outlive a test, hence the reset.
    baseSpeed = 1;
    theBaseGatePassPick.active = false;
    base = AddGateAt("Gate01", 0, 36);
    below = AddPass("Pass01", {50, 0, -10});
    above = AddGateAt("Gate02", 10, 50);
    level = AddGateAt("Gate03", 0, 70);
    misnamed = AddGateAt("Gate7", -10, 80);  // a Gate object under a name that is no Gate name
    // Lies as deep as the Pass, so it would get 61.94 too if the selection were ignored.
    unselected = AddGateAt("Gate04", -10, 90);
    box = host.CreateObjectNode(new host::BoxObject());
    box->SetName("Box01");
    SetSpeed(below, 40);
    // With false a node is added to the selection instead of replacing it. The base comes third,
    // so taking the first selected node for the base would show up as wrong speeds.
    for (SceneNode* node : {below, above, base, box, level, misnamed}) host.SelectNode(node, false);
  }
  // The y grows with the number of nodes in the scene to keep the Gates apart; the expected speeds
  // depend on z alone.
  SceneNode* AddGateAt(const char* name, float z, float speed) {
    SceneNode* node = AddGate(name, {0, 100.0f * host.GetScene().NodeList().size(), z});
    SetSpeed(node, speed);
    return node;
  }
  static void SetSpeed(SceneNode* node, float speed) {
    node->GetObjectRef()->GetParamBlock()->SetValue(kGatePassSpeed, 0, speed);
  }
  static float Speed(SceneNode* node) {
    float speed = 0;
    node->GetObjectRef()->GetParamBlock()->GetValue(kGatePassSpeed, 0, speed);
    return speed;
  }
  // The order fixes the indices used below: 0 base, 1 below, 2 above, 3 level, 4 misnamed, 5
  // unselected. The box is left out.
  std::vector<float> Speeds() {
    std::vector<float> speeds;
    for (SceneNode* node : {base, below, above, level, misnamed, unselected}) speeds.push_back(Speed(node));
    return speeds;
  }

  SceneNode* base = nullptr;
  SceneNode* below = nullptr;
  SceneNode* above = nullptr;
  SceneNode* level = nullptr;
  SceneNode* misnamed = nullptr;
  SceneNode* unselected = nullptr;
  SceneNode* box = nullptr;
};

TEST_F(SpeedByGravitationTest, ThePickedBaseGivesEverySelectedGateAndPassItsSpeed) {
  ASSERT_TRUE(SetSpeedByGravitation(&host::Panels()));
  EXPECT_EQ(host::Panels().GetCurPickMode(), &theBaseGatePassPick);
  EXPECT_TRUE(theBaseGatePassPick.active);

  // The author first aims at a Gate that is not selected, then at the base; the Base Speed typed in is
  // not taken.
  author.QueuePick({false, "Gate04"});
  author.QueuePick({false, "Gate01"});
  // Queued before the pick because the dialog opens, takes its action and closes while the
  // accepted click is still being handled.
  author.QueueDialogAction(112, host::SetTextAction(1071, "500"));
  host::Panels().LetThePersonPick();

  const std::map<int, host::ControlInfo>& shown = author.shown.at(112);
  EXPECT_EQ(shown.at(1068).text, "Gate01");
  EXPECT_EQ(shown.at(1071).text, "36");
  EXPECT_EQ(shown.at(1072).text, "9.8");
  EXPECT_EQ(author.Transcript(),
            (std::vector<std::string>{"pick Gate04: not accepted", "dialog 112 Set speed in selected Gates/Passes",
                                      "dialog 112 -> ok"}));
  // All speeds come from the base's own 36. Had the typed 500 been used, the base and the level
  // Gate would show 500.
  const std::vector<float> speeds = Speeds();
  EXPECT_FLOAT_EQ(speeds[0], 36);
  EXPECT_NEAR(speeds[1], 61.94f, 0.01f);  // the Pass 10 below
  EXPECT_EQ(speeds[2], 0);                // 10 above: out of reach
  EXPECT_FLOAT_EQ(speeds[3], 36);         // at the base's height
  EXPECT_NEAR(speeds[4], 61.94f, 0.01f);  // only the count looks at names
  EXPECT_EQ(speeds[5], 90);               // not selected
  EXPECT_EQ(baseSpeed, 36);

  EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);
  EXPECT_FALSE(theBaseGatePassPick.active);
  ASSERT_EQ(validationParents.size(), 1u);
  EXPECT_NE(validationParents[0], nullptr);
  EXPECT_NE(validationParents[0], host.GetMainWindow());  // over the dialog
  EXPECT_EQ(CurrentCursor(), nullptr);
}

TEST_F(SpeedByGravitationTest, OnlyASelectedGateOrPassUnderItsNameCanBeTheBase) {
  ASSERT_TRUE(SetSpeedByGravitation(&host::Panels()));
  // Refused for three different reasons: not selected, a Gate object without a Gate name, and no
  // Gate or Pass object. A refused click opens no dialog and leaves the mode waiting for the next
  // one.
  for (SceneNode* refused : {unselected, misnamed, box}) EXPECT_FALSE(host::Panels().ClickNode(refused));
  EXPECT_TRUE(theBaseGatePassPick.active);
  EXPECT_TRUE(author.Transcript().empty());

  // A Pass can be the base too.
  SetSpeed(below, 100);
  author.QueueDialogAction(112, host::PressAction(1065));
  EXPECT_TRUE(host::Panels().ClickNode(below));
  EXPECT_EQ(baseSpeed, 100);
  EXPECT_FLOAT_EQ(Speed(below), 100);
  // The Gate lies 10 above the picked Pass, so the term is subtracted: 10000 - 2540.16 = 7459.84,
  // whose root is about 86.4.
  EXPECT_NEAR(Speed(base), std::sqrt(100.0f * 100 - 25.92f * 9.8f * 10), 1e-3f);
}

TEST_F(SpeedByGravitationTest, ARightClickCancelOrFailedValidationChangesNoSpeed) {
  const std::vector<float> before = Speeds();
  ASSERT_TRUE(SetSpeedByGravitation(&host::Panels()));
  // Pressed again while waiting: one mode, started afresh.
  ASSERT_TRUE(SetSpeedByGravitation(&host::Panels()));
  EXPECT_EQ(host::Panels().GetCurPickMode(), &theBaseGatePassPick);
  EXPECT_TRUE(host::Panels().RightClick());
  EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);
  EXPECT_FALSE(theBaseGatePassPick.active);

  author.QueueDialogAction(112, host::PressAction(1066));
  EXPECT_FALSE(AssignSpeedsFromBase(base));
  EXPECT_EQ(baseSpeed, 36) << "the picked base's speed is kept even when the dialog is cancelled";
  validationPasses = false;
  EXPECT_FALSE(AssignSpeedsFromBase(level));
  EXPECT_EQ(Speeds(), before);
  // One entry from two dialogs: the cancelled one never reaches the validation, and the second one
  // does, is refused, and so ends as a cancel in the transcript.
  EXPECT_EQ(validationParents.size(), 1u);
  EXPECT_EQ(author.Transcript(),
            (std::vector<std::string>{"dialog 112 Set speed in selected Gates/Passes", "dialog 112 -> cancel",
                                      "dialog 112 Set speed in selected Gates/Passes", "dialog 112 -> cancel"}));
}

TEST_F(SpeedByGravitationTest, WithoutASelectedGateOrPassOrWithABaseOfAnotherKindNothingIsAsked) {
  // With true the box replaces the whole selection. With the misnamed Gate added to it, two nodes
  // are selected and neither counts as a Gate or Pass.
  host.SelectNode(box, true);
  host.SelectNode(misnamed, false);
  EXPECT_FALSE(SetSpeedByGravitation(&host::Panels()));
  EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);
  // The count is checked before the kind of the base, so this too gives the message about the
  // selection.
  EXPECT_FALSE(AssignSpeedsFromBase(misnamed));

  // Now one selected node counts. The unavailable interface still leads to the same selection
  // message, while the box gets past the count and is refused for its kind.
  host.SelectNode(base, false);
  host::SetInterfaceAvailable(false);
  EXPECT_FALSE(SetSpeedByGravitation(&host::Panels()));
  host::SetInterfaceAvailable(true);
  EXPECT_FALSE(AssignSpeedsFromBase(box));
  EXPECT_EQ(author.Transcript(),
            (std::vector<std::string>{
                "message error No Gate/Pass objects selected|Select 1 or more Gate/Pass object(s) first -> ok",
                "message error No Gate/Pass objects selected|Select 1 or more Gate/Pass object(s) first -> ok",
                "message error No Gate/Pass objects selected|Select 1 or more Gate/Pass object(s) first -> ok",
                "message error Illegal use of Gate/Pass name|Node name is <Box01>\\n\\rNode is not a Gate/Pass "
                "object -> ok"}));
  // Each refusal came before the base's speed was stored.
  EXPECT_EQ(baseSpeed, 1);
  EXPECT_EQ(CurrentCursor(), nullptr);
}

}  // namespace

}  // namespace skelvane
