// Gates and Passes made and edited from the "Gate/Pass parameters" dialog: what the dialog shows and
// stores, creation and overwriting by name, and tagged fields written into a selection.
#include "plugin/modeling/gate_pass_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/core/box_object.h"
#include "host/sdk/interface.h"
#include "host/ui/transcript_format.h"
#include "plugin/common/text_format.h"
#include "tests/support/object_classes.h"

namespace skelvane {

namespace {

using testing_support::ObjectClassesTest;

// Scripts the Gate/Pass dialog with queued operator actions, runs the function under test, and
// compares the scene's nodes, the stored edit and the operator's transcript with what is expected.
// Actions must be queued before the call, because the dialog asks for them while it is open and
// ends at the queued press of OK or Cancel. The results are read back from the nodes through Param
// and Read. The working and scratch edits are globals that outlive a call, so SetUp resets them.
constexpr int kDialog = 111;
constexpr int kOk = 1002;
constexpr int kCancel = 1003;
constexpr int kNameEdit = 1030;
constexpr int kSpeedEdit = 1020, kSpeedTag = 1019, kByTag = 1031;
constexpr int kZEdit = 1011, kZTag = 1008;
constexpr int kXEdit = 1009;

// A node that holds no Gate is looked up as a Pass, so an index must mean the same in both
// parameter blocks. The node has to hold one of the two, since the lookup's result is
// dereferenced. The value stays -1 if GetValue writes nothing.
float Param(SceneNode* node, int index) {
  float value = -1;
  FindObjectOfClass(node, HoldsObject(node, GATE_CLASS_ID) ? GATE_CLASS_ID : PASS_CLASS_ID)
      ->GetParamBlock()
      ->GetValue(index, 0, value);
  return value;
}

// Tries the node as a Gate and only then as a Pass. If both reads fail, the test is marked failed
// but runs on with the snapshot as it stands.
GatePassSnapshot Read(SceneNode* node) {
  GatePassSnapshot s;
  EXPECT_TRUE(ReadGatePass(node, GatePassKind::Gate, &s) || ReadGatePass(node, GatePassKind::Pass, &s));
  return s;
}

class GatePassEditTest : public ObjectClassesTest {
 protected:
  void SetUp() override {
    ObjectClassesTest::SetUp();
    // Otherwise a y or a tag set by one test would be the starting point of the next one in the
    // same process.
    workingGatePassEdit = GatePassEdit();
    scratchGatePassEdit = GatePassEdit();
  }
  void Type(int control, const std::string& text) {
    person.QueueDialogAction(kDialog, host::SetTextAction(control, text));
  }
  void Tick(int control, bool on = true) { person.QueueDialogAction(kDialog, host::CheckAction(control, on)); }
  // Queued last in a script, since OK or Cancel closes the dialog.
  void Press(int control) { person.QueueDialogAction(kDialog, host::PressAction(control)); }
  // Searching backwards from position 0 can match only at the start of a line, so the transcript's
  // dialog lines are left out.
  std::vector<std::string> Messages() const {
    std::vector<std::string> lines;
    for (const std::string& line : person.Transcript())
      if (line.rfind("message ", 0) == 0) lines.push_back(line);
    return lines;
  }
  // The dialog's control texts and enabled states when it opened.
  struct Shown {
    // The maps are keyed by control id and read with at(), so an id the dialog lacks fails the
    // test instead of passing as an empty text.
    std::map<int, std::string> texts;
    std::map<int, bool> enabled;
    std::map<int, bool> checked;
  };
  // Takes its picture at the first request for an action, before any queued action is handed out,
  // so it shows the dialog as the code filled it. The flag is never reset: one watcher serves one
  // opening.
  class WatchingOperator : public testing_support::RecordingOperator {
   public:
    std::optional<host::DialogAction> NextDialogAction(const host::DialogView& dialog) override {
      if (!seen) {
        seen = true;
        for (const host::ControlInfo& control : host::ListControls(dialog.window)) {
          shown.texts[control.id] = control.text;
          WindowHandle item = GetDlgItem(dialog.window, control.id);
          shown.enabled[control.id] = IsWindowEnabled(item);
          shown.checked[control.id] = IsDlgButtonChecked(dialog.window, control.id) != 0;
        }
      }
      return RecordingOperator::NextDialogAction(dialog);
    }
    bool seen = false;
    Shown shown;
  };
};

TEST_F(GatePassEditTest, NewGatePassStartsFromTheSelectedGateRoundedWithNoTagAndAnEmptyName) {
  WatchingOperator watcher;
  host::SetOperator(&watcher);
  SceneNode* gate = AddGate("Gate01", {1.234567f, 0.000004f, 3}, 12.345678f);
  GatePassOf(gate)->pblock->SetValue(kGatePassSpeed, 0, 250.0f);
  host.SelectNode(gate);
  // Set beforehand so that the unchecked boxes below prove that the tags and By are cleared on
  // opening.
  workingGatePassEdit.tags.x = true;
  workingGatePassEdit.speedMultiply = true;
  // The watcher is the operator now, so an action queued on person would not reach this dialog.
  watcher.QueueDialogAction(kDialog, host::PressAction(kCancel));

  EXPECT_FALSE(NewGatePass());
  const Shown& shown = watcher.shown;
  EXPECT_EQ(shown.texts.at(1004), "Create new Gate/Pass object");
  EXPECT_EQ(shown.texts.at(kXEdit), "1.23457");  // "%g" of the value rounded to 1e-5
  // 0.000004 rounds to 0 at five decimals; without the rounding "%g" would give 4e-06.
  EXPECT_EQ(shown.texts.at(1010), "0");
  // 12.345678 is first rounded to 12.34568, then "%g" keeps six significant digits: 12.3457.
  EXPECT_EQ(shown.texts.at(1017), "12.3457");
  EXPECT_EQ(shown.texts.at(kSpeedEdit), "250");
  EXPECT_EQ(shown.texts.at(kNameEdit), "");
  // By matters only for tagged writes, and creating a node uses no tags.
  EXPECT_FALSE(shown.enabled.at(kByTag));
  EXPECT_TRUE(shown.enabled.at(kNameEdit));
  for (int tag : {1006, 1007, 1008, 1012, 1013, 1014, 1019, 1023, 1025, 1021, 1027, 1031})
    EXPECT_FALSE(shown.checked.at(tag)) << tag;
  // Cancel stored nothing; the values came from the Gate.
  EXPECT_FLOAT_EQ(workingGatePassEdit.speed, 250.0f);
  EXPECT_EQ(host.GetScene().NodeCount(), 1);
  // The watcher ends with this test, so the host must not keep pointing at it.
  host::SetOperator(&person);
}

TEST_F(GatePassEditTest, NewGatePassMakesTheKindItsNameSaysAndRefusesOtherNames) {
  struct Case {
    const char* name;
    bool made;
    Class_ID kind;
  };
  // Gate needs at least two digits here: Gate05 and Gate105 pass, Gate5 does not. The prefix
  // decides the class of the object made.
  const Case cases[] = {{"Gate05", true, GATE_CLASS_ID},
                        {"Gate105", true, GATE_CLASS_ID},
                        {"PassA", true, PASS_CLASS_ID},
                        {"Gate5", false, {}},
                        {"Box", false, {}}};
  for (const Case& c : cases) {
    Type(kNameEdit, c.name);
    // The number before the stray letter is taken, so x becomes 7.
    Type(kXEdit, "7x");
    Type(1016, "30");  // pitch
    Type(kSpeedEdit, "80");
    Press(kOk);
    EXPECT_EQ(NewGatePass(), c.made) << c.name;
    SceneNode* node = host.GetNodeByName(c.name);
    if (!c.made) {
      EXPECT_EQ(node, nullptr);
      // The transcript grows from case to case, so only its last message belongs to this one.
      EXPECT_EQ(Messages().back(),
                std::string("message error Can't create Gate/Pass|Illegal name: <") + c.name + "> -> ok");
      continue;
    }
    ASSERT_NE(node, nullptr) << c.name;
    EXPECT_TRUE(HoldsObject(node, c.kind)) << c.name;
    GatePassSnapshot s = Read(node);
    EXPECT_FLOAT_EQ(s.x, 7);
    EXPECT_FLOAT_EQ(s.pitch, 30);
    EXPECT_FLOAT_EQ(Param(node, kGatePassSpeed), 80);
  }
}

TEST_F(GatePassEditTest, AnExistingNameAsksAndNoOrCancelChangeNothing) {
  SceneNode* gate = AddGate("Gate03", {1, 2, 3});
  struct Case {
    int answer;
    bool result;
    float x;
  };
  // No returns true although nothing is written; only Cancel gives false. Yes comes last because
  // it changes x from 1 to 50, and the other two cases expect the old value.
  const Case cases[] = {{IDNO, true, 1}, {IDCANCEL, false, 1}, {IDYES, true, 50}};
  for (const Case& c : cases) {
    Type(kNameEdit, "Gate03");
    Type(kXEdit, "50");
    Press(kOk);
    person.QueueMessageAnswer(c.answer);
    size_t before = Messages().size();
    EXPECT_EQ(NewGatePass(), c.result);
    ASSERT_EQ(Messages().size(), before + 1);  // the question, nothing after it
    // The doubled backslashes match a transcript that writes line breaks as visible escapes.
    EXPECT_EQ(Messages().back(),
              "message warning Name not unique|Node Gate03 already exists\\n\\rOverwrite the old node? -> " +
                  host::ButtonName(c.answer));
    EXPECT_FLOAT_EQ(Read(gate).x, c.x);
  }
  // Yes has updated the same node in place, not added a second one.
  EXPECT_EQ(host.GetScene().NodeCount(), 1);
}

TEST_F(GatePassEditTest, AGatePassOverwritesANodeOfItsNameThatHoldsSomethingElseOnlyOnceItExists) {
  SceneNode* box = host.CreateObjectNode(new host::BoxObject());
  box->SetName("Pass12");
  // The Pass cannot be made: the box stays.
  host.ObjectCreationFailure().FailAfter(0);
  // The very next object creation fails, so the box survives only if it is removed after the Pass
  // has been made.
  EXPECT_FALSE(CreateOrUpdateGatePass(
      [] {
        GatePassEdit e;
        CopyText(e.name, sizeof e.name, "Pass12");
        return e;
      }(),
      OverwriteMode::Silent, std::nullopt, false));
  host.ObjectCreationFailure().Clear();
  EXPECT_EQ(host.GetNodeByName("Pass12"), box);
  EXPECT_EQ(Messages().back(), "message error Can't create Gate/Pass object|<Pass12> -> ok");

  Type(kNameEdit, "Pass12");
  Type(kZEdit, "4");
  Press(kOk);
  person.QueueMessageAnswer(IDYES);
  EXPECT_TRUE(NewGatePass());
  // Looked up again by name, because the old box node has been replaced and its pointer must not
  // be used any more. The count of 1 below shows that it is gone.
  SceneNode* pass = host.GetNodeByName("Pass12");
  ASSERT_NE(pass, nullptr);
  EXPECT_TRUE(HoldsObject(pass, PASS_CLASS_ID));
  EXPECT_FLOAT_EQ(Read(pass).z, 4);
  EXPECT_EQ(host.GetScene().NodeCount(), 1);
}

TEST_F(GatePassEditTest, SilentUpdateWritesEveryFieldAndTheColourButKeepsTheNodesClass) {
  SceneNode* pass = AddPass("Gate07", {0, 0, 0});  // a Pass under a Gate name stays a Pass
  // The numbers all differ, so two fields written in each other's place would show.
  GatePassEdit edit;
  CopyText(edit.name, sizeof edit.name, "Gate07");
  edit.x = 5;
  edit.yaw = 40;
  edit.pitch = 88;
  edit.roll = 30;
  edit.speed = 3;
  edit.tensionBackward = 0.5f;
  edit.tensionForward = 2;
  edit.forcedPitch = 7;
  edit.displaySize = 12;
  edit.speedMultiply = true;  // looked at only for tagged writes
  ASSERT_TRUE(CreateOrUpdateGatePass(edit, OverwriteMode::Silent, RGBColor(1, 2, 3), false));
  EXPECT_TRUE(HoldsObject(pass, PASS_CLASS_ID));
  GatePassSnapshot s = Read(pass);
  EXPECT_FLOAT_EQ(s.x, 5);
  // The angles pass through the node's transform and back, so they return only to within rounding.
  EXPECT_NEAR(s.yaw, 40, 1e-3);
  EXPECT_NEAR(s.pitch, 88, 1e-3);
  EXPECT_NEAR(s.roll, 30, 1e-3);
  EXPECT_FLOAT_EQ(s.speed, 3);
  EXPECT_FLOAT_EQ(s.tensionBackward, 0.5f);
  EXPECT_FLOAT_EQ(s.tensionForward, 2);
  EXPECT_FLOAT_EQ(s.forcedPitch, 7);
  EXPECT_FLOAT_EQ(s.displaySize, 12);
  EXPECT_EQ(pass->GetWireColor(), RGBColor(1, 2, 3));
  EXPECT_EQ(host.GetScene().NodeCount(), 1);
}

TEST_F(GatePassEditTest, TaggedSpeedIsMultipliedWithByAndSetWithout) {
  SceneNode* a = AddGate("Gate01", {0, 0, 0});
  SceneNode* b = AddPass("PassB", {10, 0, 0});
  GatePassOf(a)->pblock->SetValue(kGatePassSpeed, 0, 100.0f);
  GatePassOf(b)->pblock->SetValue(kGatePassSpeed, 0, 40.0f);
  host.SelectNode(a);
  // The false adds to the selection; the call before it replaces the selection.
  host.SelectNode(b, false);

  Tick(kSpeedTag);
  Tick(kByTag);
  Type(kSpeedEdit, "1.5");
  Press(kOk);
  EXPECT_TRUE(AssignTaggedFields());
  // By multiplies each node's own speed: 100 * 1.5 = 150 and 40 * 1.5 = 60.
  EXPECT_FLOAT_EQ(Param(a, kGatePassSpeed), 150);
  EXPECT_FLOAT_EQ(Param(b, kGatePassSpeed), 60);
  EXPECT_EQ(person.shownTexts[kDialog][1004], "Assign tagged fields to 2 selected Gate/Pass");

  // By is not ticked this time and the speed is set to 1.5, so the By of the first round does not
  // carry over.
  Tick(kSpeedTag);
  Type(kSpeedEdit, "1.5");
  Press(kOk);
  EXPECT_TRUE(AssignTaggedFields());
  EXPECT_FLOAT_EQ(Param(a, kGatePassSpeed), 1.5f);
  EXPECT_FLOAT_EQ(Param(b, kGatePassSpeed), 1.5f);
}

TEST_F(GatePassEditTest, OnlyZTaggedMovesEveryNodeToThatHeightAndReappliesItsOwnAngles) {
  // A pitch of 89.6 lies above the Gate's limit of 89. It shows that the angles are written again
  // even though only z is tagged.
  SceneNode* steep = AddGatePass(GATE_CLASS_ID, "Gate01", {1, 2, 3}, 30, 89.6f);
  SceneNode* pass = AddGatePass(PASS_CLASS_ID, "PassB", {4, 5, 6}, -60, 20);
  GatePassOf(pass)->pblock->SetValue(kGatePassForcedPitch, 0, 9.0f);
  host.SelectNode(steep);
  host.SelectNode(pass, false);
  Tick(kZTag);
  Type(kZEdit, "25");
  Type(kXEdit, "99");     // untagged: ignored
  Type(kSpeedEdit, "1");  // untagged: ignored
  Press(kOk);
  EXPECT_TRUE(AssignTaggedFields());

  GatePassSnapshot s = Read(steep);
  EXPECT_FLOAT_EQ(s.x, 1);
  EXPECT_FLOAT_EQ(s.y, 2);
  EXPECT_FLOAT_EQ(s.z, 25);
  EXPECT_NEAR(s.yaw, 30, 1e-3);
  EXPECT_NEAR(s.pitch, 89, 1e-3);  // the Gate's clamp, now in its transform
  GatePassSnapshot p = Read(pass);
  EXPECT_FLOAT_EQ(p.x, 4);
  EXPECT_FLOAT_EQ(p.z, 25);
  EXPECT_NEAR(p.yaw, -60, 1e-3);
  EXPECT_NEAR(p.pitch, 20, 1e-3);
  EXPECT_FLOAT_EQ(p.forcedPitch, 9);
  // The typed speed of 1 had no tag, so the node keeps the speed it had.
  EXPECT_FLOAT_EQ(p.speed, 100);
}

TEST_F(GatePassEditTest, AssignTaggedFieldsLeavesOutNodesWhoseNameOrObjectIsNotAGateOrPass) {
  const std::string none =
      "message error No Gate/Pass objects selected|Select 1 or more Gate/Pass object(s) first -> ok";
  EXPECT_FALSE(AssignTaggedFields());  // nothing selected
  EXPECT_EQ(Messages().back(), none);

  // Each node fails one condition only: this one holds a Gate under a name with too few digits,
  // the next has a valid name but holds a box.
  SceneNode* misnamed = AddGate("Gate5", {0, 0, 0});
  SceneNode* box = host.CreateObjectNode(new host::BoxObject());
  box->SetName("Gate05");
  host.SelectNode(misnamed);
  host.SelectNode(box, false);
  EXPECT_FALSE(AssignTaggedFields());
  EXPECT_EQ(Messages().size(), 2u);
  EXPECT_EQ(Messages().back(), none);
  EXPECT_TRUE(person.Transcript().back().rfind("message", 0) == 0);  // no dialog was opened

  SceneNode* gate = AddGate("Gate06", {0, 0, 0});
  // The two unsuitable nodes stay selected, so the caption's count of 1 shows that they are
  // skipped without blocking the Gate.
  host.SelectNode(gate, false);
  Tick(kZTag);
  Type(kZEdit, "8");
  Press(kOk);
  EXPECT_TRUE(AssignTaggedFields());
  EXPECT_EQ(person.shownTexts[kDialog][1004], "Assign tagged fields to 1 selected Gate/Pass");
  EXPECT_FLOAT_EQ(Read(gate).z, 8);
  EXPECT_FLOAT_EQ(Read(misnamed).z, 0);
}

TEST_F(GatePassEditTest, TheDialogStoresOnlyOnOkAndInAssignModeOnlyTaggedValues) {
  workingGatePassEdit.y = 3;
  // 1010 is the text for y and 1007 its tag.
  person.QueueDialogAction(kDialog, host::SetTextAction(1010, "9"));
  person.QueueDialogAction(kDialog, host::CheckAction(1007, true));
  person.QueueDialogAction(kDialog, host::PressAction(kCancel));
  EXPECT_FALSE(EditGatePassDialog(GatePassDialogMode::Assign, "caption"));
  EXPECT_FLOAT_EQ(workingGatePassEdit.y, 3);
  EXPECT_FALSE(workingGatePassEdit.tags.y);

  Type(1010, "9");
  Type(kXEdit, "4");
  Tick(1007);
  Press(kOk);
  EXPECT_TRUE(EditGatePassDialog(GatePassDialogMode::Assign, "caption"));
  EXPECT_FLOAT_EQ(workingGatePassEdit.y, 9);
  EXPECT_TRUE(workingGatePassEdit.tags.y);
  // 4 was typed without its tag, so x keeps its default of 0.
  EXPECT_FLOAT_EQ(workingGatePassEdit.x, 0);
}

}  // namespace

}  // namespace skelvane
