// Rails made from the selection (slots, name, selection and its undo, host failures) and the batch edit
// of selected Rails through the dialog "Rail parameters".
#include "plugin/modeling/rail_tools.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "host/core/box_object.h"
#include "tests/plugin/modeling/modeling_scene_fixture.h"

namespace skelvane {

namespace {

using testing_support::ModelingSceneTest;

// Checks how Rails are made from the selection and edited in batches, in a scene of three Gates,
// seven Passes and a box that the tests address by name. The creation tests select nodes, call
// CreateRail and reach the new Rail through the selection it leaves. The batch tests add two
// Rails, queue dialog actions on the author, call EditSelectedRails and compare parameters from
// before and after. Selecting and queueing must both come before the call that uses them.
class RailToolsTest : public ModelingSceneTest {
 protected:
  void SetUp() override {
    ModelingSceneTest::SetUp();
    AddGate("Gate01", {0, 0, 0});
    AddGate("Gate02", {200, 0, 0});
    AddGate("Gate03", {0, 200, 0});
    // Gives Pass01 to Pass07 at x = 20 to 140. The fixed "0" makes two-digit names only while i
    // stays below 10.
    for (int i = 1; i <= 7; ++i) AddPass(("Pass0" + std::to_string(i)).c_str(), {20.0f * i, 30, 0});
    SceneNode* box = host.CreateObjectNode(new host::BoxObject());
    box->SetName("Box01");
  }
  // The Rail CreateRail made: the node it left selected.
  RailObject* CreatedRail() {
    EXPECT_EQ(host.GetSelNodeCount(), 1);
    // A wrong count is recorded above without stopping the test, so this check keeps an empty
    // selection from being indexed. Callers assert that the result is not null.
    return host.GetSelNodeCount() == 1 ? RailOf(host.GetSelNode(0)) : nullptr;
  }
  // Copied into strings so that the comparison is by text. A case that lists fewer names expects
  // the remaining slots to be empty.
  std::array<std::string, kRailLinkSlots> Slots(RailObject* rail) {
    std::array<std::string, kRailLinkSlots> slots;
    for (int i = 0; i < kRailLinkSlots; ++i) slots[i] = rail->links.slots[i];
    return slots;
  }
};

TEST_F(RailToolsTest, TheSelectionInItsOrderFillsTheSlots) {
  struct Case {
    std::vector<const char*> selected;
    std::array<std::string, kRailLinkSlots> slots;  // as the Rail holds them after its first display
    const char* name;
  };
  // The first selected node goes to slot 0, the last one counted to slot 1, and those between fill
  // the slots from 2 on. Gate01, Pass01, Gate02 thus becomes Gate01, Gate02, Pass01. A valid Rail
  // is named after the numbers of its two Gates.
  const Case cases[] = {
      {{"Gate01", "Pass01", "Gate02"}, {"Gate01", "Gate02", "Pass01"}, "Rail001to002"},
      // A node that is no Pass keeps its Pass slot empty and the next one takes the next slot.
      {{"Gate01", "Box01", "Pass02", "Gate02"}, {"Gate01", "Gate02", "", "Pass02"}, "Rail001to002"},
      {{"Gate01", "Gate03", "Pass01", "Gate02"}, {"Gate01", "Gate02", "", "Pass01"}, "Rail001to002"},
      // The later gate first: the Rail swaps them when it resolves.
      {{"Gate02", "Pass01", "Gate01"}, {"Gate01", "Gate02", "Pass01"}, "Rail001to002"},
      // Only the first eight count: the eighth is the end gate.
      {{"Gate01", "Pass01", "Pass02", "Pass03", "Pass04", "Pass05", "Pass06", "Gate02", "Gate03", "Pass07"},
       {"Gate01", "Gate02", "Pass01", "Pass02", "Pass03", "Pass04", "Pass05", "Pass06"},
       "Rail001to002"},
      // One Gate goes into both slots: an invalid Rail that keeps its provisional name.
      {{"Gate01"}, {"Gate01", "Gate01"}, "Rail01"},
      // Gate slots take only Gates.
      {{"Pass01", "Gate02", "Pass02"}, {"", ""}, "Rail01"},
      {{}, {}, "Rail01"},
  };
  for (const Case& c : cases) {
    // The empty case is handled apart because front() must not be called on an empty vector.
    SCOPED_TRACE(c.selected.empty() ? "nothing"
                                    : c.selected.front() + std::string("... ") + std::to_string(c.selected.size()));
    // Cleared once and then extended node by node, so the selection has the order of the case.
    host.ClearNodeSelection();
    for (const char* name : c.selected) host.SelectNode(host.GetNodeByName(name), false);
    ASSERT_TRUE(CreateRail());
    RailObject* rail = CreatedRail();
    ASSERT_NE(rail, nullptr);
    EXPECT_EQ(Slots(rail), c.slots);
    EXPECT_STREQ(host.GetSelNode(0)->GetName(), c.name);
    EXPECT_EQ(host.GetSelNode(0)->GetNodeTM(0), Matrix3());
    // Frees the name for the next case: three cases expect Rail01, and a leftover Rail of that
    // name would turn it into Rail02.
    host.DeleteNode(host.GetSelNode(0));
  }
  // Even the invalid Rails are made without a message or a dialog.
  EXPECT_TRUE(author.Transcript().empty());
}

TEST_F(RailToolsTest, TheNewRailIsSelectedInOneUndoStepUnderAUniqueNameAndCommand19Runs) {
  // Occupies the first provisional name, so the new Rail has to move on to Rail02.
  SceneNode* oldRail = host.CreateObjectNode(new RailObject());
  oldRail->SetName("Rail01");
  host.SelectNode(host.GetNodeByName("Gate01"), false);
  // With a Pass selected last the end gate's slot stays empty. The Rail is then invalid and keeps
  // its provisional name, which this test looks at.
  host.SelectNode(host.GetNodeByName("Pass01"), false);
  const int depth = host.Undo().Depth();
  // Leaves only the commands that CreateRail itself runs in the log.
  host.Commands().ClearLog();

  ASSERT_TRUE(CreateRail());
  RailObject* rail = CreatedRail();
  ASSERT_NE(rail, nullptr);
  EXPECT_STREQ(host.GetSelNode(0)->GetName(), "Rail02");
  EXPECT_EQ(host.Commands().Log(), std::vector<int>{19});
  EXPECT_EQ(host.Undo().Depth(), depth + 1);
  EXPECT_EQ(host.Undo().NextName(), "Select");

  // Undoing that one step brings back the former selection in its old order.
  ASSERT_TRUE(host.UndoLastStep());
  ASSERT_EQ(host.GetSelNodeCount(), 2);
  EXPECT_STREQ(host.GetSelNode(0)->GetName(), "Gate01");
  EXPECT_STREQ(host.GetSelNode(1)->GetName(), "Pass01");
}

TEST_F(RailToolsTest, AnObjectOrNodeTheHostRefusesIsReportedAndNothingIsSelected) {
  host.SelectNode(host.GetNodeByName("Gate01"));
  const int nodes = NodeCount();

  host.ObjectCreationFailure().FailAfter(0);
  EXPECT_FALSE(CreateRail());
  // Cleared at once, so the next attempt gets past the object and fails at its node.
  host.ObjectCreationFailure().Clear();
  EXPECT_EQ(NodeCount(), nodes);

  // Here the object is made and only its node is refused, which has a message of its own.
  host.NodeCreationFailure().FailAfter(0);
  EXPECT_FALSE(CreateRail());
  host.NodeCreationFailure().Clear();
  EXPECT_EQ(NodeCount(), nodes);

  host::SetInterfaceAvailable(false);
  EXPECT_FALSE(CreateRail());
  host::SetInterfaceAvailable(true);
  EXPECT_EQ(NodeCount(), nodes);

  // One message for each attempt, in order. Without the interface the name is reported as <Rail>,
  // with no number.
  EXPECT_EQ(author.Transcript(), (std::vector<std::string>{"message error Can't create Rail or VP|<Rail01> -> ok",
                                                           "message error Can't create Rail or VP node|<Rail01> -> ok",
                                                           "message error Can't create Rail or VP|<Rail> -> ok"}));
  ASSERT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_STREQ(host.GetSelNode(0)->GetName(), "Gate01");
}

// Adds two Rails that share Gate01 as their start and gives the first one known parameter values.
class EditSelectedRailsTest : public RailToolsTest {
 protected:
  void SetUp() override {
    RailToolsTest::SetUp();
    first = AddRail({"Gate01", "Gate02"}, "Rail001to002");
    second = AddRail({"Gate01", "Gate03"}, "Rail001to003");
    IParamBlock* block = RailOf(first)->pblock;
    block->SetValue(kRailRadius, 0, 2.5f);
    block->SetValue(kRailSides, 0, 5);
    block->SetValue(kRailSegmentationType, 0, 1);
    block->SetValue(kRailSegmentationValue, 0, 4.0f);
    block->SetValue(kRailGravitationExcluded, 0, 1);
    block->SetValue(kRailForwardCamera, 0, 0);
    block->SetValue(kRailBackwardCamera, 0, 1);
    // Rails resolve their links when they are displayed, so both are settled before a test reads
    // them.
    Redraw();
  }
  void SelectBoth() {
    host.SelectNode(first, true);
    // A Gate between the Rails shows that other selected nodes are passed over: the caption still
    // counts 2.
    host.SelectNode(host.GetNodeByName("Gate01"), false);
    host.SelectNode(second, false);
  }
  // A queue without a press ends in OK, because the dialog is confirmed when the actions run out.
  // Cancelling needs a queued press of 1043.
  void Queue(std::vector<host::DialogAction> actions) {
    for (host::DialogAction& action : actions) author.QueueDialogAction(113, action);
  }
  // Every parameter of the Rail, floats and integers as doubles.
  static std::vector<double> Params(SceneNode* node) {
    // The parameter's type picks the matching GetValue overload. A double holds both floats and
    // ints exactly, so whole lists can be compared with ==.
    std::vector<double> values;
    IParamBlock* block = RailOf(node)->pblock;
    for (int i = 0; i < kRailParamCount; ++i) {
      if (block->GetParameterType(i) == ParamType::Float) {
        float value = 0;
        block->GetValue(i, 0, value);
        values.push_back(value);
      } else {
        int value = 0;
        block->GetValue(i, 0, value);
        values.push_back(value);
      }
    }
    return values;
  }

  SceneNode* first = nullptr;
  SceneNode* second = nullptr;
};

TEST_F(EditSelectedRailsTest, TheDialogShowsTheFirstRailWithEveryTagClearedAndTheCountAsCaption) {
  theRailBatchEdit.radiusTag = theRailBatchEdit.sidesTag = true;  // left from an earlier edit
  SelectBoth();
  Queue({host::PressAction(1043)});
  EXPECT_FALSE(EditSelectedRails());

  const std::map<int, host::ControlInfo>& shown = author.shown.at(113);
  EXPECT_EQ(shown.at(1064).text, "2 selected Rail(s)");
  EXPECT_EQ(shown.at(1054).text, "2.5");
  EXPECT_EQ(shown.at(1055).text, "5");
  EXPECT_EQ(shown.at(1050).text, "4");
  for (int tag : {1051, 1052, 1045, 1046, 1053, 1058, 1059}) EXPECT_FALSE(shown.at(tag).checked) << tag;
  // Segmentation type 1 checks the second of these three buttons; 1047 stands for type 0.
  EXPECT_FALSE(shown.at(1047).checked);
  EXPECT_TRUE(shown.at(1048).checked);
  EXPECT_FALSE(shown.at(1049).checked);
  EXPECT_TRUE(shown.at(1057).checked);
  EXPECT_FALSE(shown.at(1060).checked);
  EXPECT_TRUE(shown.at(1061).checked);

  host.SelectNode(second, true);
  // Nothing is queued, so the dialog is confirmed, and the result is still false because no tag is
  // set.
  EXPECT_FALSE(EditSelectedRails());
  // A single Rail is captioned by its name. The author refills the same map at each opening, so
  // the reference taken above now shows this second dialog too, and the checks through it have to
  // come before this call.
  EXPECT_EQ(author.shown.at(113).at(1064).text, "Rail: <Rail001to003>");
}

TEST_F(EditSelectedRailsTest, OnlyTaggedParametersAreWrittenToEverySelectedRail) {
  SelectBoth();
  const std::vector<double> before1 = Params(first), before2 = Params(second);
  // Only the sides have their tag ticked; the radius of 99 and the other segmentation type are
  // entered without one and must be ignored.
  Queue({host::CheckAction(1052, true), host::SetTextAction(1055, "8"), host::SetTextAction(1054, "99"),
         host::CheckAction(1049, true)});
  ASSERT_TRUE(EditSelectedRails());

  // Starting from the old lists makes the comparison cover the parameters that should not change
  // as well.
  std::vector<double> expected1 = before1, expected2 = before2;
  expected1[kRailSides] = expected2[kRailSides] = 8;
  EXPECT_EQ(Params(first), expected1);
  EXPECT_EQ(Params(second), expected2);
  EXPECT_STREQ(second->GetName(), "Rail001to003");  // redrawn: recomputed and still valid
  EXPECT_TRUE(RailOf(second)->state.valid);
}

TEST_F(EditSelectedRailsTest, EveryTagWritesItsValueAsTheDialogLeftIt) {
  SelectBoth();
  // Each tag comes with a value unlike the first Rail's: type 1 becomes 0, excluded 1 becomes 0,
  // and the two camera flags swap from 0 and 1 to 1 and 0.
  Queue({host::CheckAction(1051, true), host::SetTextAction(1054, "7.25cm"), host::CheckAction(1052, true),
         host::SetTextAction(1055, "12"), host::CheckAction(1045, true), host::CheckAction(1047, true),
         host::CheckAction(1046, true), host::SetTextAction(1050, "6"), host::CheckAction(1053, true),
         host::CheckAction(1057, false), host::CheckAction(1058, true), host::CheckAction(1060, true),
         host::CheckAction(1059, true), host::CheckAction(1061, false)});
  ASSERT_TRUE(EditSelectedRails());
  for (SceneNode* node : {first, second}) {
    const std::vector<double> params = Params(node);
    // The unit typed after the number is dropped: "7.25cm" gives 7.25.
    EXPECT_FLOAT_EQ(params[kRailRadius], 7.25f);
    EXPECT_EQ(params[kRailSides], 12);
    EXPECT_EQ(params[kRailSegmentationType], 0);
    EXPECT_EQ(params[kRailSegmentationValue], 6);
    EXPECT_EQ(params[kRailGravitationExcluded], 0);
    EXPECT_EQ(params[kRailForwardCamera], 1);
    EXPECT_EQ(params[kRailBackwardCamera], 0);
  }
}

TEST_F(EditSelectedRailsTest, NoTagACancelOrNoSelectedRailChangesNothing) {
  SelectBoth();
  const std::vector<double> before = Params(second);
  // A value without a tag: the dialog ends in OK, yet there is nothing to write and the result is
  // false.
  Queue({host::SetTextAction(1055, "8")});
  EXPECT_FALSE(EditSelectedRails());
  // The opposite case: the tag is set, but Cancel discards it.
  Queue({host::CheckAction(1052, true), host::SetTextAction(1055, "8"), host::PressAction(1043)});
  EXPECT_FALSE(EditSelectedRails());
  EXPECT_EQ(Params(second), before);

  host.SelectNode(host.GetNodeByName("Gate01"), true);
  EXPECT_FALSE(EditSelectedRails());
  // A missing interface is reported with the same message as a selection without Rails, and no
  // dialog opens in either case.
  host::SetInterfaceAvailable(false);
  EXPECT_FALSE(EditSelectedRails());
  host::SetInterfaceAvailable(true);
  EXPECT_EQ(author.Transcript(),
            (std::vector<std::string>{
                "dialog 113 Rail parameters", "dialog 113 -> ok", "dialog 113 Rail parameters", "dialog 113 -> cancel",
                "message error No Rail objects selected|Select 1 or more Rail object(s) first -> ok",
                "message error No Rail objects selected|Select 1 or more Rail object(s) first -> ok"}));
  // No cursor set during an edit may be left behind, whichever way the calls above returned.
  EXPECT_EQ(CurrentCursor(), nullptr);
}

}  // namespace

}  // namespace skelvane
