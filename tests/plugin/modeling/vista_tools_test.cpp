// Vista Points made from the first two selection entries, and the selection grown along the links in
// both directions, with its undo.
#include "plugin/modeling/vista_tools.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/plugin/modeling/modeling_scene_fixture.h"

namespace skelvane {

namespace {

using testing_support::ModelingSceneTest;

// A scene of five Gates, four of them numbered from 900 up and usable for a Vista Point. The tests
// select by name, because the order of the selection entries and the names held in the slots are
// what the commands work from.
class VistaToolsTest : public ModelingSceneTest {
 protected:
  void SetUp() override {
    ModelingSceneTest::SetUp();
    AddGate("Gate05", {0, 0, 0});
    AddGate("Gate900", {0, 100, 0});
    AddGate("Gate901", {100, 0, 0});
    AddGate("Gate905", {200, 0, 0});
    AddGate("Gate910", {300, 0, 0});
  }
  // The names are added one by one, so their order here is the order of the selection entries.
  // Pass clear = false to add to what is already selected.
  void Select(std::initializer_list<const char*> names, bool clear = true) {
    if (clear) host.ClearNodeSelection();
    for (const char* name : names) host.SelectNode(host.GetNodeByName(name), false);
  }
  // Keeps the selection's order, so a comparison also checks where newly added nodes were put.
  std::vector<std::string> Selected() {
    std::vector<std::string> names;
    for (int i = 0; i < host.GetSelNodeCount(); ++i) names.emplace_back(host.GetSelNode(i)->GetName());
    return names;
  }
  // As the modeling panel runs the two selection commands: inside one undo step.
  bool InOneStep(bool (*command)()) {
    // The hold is opened and accepted here, outside the command, so that whatever it selects is
    // taken back by one UndoLastStep. Accept runs whether the command returned true or false.
    theHold.Begin();
    const bool done = command();
    theHold.Accept("Select");
    return done;
  }
};

TEST_F(VistaToolsTest, TheFirstTwoSelectionEntriesGiveTheGates) {
  struct Case {
    std::vector<const char*> selected;
    std::pair<std::string, std::string> slots;  // after the first display
    const char* name;
  };
  // The lower number goes into the start slot whichever Gate was selected first, and entries after
  // the second are ignored. A single Gate fills both slots. The name with both numbers needs two
  // different Gates; with an empty slot, or the same Gate twice, the general name is used.
  const Case cases[] = {
      {{"Gate901", "Gate905"}, {"Gate901", "Gate905"}, "VP901to905"},
      {{"Gate905", "Gate901"}, {"Gate901", "Gate905"}, "VP901to905"},
      // Gate05 is no vista gate: the start slot stays empty.
      {{"Gate05", "Gate901"}, {"", "Gate901"}, "Vista Point01"},
      {{"Gate901", "Gate905", "Gate910"}, {"Gate901", "Gate905"}, "VP901to905"},
      {{"Gate901"}, {"Gate901", "Gate901"}, "Vista Point01"},
      {{}, {"", ""}, "Vista Point01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.selected.size()) + " selected, the first " +
                 (c.selected.empty() ? "none" : c.selected.front()));
    host.ClearNodeSelection();
    for (const char* name : c.selected) host.SelectNode(host.GetNodeByName(name), false);
    ASSERT_TRUE(CreateVistaPoint());
    ASSERT_EQ(host.GetSelNodeCount(), 1);
    SceneNode* node = host.GetSelNode(0);
    VistaPointObject* vista = VistaOf(node);
    ASSERT_NE(vista, nullptr);
    EXPECT_EQ(std::make_pair(std::string(vista->links.slots[0]), std::string(vista->links.slots[1])), c.slots);
    EXPECT_STREQ(node->GetName(), c.name);
    EXPECT_EQ(node->GetNodeTM(0), Matrix3());
    // Takes the new node out again, so that each case starts from the five Gates alone and its
    // expected name does not depend on the cases before.
    host.DeleteNode(node);
  }
  EXPECT_TRUE(author.Transcript().empty());
}

TEST_F(VistaToolsTest, TheNewVistaPointIsSelectedInOneUndoStepOrTheHostsRefusalIsReported) {
  Select({"Gate901", "Gate905"});
  host.Commands().ClearLog();
  ASSERT_TRUE(CreateVistaPoint());
  EXPECT_EQ(Selected(), std::vector<std::string>{"VP901to905"});
  EXPECT_EQ(host.Commands().Log(), std::vector<int>{19});
  // One undo must both take away the new selection and bring back the two Gates in their old
  // order.
  ASSERT_TRUE(host.UndoLastStep());
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Gate901", "Gate905"}));

  const int nodes = NodeCount();
  // The two failures are set one at a time, and the first is cleared before the second, because
  // the object is made before its node: with both set, the node's message would never be reached.
  // Both messages show the general name although two vista Gates are selected.
  host.ObjectCreationFailure().FailAfter(0);
  EXPECT_FALSE(CreateVistaPoint());
  host.ObjectCreationFailure().Clear();
  host.NodeCreationFailure().FailAfter(0);
  EXPECT_FALSE(CreateVistaPoint());
  host.NodeCreationFailure().Clear();
  EXPECT_EQ(NodeCount(), nodes);
  EXPECT_EQ(author.Transcript(),
            (std::vector<std::string>{"message error Can't create Rail or VP|<Vista Point01> -> ok",
                                      "message error Can't create Rail or VP node|<Vista Point01> -> ok"}));
}

TEST_F(VistaToolsTest, SelectedRailsAndVistaPointsAddTheNodesTheyNameAndOneUndoTakesItBack) {
  AddPass("Pass01", {30, 0, 0});
  AddPass("Pass02", {60, 0, 0});
  AddRail({"Gate901", "Gate905", "Pass01", "", "Pass02", "Pass99"}, "Rail901to905");
  // Stays unselected, so Gate05 and Gate910, which it names, must not turn up in the result.
  AddRail({"Gate05", "Gate910"}, "Rail005to910");
  AddVistaPoint("Gate900", "Gate901", "VP900to901");
  Select({"Pass01", "Rail901to905", "VP900to901"});
  const int depth = host.Undo().Depth();

  ASSERT_TRUE(InOneStep(SelectLinkedGatesPasses));
  // The missing Pass99 is passed over, and Pass01 and Gate901 are not added again.
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Pass01", "Rail901to905", "VP900to901", "Gate900", "Gate901",
                                                  "Gate905", "Pass02"}));
  // Counts selects of a node that was already selected. Gate901 is named by both the Rail and the
  // Vista Point, and Pass01 was selected from the start, so a missing check would show here.
  EXPECT_EQ(host.RepeatedSelectCount(), 0);
  // The command may not open a step of its own inside the caller's, or one undo would not be
  // enough.
  EXPECT_EQ(host.Undo().Depth(), depth + 1);
  ASSERT_TRUE(host.UndoLastStep());
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Pass01", "Rail901to905", "VP900to901"}));
  EXPECT_TRUE(author.Transcript().empty());
}

TEST_F(VistaToolsTest, RailsAndVistaPointsThatNameASelectedNodeAreAddedOnceEach) {
  AddRail({"Gate901", "Gate905"}, "Rail901to905");
  AddRail({"Gate900", "Gate901"}, "Rail900to901");
  AddRail({"Gate905", "Gate910"}, "Rail905to910");
  AddVistaPoint("Gate901", "Gate910", "VP901to910");
  // Both slots naming the selected Gate: one add, not two.
  AddRail({"Gate901", "Gate901"}, "RailTwice");
  AddVistaPoint("Gate901", "Gate901", "VPTwice");
  AddVistaPoint("Gate900", "Gate905", "VP900to905");
  // Of the seven links, Rail905to910 and VP900to905 do not name Gate901 and must stay out; the
  // other five are expected, whether they name it in the first slot, the second or both.
  Select({"Gate901"});

  ASSERT_TRUE(InOneStep(SelectLinkedRails));
  // In scene node list order: the newest node first.
  EXPECT_EQ(Selected(), (std::vector<std::string>{"Gate901", "VPTwice", "RailTwice", "VP901to910", "Rail900to901",
                                                  "Rail901to905"}));
  EXPECT_EQ(host.RepeatedSelectCount(), 0);
  ASSERT_TRUE(host.UndoLastStep());
  EXPECT_EQ(Selected(), std::vector<std::string>{"Gate901"});
}

TEST_F(VistaToolsTest, AnEmptySceneIsReportedAndAfterwardsWithoutRailsNothingChanges) {
  // Removes the Gates made by SetUp too, leaving no node at all.
  host.Reset();
  EXPECT_FALSE(SelectLinkedGatesPasses());
  EXPECT_FALSE(SelectLinkedRails());
  // Without the host's interface the command gives the same message as for an empty scene, which
  // makes the third of the three equal lines.
  host::SetInterfaceAvailable(false);
  EXPECT_FALSE(SelectLinkedRails());
  host::SetInterfaceAvailable(true);
  EXPECT_EQ(author.Transcript(),
            std::vector<std::string>(3, "message error No Rail nodes found|Create some first -> ok"));
  EXPECT_EQ(CurrentCursor(), nullptr);

  AddGate("Gate01", {0, 0, 0});
  Select({"Gate01"});
  // One Gate and no Rail: both commands now return true, and the transcript stays at its three
  // lines.
  EXPECT_TRUE(SelectLinkedGatesPasses());
  EXPECT_TRUE(SelectLinkedRails());
  EXPECT_EQ(Selected(), std::vector<std::string>{"Gate01"});
  EXPECT_EQ(author.Transcript().size(), 3u);
}

}  // namespace

}  // namespace skelvane
