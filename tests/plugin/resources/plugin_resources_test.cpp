/*
 * Holds the plugin's string table, dialog templates, bitmap list and cursor list to exact values,
 * so a changed text, number or flag shows up as a failed test. Two small lookups serve the tests:
 * one gives the text of a string number, the other finds a control within a dialog, and both
 * answer a miss with a marker value. The tests only read the shared tables, so they can run in any
 * order. Besides single values they check rules across the tables, such as distinct control
 * numbers and picture buttons that name listed bitmaps.
 */
#include "plugin/resources/plugin_resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

namespace skelvane {

namespace {

// Gives a marker text for an unknown number, so a missing entry fails the comparison with a
// readable value. The marker is static because it is returned by reference, and it holds no bar,
// so it also fails the test for caption and body.
const std::string& Text(int id) {
  static const std::string none = "<missing>";
  auto it = PluginResources().strings.find(id);
  return it == PluginResources().strings.end() ? none : it->second;
}

// Gives the first control with that number, or null when either the dialog or the control is
// missing. The pointer leads into the shared table, so it is not the caller's to delete.
const ControlTemplate* Control(int dialog, int id) {
  auto it = PluginResources().dialogs.find(dialog);
  if (it == PluginResources().dialogs.end()) return nullptr;
  for (const ControlTemplate& c : it->second.controls)
    if (c.id == id) return &c;
  return nullptr;
}

TEST(StringTable, FixedNumbersHoldTheirExactTexts) {
  // Texts are compared character for character, including placeholders, blanks and the order of
  // the line break characters. The last entry builds its twenty leading blanks by count because
  // they are hard to count by eye.
  const std::map<int, std::string> fixed = {
      {7, "Create new Gate/Pass object"},
      {9, "Assign tagged fields to %d selected Gate/Pass"},
      {11, "Text file to save"},
      {54, "Select"},
      {65, "Text file to load"},
      {66, "ERROR INTERRUPT"},
      {72, "Allocation error|Can't allocate node list"},
      {75, "Rail is invalid|Rail node name: <%s>"},
      {85, "Rail: <%s>"},
      {86, "%d selected Rail(s)"},
      {89, "Can't create Camera object|Name=<%s>"},
      {90, "Invalid Animation Range|Animation Range must be non-empty\n\rand contain T=0"},
      {91, "Speed to high for this rail|Rail: %s\n\rReduce speed on this rail"},
      {92, "Insufficuent animation range|<%s> requires at least\n\r%d frames in animation range"},
      {93, "For %d Rails/VPs:|Cameras created: %d\n\rTotal frames:   %d\n\rLongest:         %d"},
      {96, "Can't get spline data from|Rail or VP: <%s>"},
      {97, "Error(s) occured|Fix reported error(s)\n\rand\n\rtry to create Camera(s) again"},
      {103, "No Rails or VPs found|Select some first"},
      {104, "Vista Point is invalid|Vista Poitl node name: <%s>"},
      {105, "Radial rail missing|For Vista Point <%s>"},
      {172, "Version %s of "},
      {187, std::string(20, ' ') + "; total number of cameras/movies "},
  };
  for (const auto& [id, text] : fixed) EXPECT_EQ(Text(id), text) << id;
}

TEST(StringTable, MessagesAreCaptionBarTextWithTheirSpacing) {
  // Walks the numbers between the two constants one by one, so the range may have no gaps: an
  // unused number would give the marker text, which has no bar.
  for (int id = kTextAllocationErrorCameraArray; id <= kTextVistaPointAttributes; ++id)
    EXPECT_NE(Text(id).find('|'), std::string::npos) << id << " " << Text(id);
  // The blanks after the labels count too. Filled in with six Gates, the first line reads as the
  // scene check test expects it, with four blanks before the 6.
  EXPECT_EQ(Text(kTextCheckAllLog),
            "Check All - operation log|Gates:    %d\n\rPasses:  %d\n\rRails:   %d\n\rVPs:     %d\n\rCameras: %d");
  // The order of the placeholders is part of the text: a string, five numbers, then a string
  // again.
  EXPECT_EQ(Text(kTextCreatedFromTextFile),
            "Created from text file:|File:   %s\n\rGates:   %d\n\rPasses: %d\n\rRails:  %d\n\rVPs:   %d\n\rErrors: "
            "%d\n\rEOF:   %s");
  EXPECT_EQ(Text(kTextSavedToTextFile),
            "Saved to text file|File:   %s\n\r\n\rGates:  %d\n\rPasses: %d\n\rRails:  %d\n\rVPs:   %d");
  EXPECT_EQ(
      Text(kTextRenderInfo),
      "Render Info|Movies rendered\t\t%d\n\rMovies skipped\t\t%d\n\rMovies ready   \t\t%d\n\rError(s) count\t\t%d");
  EXPECT_EQ(Text(kTextRefersToInvalidGatePass),
            "Rail or VP refers to invalid Gate/Pass|Rail/VP:   <%s>\n\rGate/Pass: <%s>");
  EXPECT_EQ(Text(kTextVistaPointAttributes),
            "VP read-only attributes|Valid:   %s\n\rFrames:  %d\n\rExits:  %d %d %d %d");
  // Only this middle part is compared, so the rest of the text may change without failing here.
  EXPECT_NE(Text(kTextConfirmRenderOutput).find("\n\r\n\rMovie type is:  %s\n\r\n\r"), std::string::npos);
  EXPECT_EQ(Text(kTextFileAlreadyExists), "File already exists|%s\n\r\n\rOwerwrite it?");
  EXPECT_EQ(Text(kTextNodeListCheckError), "Node list chack error|Node count mismatch");
  EXPECT_EQ(Text(kTextPathListVistaSection), "\n; ---- Vista Flics ???v??? ---\n\n");
  // The leading blank belongs to the key; a trimmed key would not compare equal.
  EXPECT_EQ(Text(kTextKeyDisplaySize), " Display Size");
  EXPECT_EQ(Text(kTextKeyForcedRollPeakAngle), "FRv");
}

TEST(DialogTemplates, EveryDialogIsThereWithDistinctControlIds) {
  const std::set<int> expected = {
      102, 103, 104, 105, 109, 110, 111, 112, 113, 114, 115, 116, 122, kDialogModelingPage, kDialogRenderingPage};
  std::set<int> present;
  for (const auto& [id, dialog] : PluginResources().dialogs) {
    present.insert(id);
    // The number is kept twice, as the map key and inside the template, and the two must agree.
    EXPECT_EQ(dialog.id, id);
    std::set<int> ids;
    for (const ControlTemplate& c : dialog.controls) {
      // Controls without a number of their own share this value, so several in one dialog are no
      // clash.
      if (c.id == kNoControlId) continue;
      EXPECT_TRUE(ids.insert(c.id).second) << "dialog " << id << " control " << c.id;
    }
  }
  // Comparing whole sets catches an additional dialog as well as a missing one.
  EXPECT_EQ(present, expected);
  EXPECT_EQ(PluginResources().dialogs.at(kDialogRailRollup).height, 466);
  EXPECT_EQ(PluginResources().dialogs.at(kDialogTextTransform).caption, "World <-> Text Coordinate Transform");
}

TEST(DialogTemplates, DefaultButtonsAndStates) {
  // Maps each dialog to the number of its default button. Dialogs that are not listed here are not
  // tested for one.
  const std::map<int, int> defaults = {{109, 1},    {110, 1073}, {111, 1002}, {112, 1065}, {113, 1042},
                                       {114, 1032}, {115, 1130}, {116, 1125}, {122, 1160}};
  for (const auto& [dialog, button] : defaults) {
    int count = 0;
    // The flag adds 0 or 1, so the sum is the number of default buttons. Together with the check
    // of the named button it proves that this button is the default and no other is.
    for (const ControlTemplate& c : PluginResources().dialogs.at(dialog).controls) count += c.isDefault;
    EXPECT_EQ(count, 1) << dialog;
    // Stops the test here, because the next line reads through the pointer.
    ASSERT_NE(Control(dialog, button), nullptr) << dialog;
    EXPECT_TRUE(Control(dialog, button)->isDefault) << dialog;
  }
  EXPECT_EQ(Control(114, 1032)->text, "Save");
  EXPECT_EQ(Control(116, 1125)->text, "Render");

  // Dialog 110 only shows: every edit read-only, every check box disabled.
  for (const ControlTemplate& c : PluginResources().dialogs.at(110).controls) {
    if (c.kind == ControlKind::Edit) {
      EXPECT_TRUE(c.readOnly) << c.id;
    }
    if (c.kind == ControlKind::CheckBox) {
      EXPECT_TRUE(c.disabled) << c.id;
    }
  }
  // Locked controls are set against open ones: in dialog 122, control 1163 is read-only while 1172
  // is not. A table that marked everything as locked would fail.
  EXPECT_TRUE(Control(122, 1163)->readOnly);
  EXPECT_TRUE(Control(122, 1249)->disabled);
  EXPECT_FALSE(Control(122, 1172)->readOnly);
  EXPECT_TRUE(Control(116, 1129)->disabled);
  EXPECT_FALSE(Control(116, 1127)->disabled);
  EXPECT_TRUE(Control(112, 1068)->readOnly);
  EXPECT_FALSE(Control(112, 1071)->readOnly);
  for (int id : {1000, 1007, 1026, 1027, 1028, 1029, 1030, 1032}) EXPECT_TRUE(Control(104, id)->readOnly) << id;
  EXPECT_EQ(Control(114, 1036)->text, "*  X text  +");
  EXPECT_EQ(Control(116, 1128)->text, "Hide Rail???to??? objects");
}

TEST(DialogTemplates, PictureButtonsCarryListedBitmaps) {
  // Keyed by button, since several buttons share a picture: 1000, 1003 and 1011 all show 5021.
  const std::map<int, int> modeling = {
      {1041, 5011}, {1042, 5031}, {1037, 5004}, {1038, 5005}, {1090, 5024}, {1228, 5026}, {1000, 5021}, {1002, 5025},
      {1008, 5030}, {1010, 5027}, {1003, 5021}, {1004, 5025}, {1011, 5021}, {1009, 5030}, {1007, 5032}, {1005, 5028}};
  for (const auto& [button, bitmap] : modeling) {
    const ControlTemplate* c = Control(kDialogModelingPage, button);
    ASSERT_NE(c, nullptr) << button;
    // The kind is tested apart from the picture, because each control template has a bitmap field,
    // whatever its kind.
    EXPECT_EQ(c->kind, ControlKind::PictureButton) << button;
    EXPECT_EQ(c->bitmap, bitmap) << button;
  }
  const std::map<int, int> rendering = {{1223, 5026}, {1111, 5033}, {1113, 5034}, {1109, 5024}};
  for (const auto& [button, bitmap] : rendering) EXPECT_EQ(Control(kDialogRenderingPage, button)->bitmap, bitmap);
  // The eight buttons from 1062 to 1069 carry the same picture.
  for (int pick = 1062; pick <= 1069; ++pick) EXPECT_EQ(Control(104, pick)->bitmap, 5008) << pick;
  EXPECT_EQ(Control(122, 1164)->bitmap, 5040);

  // Every bitmap a control names is one of the module's bitmaps.
  const std::vector<int>& bitmaps = PluginResources().bitmaps;
  EXPECT_EQ(bitmaps.size(), 17u);
  for (const auto& [id, dialog] : PluginResources().dialogs) {
    for (const ControlTemplate& c : dialog.controls) {
      if (c.kind == ControlKind::PictureButton) {
        // This runs one way only: a listed bitmap that no control uses passes, while the fixed
        // count above notices an added or dropped entry.
        EXPECT_NE(std::find(bitmaps.begin(), bitmaps.end(), c.bitmap), bitmaps.end()) << id << " " << c.id;
      }
    }
  }
  EXPECT_EQ(PluginResources().cursors, std::vector<int>{107});
}

}  // namespace

}  // namespace skelvane
