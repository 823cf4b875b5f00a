// The rollups of the four classes as the author operates them: values shown and written through the
// parameter maps, the keyboard entry, the Rail's and Vista Point's name fields and buttons.
#include <gtest/gtest.h>

#include <functional>

#include "host/core/scene_file.h"
#include "host/ui/rollup_pages.h"
#include "host/ui/window_registry.h"
#include "plugin/objects/rail_rollup.h"
#include "plugin/objects/vista_point_rollup.h"
#include "tests/support/object_classes.h"

namespace skelvane {

namespace {

class ObjectRollupsTest : public testing_support::ObjectClassesTest {
 protected:
  static std::string Text(int control) {
    WindowHandle page = host::RollupPageWithControl(control);
    char text[256] = {};
    GetDlgItemText(page, control, text, sizeof text);
    return text;
  }
  static std::string Title(int control) {
    char text[256] = {};
    GetWindowText(host::RollupPageWithControl(control), text, sizeof text);
    return text;
  }
  static bool Checked(int control) { return IsDlgButtonChecked(host::RollupPageWithControl(control), control) != 0; }
  static bool Set(int control, const std::string& text) {
    return host::Panels().Operate(host::SetTextAction(control, text));
  }
  static bool Press(int control) { return host::Panels().Operate(host::PressAction(control)); }
  static float Float(SceneNode* node, int index) {
    float v = -1;
    node->GetObjectRef()->GetParamBlock()->GetValue(index, 0, v);
    return v;
  }
  static int Int(SceneNode* node, int index) {
    int v = -1;
    node->GetObjectRef()->GetParamBlock()->GetValue(index, 0, v);
    return v;
  }
};

TEST_F(ObjectRollupsTest, TheGateParameterRollupShowsAndWritesTheBlockWithinItsRanges) {
  SceneNode* gate = AddGate("Gate01", {0, 0, 0});
  ASSERT_TRUE(host::Panels().Modify(gate));
  EXPECT_EQ(Title(1022), "Gate Parameters");
  EXPECT_EQ(Text(1022), "100");
  EXPECT_EQ(Text(1035), "10");
  EXPECT_EQ(host::RollupPageWithControl(1009), nullptr);  // no keyboard entry in the modify panel
  EXPECT_TRUE(Set(1022, "250"));
  EXPECT_EQ(Float(gate, kGatePassSpeed), 250.0f);
  EXPECT_TRUE(Set(1026 - 1, "500"));  // forced pitch at most 180
  EXPECT_EQ(Float(gate, kGatePassForcedPitch), 180.0f);
  EXPECT_EQ(Text(1025), "180");
  EXPECT_TRUE(Set(1022, "-3"));  // speed at least 1e-8
  EXPECT_EQ(Float(gate, kGatePassSpeed), 1e-8f);

  // The next Gate of the class is shown in the same page.
  SceneNode* other = AddGate("Gate02", {0, 0, 0});
  WindowHandle page = host::RollupPageWithControl(1022);
  ASSERT_TRUE(host::Panels().Modify(other));
  EXPECT_EQ(host::RollupPageWithControl(1022), page);
  EXPECT_EQ(host::OpenRollupPages().size(), 1u);
  EXPECT_EQ(Text(1022), "100");  // its own values: it was made before the edits
  EXPECT_EQ(Text(1025), "0");
  ASSERT_TRUE(host::Panels().Modify(AddPass("Pass1", {})));
  EXPECT_EQ(Title(1022), "Pass Parameters");
  EXPECT_EQ(host::OpenRollupPages().size(), 1u);
}

TEST_F(ObjectRollupsTest, TheKeyboardRollupCreatesAtItsPositionWithItsLength) {
  ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, PASS_CLASS_ID));
  EXPECT_EQ(Title(1000), "Pass Keyboard Entry");
  EXPECT_EQ(Text(1009), "10");
  EXPECT_TRUE(Set(1000, "5"));
  EXPECT_TRUE(Set(1003, "-6.5"));
  EXPECT_TRUE(Set(1006, "7"));
  EXPECT_TRUE(Set(1009, "25"));
  EXPECT_TRUE(Press(1020));
  SceneNode* node = host::Panels().LastCreated();
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName(), "Pass01");
  EXPECT_EQ(node->GetNodeTM(0).GetTrans(), Point3(5, -6.5f, 7));
  EXPECT_EQ(Float(node, kGatePassDisplaySize), 25.0f);
  EXPECT_EQ(kGateClassInfo.state->keyboardPosition, Point3());  // the Gate class keeps its own
  EXPECT_EQ(Text(1003), "-6.5");                                // kept for the next one
  host::Panels().CloseAll();
  EXPECT_TRUE(host::OpenRollupPages().empty());
}

TEST_F(ObjectRollupsTest, TheRailRollupShowsNamesAsTheyResolve) {
  AddGate("Gate03", {0, 0, 0});
  AddGate("Gate07", {100, 0, 0});
  AddPass("PassA", {50, 10, 0});
  AddGate("PassG", {50, 10, 0});  // a Pass name on a Gate object
  SceneNode* node = AddRail({"Gate07", "Gate03", "PassA", "PassX", "PassG"});
  ASSERT_TRUE(host::Panels().Modify(node));  // opening it refreshes the Rail
  EXPECT_EQ(Title(1000), "Rail Parameters");
  EXPECT_EQ(Text(1000), "Gate03");
  EXPECT_EQ(Text(1007), "Gate07");
  EXPECT_EQ(Text(1026), "PassA");
  EXPECT_EQ(Text(1027), "< PassX >");
  EXPECT_EQ(Text(1028), "PassG");  // shown as it stands: a Gate or Pass object under a Pass name
  EXPECT_EQ(Text(1029), "<  >");
  EXPECT_STREQ(node->GetName(), "Rail003to007");
  EXPECT_TRUE(Checked(1022));  // segmentation Angle
  EXPECT_TRUE(Checked(1001));
  EXPECT_FALSE(Checked(1008));

  EXPECT_TRUE(host::Panels().Operate(host::CheckAction(1020, true)));
  EXPECT_EQ(Int(node, kRailSegmentationType), 0);
  EXPECT_FALSE(Checked(1022));
  EXPECT_TRUE(Set(1017, "40"));
  EXPECT_EQ(Int(node, kRailSides), 16);
  EXPECT_FALSE(RailOf(node)->state.valid);
  EXPECT_TRUE(Press(kRailRefreshButton));
  EXPECT_TRUE(RailOf(node)->state.valid);
  EXPECT_TRUE(host::Panels().Operate(host::CheckAction(1036, false)));
  EXPECT_EQ(Int(node, kRailForwardCamera), 0);
}

TEST_F(ObjectRollupsTest, RailPickButtonsPickThroughTheOperator) {
  AddGate("Gate03", {0, 0, 0});
  AddGate("Gate07", {100, 0, 0});
  AddPass("PassA", {50, 10, 0});
  SceneNode* node = AddRail({"Gate03", ""});
  ASSERT_TRUE(host::Panels().Modify(node));
  person.QueuePick({false, "Gate07"});
  EXPECT_TRUE(Press(1063));
  EXPECT_EQ(Text(1007), "Gate07");
  EXPECT_TRUE(RailOf(node)->state.valid);
  EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);

  host::SetModifierKeys(false, true);
  person.QueueByName("PassA");
  EXPECT_TRUE(Press(1064));
  EXPECT_EQ(Text(1026), "PassA");
  EXPECT_EQ(person.byName.back().title, "Select Pass #1");

  host::SetModifierKeys(true, false);
  EXPECT_TRUE(Press(1064));
  EXPECT_EQ(Text(1026), "<  >");

  // Moving to another Rail shows its names in the same page.
  SceneNode* other = AddRail({"Gate07", "Gate99"}, "Rail02");
  ASSERT_TRUE(host::Panels().Modify(other));
  EXPECT_EQ(host::OpenRollupPages().size(), 1u);
  EXPECT_EQ(Text(1000), "Gate07");
  EXPECT_EQ(Text(1007), "< Gate99 >");
}

TEST_F(ObjectRollupsTest, TheVistaPointRollupShowsNamesAndFrames) {
  AddGate("Gate05", {0, 0, 0});
  AddGate("Gate901", {0, 10, 0});
  SceneNode* node = AddVistaPoint("Gate05", "Gate901");
  ASSERT_TRUE(host::Panels().Modify(node));
  EXPECT_EQ(Title(1098), "Vista Point Parameters");
  EXPECT_EQ(Text(1098), "< Gate05 >");
  EXPECT_EQ(Text(1100), "Gate901");
  EXPECT_EQ(Text(1105), "32");
  EXPECT_TRUE(Checked(1096));
  EXPECT_TRUE(Set(1105, "200"));
  EXPECT_EQ(Int(node, kVistaFrames), 120);
  EXPECT_TRUE(Press(kVistaAboutButton));
  EXPECT_EQ(person.Transcript(), (std::vector<std::string>{"dialog 109 About Skelvane", "dialog 109 -> ok"}));
}

TEST_F(ObjectRollupsTest, TheAboutBoxShowsTheVersionLine) {
  ASSERT_TRUE(host::Panels().Modify(AddGate("Gate01", {})));
  EXPECT_TRUE(Press(1091));
  EXPECT_EQ(person.shownTexts[109][1235], "Version SV.MR.1.0 of June 27 1997");
  EXPECT_EQ(person.Transcript().back(), "dialog 109 -> ok");
}

}  // namespace

// Whatever empties the scene closes the panels first, while the objects they edit are still alive:
// nothing is left pointing at freed objects (the sanitizer build catches what would be).
TEST_F(ObjectRollupsTest, EmptyingTheSceneClosesThePanelsFirst) {
  std::vector<uint8_t> empty;
  {
    host::Host other;
    host::ScopedHost scoped(&other);
    std::string error;
    ASSERT_TRUE(host::SaveSceneBytes(other, &empty, &error)) << error;
  }
  struct Case {
    const char* how;
    std::function<void(host::Host&)> empty;
  };
  const std::vector<Case> cases = {
      {"reset", [](host::Host& h) { h.Reset(); }},
      {"load", [&](host::Host& h) { ASSERT_TRUE(host::LoadSceneBytes(h, empty.data(), empty.size()).ok); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    AddGate("Gate03", {0, 0, 0});
    AddGate("Gate07", {100, 0, 0});
    SceneNode* rail = AddRail({"Gate07", "Gate03"});
    ASSERT_TRUE(host::Panels().Modify(rail));
    host::Panels().SetPickMode(&theRailClass.pickMode);
    theRailClass.pickMode.owner = RailOf(rail);
    host::ActiveViewport().SetClosestHit(rail);
    c.empty(host);
    EXPECT_EQ(host::Panels().ModifiedObject(), nullptr);
    EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);
    EXPECT_EQ(theRailClass.rollup, nullptr);
    EXPECT_EQ(theRailClass.editing, nullptr);
    EXPECT_TRUE(host::OpenRollupPages().empty());
    EXPECT_EQ(host::ActiveViewport().GetClosestHit(), nullptr);

    // The create panel's pending object goes the same way, and the next reset finds the panels again.
    ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, GATE_CLASS_ID));
    c.empty(host);
    EXPECT_EQ(host::Panels().PendingObject(), nullptr);
    EXPECT_EQ(kGateClassInfo.state->parameterRollup, nullptr);
    EXPECT_EQ(kGateClassInfo.state->keyboardRollup, nullptr);
    EXPECT_TRUE(host::OpenRollupPages().empty());
  }

  // A host that goes away takes the panels holding its objects with it.
  {
    host::Host going;
    host::ScopedHost scoped(&going);
    going.Classes().Register(VistaPointClassDesc());
    SceneNode* vista = going.CreateObjectNode(new VistaPointObject());
    vista->SetName("Vista Point01");
    ASSERT_TRUE(host::Panels().Modify(vista));
    ASSERT_NE(theVistaPointClass.rollup, nullptr);
  }
  EXPECT_EQ(host::Panels().ModifiedObject(), nullptr);
  EXPECT_EQ(theVistaPointClass.rollup, nullptr);
  EXPECT_TRUE(host::OpenRollupPages().empty());
}

}  // namespace skelvane
