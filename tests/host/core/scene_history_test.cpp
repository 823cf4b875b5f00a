// Undo and redo as whole scenes: random actions of every kind, undone and redone in any order, always
// give back the scene that stood at that step; the budget drops the oldest steps only.
#include "host/core/scene_history.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/core/scene_dump.h"
#include "tests/support/object_classes.h"

using namespace skelvane;

namespace {

class SceneHistoryTest : public testing_support::ObjectClassesTest {
 protected:
  std::vector<SceneNode*> Nodes() {
    std::vector<SceneNode*> nodes;
    SceneNode* root = host.GetRootNode();
    for (int i = 0; i < root->NumberOfChildren(); ++i) nodes.push_back(root->GetChildNode(i));
    return nodes;
  }
  std::vector<SceneNode*> NodesOf(Class_ID id) {
    std::vector<SceneNode*> found;
    for (SceneNode* node : Nodes())
      if (node->GetObjectRef() && node->GetObjectRef()->ClassID() == id) found.push_back(node);
    return found;
  }

  // One author action picked at random; every kind the editor offers changes the scene file.
  void RandomAction(std::mt19937& random) {
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    auto coordinate = [&] { return static_cast<float>(below(2000)) - 1000; };
    std::vector<SceneNode*> nodes = Nodes();
    SceneNode* some = nodes.empty() ? nullptr : nodes[below(static_cast<int>(nodes.size()))];
    const std::string number = std::to_string(++made_);
    switch (below(9)) {
      case 0:
        AddGate(("Gate" + std::to_string(made_ % 900)).c_str(), {coordinate(), coordinate(), 0},
                static_cast<float>(below(360)));
        break;
      case 1:
        AddPass(("Pass" + number).c_str(), {coordinate(), coordinate(), coordinate() / 10});
        break;
      case 2: {
        std::vector<SceneNode*> gates = NodesOf(GATE_CLASS_ID);
        if (gates.size() < 2) break;
        AddRail({gates[below(static_cast<int>(gates.size()))]->GetName(),
                 gates[below(static_cast<int>(gates.size()))]->GetName()});
        break;
      }
      case 3:
        if (!some) break;
        // With animate mode on the move is a key at a frame of its own.
        host.SetAnimateMode(below(2) == 0);
        some->SetNodeTM(below(4) * GetTicksPerFrame(), FrameFromAngles({coordinate(), coordinate(), 0}, 0, 0, 0));
        host.SetAnimateMode(false);
        break;
      case 4:
        if (some) host.DeleteNode(some);
        break;
      case 5:
        if (some) some->SetName(("Renamed" + number).c_str());
        break;
      case 6:
        if (some) some->SetWireColor(RGBColor(below(256), below(256), below(256)));
        break;
      case 7:
        if (some && some->GetObjectRef() && some->GetObjectRef()->GetParamBlock()) {
          IParamBlock* block = some->GetObjectRef()->GetParamBlock();
          if (block->GetParameterType(0) == ParamType::Float) block->SetValue(0, 0, static_cast<float>(below(500)));
        }
        break;
      case 8:
        if (some) host.SelectNode(some, below(2) == 0);
        break;
    }
  }

  int made_ = 0;
};

TEST_F(SceneHistoryTest, TwoHundredRandomActionsUndoneAndRedoneInAnyOrderGiveBackEachScene) {
  std::mt19937 random(20270103);
  AddGate("Gate001", {0, 0, 0});
  AddGate("Gate002", {300, 0, 0});
  host::SceneHistory history;
  std::string error;
  ASSERT_TRUE(history.Start(host, 0, &error)) << error;
  // What each step of the history holds, as the history should give it back.
  std::vector<std::string> expected = {host::DumpScene(host)};
  size_t standing = 0;
  for (int action = 1; action <= 200; ++action) {
    const unsigned roll = random() % 10;
    size_t mark = 0;
    if (roll == 0 && standing > 0) {
      ASSERT_TRUE(history.Undo(host, &mark, &error)) << error;
      --standing;
    } else if (roll == 1 && standing + 1 < expected.size()) {
      ASSERT_TRUE(history.Redo(host, &mark, &error)) << error;
      ++standing;
    } else {
      RandomAction(random);
      ASSERT_TRUE(history.Record(host, static_cast<size_t>(action), &error)) << error;
      const std::string now = host::DumpScene(host);
      if (now != expected[standing]) {
        expected.resize(standing + 1);
        expected.push_back(now);
        ++standing;
      }
      continue;
    }
    ASSERT_EQ(host::DumpScene(host), expected[standing]) << "after action " << action;
  }
  EXPECT_EQ(history.UndoSteps(), standing);
  const std::string last = host::DumpScene(host);
  size_t mark = 1;
  while (history.CanUndo()) ASSERT_TRUE(history.Undo(host, &mark, &error)) << error;
  EXPECT_EQ(host::DumpScene(host), expected.front());
  EXPECT_EQ(mark, 0u);
  EXPECT_FALSE(history.Undo(host, &mark, &error));
  EXPECT_EQ(error, "there is nothing to undo");
  // Nothing was lost on the way down: redone to the top, the same last scene stands.
  while (history.CanRedo()) ASSERT_TRUE(history.Redo(host, &mark, &error)) << error;
  if (standing + 1 == expected.size()) {
    EXPECT_EQ(host::DumpScene(host), last);
  }
  EXPECT_EQ(host::DumpScene(host), expected.back());
}

TEST_F(SceneHistoryTest, AnActionThatChangesNothingIsNoStepAndANewActionDropsTheRedoSteps) {
  host::SceneHistory history;
  std::string error;
  ASSERT_TRUE(history.Start(host, 0, &error));
  AddGate("Gate001", {0, 0, 0});
  ASSERT_TRUE(history.Record(host, 1, &error));
  ASSERT_TRUE(history.Record(host, 2, &error));  // nothing changed: the standing step takes the mark
  EXPECT_EQ(history.UndoSteps(), 1u);
  size_t mark = 0;
  ASSERT_TRUE(history.Undo(host, &mark, &error));
  EXPECT_EQ(mark, 0u);
  ASSERT_TRUE(history.Redo(host, &mark, &error));
  EXPECT_EQ(mark, 2u);
  ASSERT_TRUE(history.Undo(host, &mark, &error));
  AddPass("Pass001", {5, 5, 0});
  ASSERT_TRUE(history.Record(host, 3, &error));
  EXPECT_FALSE(history.CanRedo());
  EXPECT_EQ(host.GetNodeByName("Gate001"), nullptr);
}

TEST_F(SceneHistoryTest, StepsKeepOnlyWhatTheyChangedAndStillGiveBackEachSceneWhole) {
  for (int i = 0; i < 1000; ++i) AddGate(("Gate" + std::to_string(100 + i)).c_str(), {float(i) * 10, 0, 0});
  host::SceneHistory history;
  std::string error;
  ASSERT_TRUE(history.Start(host, 0, &error));
  const size_t scene = history.Bytes();
  std::vector<std::string> expected = {host::DumpScene(host)};
  SceneNode* moved = host.GetNodeByName("Gate250");
  for (int step = 1; step <= 50; ++step) {
    moved->SetNodeTM(0, FrameFromAngles({float(step), 5, 0}, 0, 0, 0));
    ASSERT_TRUE(history.Record(host, static_cast<size_t>(step), &error));
    expected.push_back(host::DumpScene(host));
  }
  // Fifty scenes in the room of three.
  EXPECT_LT(history.Bytes(), 3 * scene) << scene;
  for (int step = 49; step >= 0; --step) {
    ASSERT_TRUE(history.Undo(host, nullptr, &error));
    ASSERT_EQ(host::DumpScene(host), expected[static_cast<size_t>(step)]) << step;
    moved = host.GetNodeByName("Gate250");
  }
  // What the dropped redo steps alone kept is let go.
  AddGate("Gate999", {0, 50, 0});
  ASSERT_TRUE(history.Record(host, 51, &error));
  EXPECT_LT(history.Bytes(), scene + scene / 10);
}

TEST_F(SceneHistoryTest, PastTheBudgetTheOldestStepsGoAndTheStandingSceneStays) {
  // Room for a few scenes of a dozen Gates.
  host::SceneHistory history(4000);
  std::string error;
  ASSERT_TRUE(history.Start(host, 0, &error));
  for (int i = 0; i < 12; ++i) {
    AddGate(("Gate" + std::to_string(100 + i)).c_str(), {float(i) * 10, 0, 0});
    ASSERT_TRUE(history.Record(host, static_cast<size_t>(i + 1), &error));
    EXPECT_LE(history.Bytes(), history.Budget());
  }
  const size_t kept = history.UndoSteps();
  EXPECT_LT(kept, 11u);
  EXPECT_GT(kept, 0u);
  size_t mark = 0;
  while (history.CanUndo()) ASSERT_TRUE(history.Undo(host, &mark, &error));
  // The oldest kept is a later scene than the start, with its own mark.
  EXPECT_EQ(mark, 12 - kept);
  EXPECT_NE(host.GetNodeByName(("Gate" + std::to_string(100 + 12 - kept - 1)).c_str()), nullptr);
  EXPECT_EQ(host.GetNodeByName(("Gate" + std::to_string(100 + 12 - kept)).c_str()), nullptr);

  // A budget smaller than one scene still keeps the one standing.
  host::SceneHistory tiny(1);
  ASSERT_TRUE(tiny.Start(host, 0, &error));
  AddGate("Gate200", {0, 0, 0});
  ASSERT_TRUE(tiny.Record(host, 1, &error));
  EXPECT_FALSE(tiny.CanUndo());
  EXPECT_NE(host.GetNodeByName("Gate200"), nullptr);
}

}  // namespace
