// The scene check: classification and its messages with the node they are about, the camera names,
// duplicates by the pairwise rule, Check All's log and selection, and the rail refresh.
#include "plugin/production/scene_check.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "plugin/scene/scene_node_list.h"
#include "tests/plugin/production/production_fixture.h"

namespace skelvane {

namespace {

// Adds two helpers to the shared production fixture: one builds a Rail that is already computed,
// the other works out the expected duplicate independently of the checker.
class SceneCheckTest : public testing_support::ProductionTest {
 protected:
  // Gate01 and Gate02 joined by a valid Rail001to002.
  SceneNode* AddValidRail() {
    AddGate("Gate01", {0, 0, 0});
    AddGate("Gate02", {100, 0, 0});
    SceneNode* rail = AddRail({"Gate01", "Gate02"});
    // The Rail is computed and takes its name from its gates during this redraw. Without it the
    // Rail would be neither valid nor named Rail001to002, and scenes built on it would fail the
    // check for that reason.
    Redraw();
    EXPECT_STREQ(rail->GetName(), "Rail001to002");
    return rail;
  }
  // The node the pairwise rule reports among the Passes: the first i with a later equal name, then the
  // first such j.
  SceneNode* PairwiseDuplicatePass() {
    // Walks the same host list as the check, because which twin counts as the later one depends on
    // list order and not on creation order.
    SceneNodeList list(&host);
    std::vector<SceneNode*> passes;
    for (int i = 0; i < list.Count(); ++i)
      if (HoldsObject(list.Item(i), PASS_CLASS_ID)) passes.push_back(list.Item(i));
    // For names A, B, B, A the outer loop is still at index 0 when it meets index 3, so the last A
    // is returned although the two Bs stand closer together.
    for (size_t i = 0; i < passes.size(); ++i)
      for (size_t j = i + 1; j < passes.size(); ++j)
        if (std::string(passes[i]->GetName()) == passes[j]->GetName()) return passes[j];
    return nullptr;
  }
};

TEST_F(SceneCheckTest, EachFailureShowsItsMessageAndGivesItsNode) {
  struct Case {
    const char* what;
    // Builds the scene and gives the node expected back (null when none).
    std::function<SceneNode*()> build;
    // The text as LastMessage gives it: caption, bar, body, with line breaks spelled out as
    // backslash sequences instead of real control characters.
    const char* message;
  };
  const Case cases[] = {
      {"empty scene", []() -> SceneNode* { return nullptr; }, "No Gate/Pass nodes found|Create some first"},
      {"three digits below 100",
       [this]() {
         // Numbers below 100 take exactly two digits, so a Gate 7 must be called Gate07 and the
         // padded form is refused.
         return AddGate("Gate007", {0, 0, 0});
       },
       "Invalid name for Gate object|<Gate007>"},
      {"Pass on a Gate name",
       [this]() {
         return AddPass("Gate05", {0, 0, 0});
       },
       "Invalid name for Pass object|<Gate05>"},
      {"box on a Pass name",
       [this]() -> SceneNode* {
         // The box causes the failure, yet no node is handed back here, unlike the box on a Rail
         // name further down, which is returned.
         AddBox("Pass12");
         return nullptr;
       },
       "Illegal use of Gate/Pass name|Node name is <Pass12>\\n\\rNode is not a Gate/Pass object"},
      {"Rail not yet named after its gates",
       [this]() {
         // No redraw follows, so the Rail still carries the given name Rail01, which lacks the two
         // three-digit numbers.
         AddGate("Gate01", {0, 0, 0});
         AddGate("Gate02", {100, 0, 0});
         return AddRail({"Gate01", "Gate02"}, "Rail01");
       },
       "Illegal name|<Rail01>\\n\\r\\n\\rNot a Rail name"},
      {"box on a Rail name", [this]() { return AddBox("Rail001to002"); },
       "Illegal use of Rail name|Node name is <Rail001to002>\\n\\rNode is not a Rail object"},
      {"Rail without its gates",
       [this]() {
         // The name is well formed and no gate exists, so this failure can only come from
         // resolving the Rail's links.
         return AddRail({"Gate01", "Gate02"}, "Rail001to002");
       },
       "Rail is invalid|Rail node name: <Rail001to002>"},
      {"Vista Point on a first number below 900",
       [this]() { return AddVistaPoint("Gate901", "Gate902", "VP001to002"); },
       "Illegal name|<VP001to002>\\n\\r\\n\\rNot a Rail name"},
      {"box on a Vista Point name", [this]() { return AddBox("VP901to902"); },
       "Illegal use of Rail name|Node name is <VP901to902>\\n\\rNode is not a Rail object"},
      {"Vista Point without its gates", [this]() { return AddVistaPoint("Gate901", "Gate902", "VP901to902"); },
       "Rail is invalid|Rail node name: <VP901to902>"},
      {"rail camera between vista gates", [this]() { return AddCamera("CamR901to902"); },
       "Invalid name|Camera <CamR901to902>"},
      {"vista camera to a vista gate", [this]() { return AddCamera("CamV001to900"); },
       "Invalid name|Camera <CamV001to900>"},
      {"rail camera without its Rail", [this]() { return AddCamera("CamR003to001"); },
       "Rail or VP not found|For camera <CamR003to001>"},
      {"rail camera met before its Rail is recomputed",
       [this]() {
         // The camera gives the gates as 3 and 1 and still leads to Rail001to003: the message says
         // not valid, where a failed lookup would say not found. The Rail was never redrawn, so it
         // is not valid yet when the camera is met.
         AddGate("Gate01", {0, 0, 0});
         AddGate("Gate03", {100, 0, 0});
         AddRail({"Gate01", "Gate03"}, "Rail001to003");
         return AddCamera("CamR003to001");  // the newest node comes first in the list
       },
       "Rail or VP not valid|For camera <CamR003to001>"},
      {"rail camera on a box of the Rail's name",
       [this]() {
         // The box would also fail as an illegal use of a Rail name, but the newer camera is met
         // first and decides the message.
         AddBox("Rail001to003");
         return AddCamera("CamR001to003");
       },
       "Rail or VP not valid|For camera <CamR001to003>"},
      {"Passes but no Gate",
       [this]() -> SceneNode* {
         AddPass("PassA", {0, 0, 0});
         return nullptr;
       },
       "No Gate nodes found|Create some first"},
      {"two Gates of one name",
       [this]() {
         SceneNode* older = AddGate("Gate01", {0, 0, 0});
         AddGate("Gate01", {10, 0, 0});
         return older;  // later in list order
       },
       "Duplicate name|<Gate01>"},
      {"two rail cameras of one name",
       [this]() {
         // The cameras are met before the Rail, so it must be valid already. Otherwise the first
         // camera would fail its lookup and the equal names would not be reached.
         AddValidRail();
         SceneNode* older = AddCamera("CamR002to001");
         AddCamera("CamR002to001");
         return older;
       },
       "Duplicate name|<CamR002to001>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Nodes left from the preceding case could fail the check earlier and change both the message
    // and the node.
    host.Reset();
    SceneNode* expected = c.build();
    // Counted after the build, so that only messages shown by the check itself are measured.
    const size_t shown = Messages().size();
    // This value is neither null nor a node. If the check left the output untouched, the
    // comparison would fail even in the cases that expect null.
    SceneNode* offending = reinterpret_cast<SceneNode*>(1);
    EXPECT_FALSE(CheckScene(true, nullptr, nullptr, nullptr, nullptr, nullptr, &offending));
    EXPECT_EQ(offending, expected);
    ASSERT_EQ(Messages().size(), shown + 1);
    EXPECT_EQ(LastMessage(), c.message);
    // LastMessage leaves out the kind of box, so the raw transcript entry is searched for it.
    EXPECT_NE(person.Transcript().back().find("message error "), std::string::npos);
    // The check gives up at the first failure, and no status entry may stay behind on that early
    // way out.
    EXPECT_EQ(host.Status().Depth(), 0);
  }
}

TEST_F(SceneCheckTest, APassingSceneCountsEveryKindAndIgnoresOtherNodes) {
  AddValidRail();
  // The six Gates are 01, 02, 100, 07, 901 and 902; a vista gate counts as a Gate too.
  AddGate("Gate100", {0, 50, 0});
  AddGate("Gate07", {0, 90, 0});
  AddPass("PassA", {50, 20, 0});
  AddGate("Gate901", {0, 0, 50});
  AddGate("Gate902", {50, 0, 50});
  AddVistaPoint("Gate901", "Gate902", "VP901to902");
  // This camera and CamR001to002 run along the same Rail in opposite directions. Their names
  // differ, so they are no duplicates and both count.
  AddCamera("CamR002to001");
  AddCamera("CamV001to002");  // vista cameras are not looked up
  AddCamera("CamR001to002");
  AddCamera("Camera01");   // no camera name: ignored
  AddBox("CamR005to006");  // no camera object: ignored
  AddBox("Box01");
  // Starting at -1 tells a count that was written as zero from one that was not written.
  int32_t gates = -1, passes = -1, rails = -1, vistaPoints = -1, cameras = -1;
  SceneNode* offending = nullptr;
  EXPECT_TRUE(CheckScene(true, &gates, &passes, &rails, &vistaPoints, &cameras, &offending));
  EXPECT_EQ(offending, nullptr);
  EXPECT_EQ(gates, 6);
  EXPECT_EQ(passes, 1);
  EXPECT_EQ(rails, 1);
  EXPECT_EQ(vistaPoints, 1);
  EXPECT_EQ(cameras, 3);
  EXPECT_TRUE(Messages().empty());

  // Check All shows the counts with the caller's buttons.
  EXPECT_TRUE(CheckAll(MB_OK));
  EXPECT_EQ(person.Transcript().back(),
            "message info Check All - operation log|Gates:    6\\n\\rPasses:  1\\n\\rRails:   1\\n\\rVPs:     "
            "1\\n\\rCameras: 3 -> ok");
  // On a passing scene the answer decides the result: Cancel makes it false, while OK and Retry
  // give true.
  person.QueueMessageAnswer(IDCANCEL);
  EXPECT_FALSE(CheckAll(MB_OKCANCEL));
  person.QueueMessageAnswer(IDRETRY);
  EXPECT_TRUE(CheckAll(MB_RETRYCANCEL));
}

TEST_F(SceneCheckTest, CountsAreGivenBeforeTheNoGateFailure) {
  AddPass("PassA", {0, 0, 0});
  AddPass("PassB", {10, 0, 0});
  AddCamera("CamV001to002");
  int32_t gates = -1, passes = -1, cameras = -1;
  // Counts the caller does not want may be null, here those of Rails and Vista Points.
  EXPECT_FALSE(CheckScene(true, &gates, &passes, nullptr, nullptr, &cameras, nullptr));
  EXPECT_EQ(gates, 0);
  EXPECT_EQ(passes, 2);
  EXPECT_EQ(cameras, 1);
}

TEST_F(SceneCheckTest, RailsAreRecomputedOnlyWhenAsked) {
  SceneNode* rail = AddValidRail();
  // The rename breaks the Rail's link, but nothing is redrawn, so the Rail still holds its earlier
  // valid state. With false the check accepts that state; with true it resolves the links again
  // and finds no Gate02.
  host.GetNodeByName("Gate02")->SetName("Gate03");
  EXPECT_TRUE(CheckScene(false, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  SceneNode* offending = nullptr;
  EXPECT_FALSE(CheckScene(true, nullptr, nullptr, nullptr, nullptr, nullptr, &offending));
  EXPECT_EQ(offending, rail);
  EXPECT_EQ(LastMessage(), "Rail is invalid|Rail node name: <Rail001to002>");
}

TEST_F(SceneCheckTest, TheDuplicateReportedIsThatOfThePairwiseRule) {
  AddGate("Gate01", {0, 0, 0});
  // List order is the reverse of creation: PassA, PassB, PassB, PassA. The pairwise rule reports the
  // second PassA (the first node with a later twin), not the adjacent PassB pair.
  SceneNode* lastInList = AddPass("PassA", {0, 0, 0});
  AddPass("PassB", {0, 0, 0});
  AddPass("PassB", {0, 0, 0});
  AddPass("PassA", {0, 0, 0});
  SceneNode* offending = nullptr;
  EXPECT_FALSE(CheckScene(true, nullptr, nullptr, nullptr, nullptr, nullptr, &offending));
  EXPECT_EQ(offending, lastInList);
  EXPECT_EQ(LastMessage(), "Duplicate name|<PassA>");

  // Random scenes agree with the pairwise rule too.
  std::mt19937 random(7);
  for (int round = 0; round < 30; ++round) {
    host.Reset();
    // Without a Gate the check would fail even in a round whose Pass names are all distinct.
    AddGate("Gate01", {0, 0, 0});
    // Twelve Passes draw from fifteen names, so a repeat is almost certain. A round without one is
    // handled as well, since the expected node is then null and the check must succeed.
    std::uniform_int_distribution<int> pick(0, 14);
    for (int i = 0; i < 12; ++i) AddPass(("Pass" + std::to_string(pick(random))).c_str(), {0, 0, 0});
    SceneNode* expected = PairwiseDuplicatePass();
    EXPECT_EQ(CheckScene(true, nullptr, nullptr, nullptr, nullptr, nullptr, &offending), expected == nullptr);
    EXPECT_EQ(offending, expected) << "round " << round;
  }
}

TEST_F(SceneCheckTest, CheckAllSelectsTheOffendingNodeInOneUndoStep) {
  SceneNode* older = AddGate("Gate01", {0, 0, 0});
  SceneNode* newer = AddGate("Gate01", {10, 0, 0});
  // The newer twin is selected first, so that both the move to the older one and the return after
  // undo can be seen.
  host.SelectNode(newer);
  const int redraws = host.RedrawCount();
  EXPECT_FALSE(CheckAll(MB_OK));
  ASSERT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_EQ(host.GetSelNode(0), older);
  EXPECT_GT(host.RedrawCount(), redraws);
  // A single undo must bring back the former selection. If clearing and selecting were separate
  // steps, it would stop at an empty selection.
  EXPECT_TRUE(host.UndoLastStep());
  ASSERT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_EQ(host.GetSelNode(0), newer);

  // A failure without a node selects nothing.
  host.Reset();
  AddGate("Gate01", {0, 0, 0});
  SceneNode* box = AddBox("Pass12");
  host.SelectNode(box);
  EXPECT_FALSE(CheckAll(MB_OK));
  ASSERT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_EQ(host.GetSelNode(0), box);
}

// A name needs CamR or CamV in this case, three digits, a lowercase "to" and three more digits,
// with nothing after them. The numbers come back as written, so CamR003to001 gives 3 and then 1,
// and ordering them is left to the caller.
TEST_F(SceneCheckTest, ParseCameraNameGivesKindAndNumbers) {
  struct Case {
    const char* name;
    bool parses;
    CameraNameKind kind;
    int32_t first, second;
  };
  const Case cases[] = {
      {"CamR003to001", true, CameraNameKind::Rail, 3, 1},
      {"CamV905to001", true, CameraNameKind::Vista, 905, 1},
      {"CamR03to001", false, {}, 0, 0},
      {"CamR003to0011", false, {}, 0, 0},
      {"CamX003to001", false, {}, 0, 0},
      {"camR003to001", false, {}, 0, 0},
      {"CamR003To001", false, {}, 0, 0},
      {"CamR0a3to001", false, {}, 0, 0},
      {"Camera01", false, {}, 0, 0},
      {"", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    CameraNameKind kind{};
    int32_t first = -1, second = -1;
    EXPECT_EQ(ParseCameraName(c.name, &kind, &first, &second), c.parses) << c.name;
    // The numbers in the refused rows are fillers; nothing is expected of the outputs when a name
    // does not parse.
    if (!c.parses) continue;
    EXPECT_EQ(kind, c.kind) << c.name;
    EXPECT_EQ(first, c.first) << c.name;
    EXPECT_EQ(second, c.second) << c.name;
  }
}

TEST_F(SceneCheckTest, RefreshRailsRewritesAParameterOfTheChosenRailsAndVistaPoints) {
  SceneNode* rail = AddValidRail();
  AddGate("Gate901", {0, 0, 50});
  AddGate("Gate902", {50, 0, 50});
  SceneNode* vista = AddVistaPoint("Gate901", "Gate902");
  Redraw();
  ASSERT_TRUE(VistaOf(vista)->state.valid);
  // Each link loses one gate, but without a redraw both objects still say valid. The flag
  // therefore turns false only for those that the refresh makes compute again.
  host.GetNodeByName("Gate02")->SetName("Gate03");
  host.GetNodeByName("Gate902")->SetName("Gate903");

  // Nothing selected: nothing refreshed.
  EXPECT_FALSE(RefreshRails(false));
  EXPECT_EQ(LastMessage(), "No Rails or VPs found|Select some first");
  EXPECT_TRUE(RailOf(rail)->state.valid);

  host.SelectNode(rail);
  EXPECT_TRUE(RefreshRails(false));
  EXPECT_FALSE(RailOf(rail)->state.valid);
  EXPECT_TRUE(VistaOf(vista)->state.valid);
  // With true the selection no longer matters, so the unselected Vista Point is reached too.
  EXPECT_TRUE(RefreshRails(true));
  EXPECT_FALSE(VistaOf(vista)->state.valid);
  // The one message is that of the first, empty attempt; successful refreshes show none.
  EXPECT_EQ(Messages().size(), 1u);

  host.Reset();
  // An empty scene gives the same message as an empty selection, even when all Rails are asked
  // for.
  EXPECT_FALSE(RefreshRails(true));
  EXPECT_EQ(LastMessage(), "No Rails or VPs found|Select some first");
}

}  // namespace

}  // namespace skelvane
