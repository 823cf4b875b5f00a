// The settings validation (the project folder first, then the groups in order, each limit refusing a
// value that is no number) and the settings dialog: filling, reading, the folder browser, OK and Cancel.
#include "plugin/settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>

#include "host/ui/dialog_actions.h"
#include "plugin/common/file_dialogs.h"
#include "plugin/common/text_format.h"
#include "plugin/settings/project_folder.h"
#include "plugin/settings/settings_file.h"
#include "tests/support/object_classes.h"
#include "tests/support/temp_dir.h"

namespace skelvane {

namespace {

// NaN compares false with every number, so a limit written as "refuse when below the minimum" lets
// it through. Each NaN case below therefore needs a check that accepts only values proven to be
// inside the range.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Runs the validation and the dialog against two fresh folders. Both work on the globals
// theSettings, pluginFolder and lastFolder, so the fixture sets these before each test and empties
// the two folder names afterwards.
class SettingsDialogTest : public testing_support::ObjectClassesTest {
 protected:
  // The base SetUp runs first, and the lines after it put this test's folders in place. Without a
  // real project folder each validation would stop at the folder check and never reach the groups.
  void SetUp() override {
    ObjectClassesTest::SetUp();
    CopyText(theSettings.projectFolder, sizeof theSettings.projectFolder, project.path().c_str());
    pluginFolder = plugins.folder();
    // Filling the dialog can set this global, so it starts empty and a value found later must come
    // from the test itself.
    lastFolder[0] = '\0';
  }
  // Undoes the own part before the base part, the reverse of SetUp.
  void TearDown() override {
    pluginFolder.clear();
    lastFolder[0] = '\0';
    ObjectClassesTest::TearDown();
  }
  // The last box shown, as "caption|text".
  std::string LastBox() const {
    for (auto line = person.Transcript().rbegin(); line != person.Transcript().rend(); ++line) {
      if (line->rfind("message ", 0) != 0) continue;
      const size_t icon = line->find(' ', 8);
      return line->substr(icon + 1, line->rfind(" -> ") - icon - 1);
    }
    return "";
  }
  std::string SettingsFile() const { return plugins.File(kSettingsFileName); }

  // Receives the project subfolders that validation makes, while plugins receives the settings
  // file, so neither check sees the other's output.
  TempDir project;
  TempDir plugins;
};

// Each case changes a valid copy of the settings, and the outcome is read from both the return
// value and the message box that names the group.
TEST_F(SettingsDialogTest, EachLimitFailsItsGroupAndTheValueJustInsidePasses) {
  struct Case {
    const char* what;
    std::function<void(Settings&)> change;
    const char* group;  // null: passes
  };
  // Many limits are tested from both sides: 3 rail sides pass and 2 fail, an aspect ratio of 0.25
  // passes and the next float below it fails. A near clip of -0 passes because it compares equal
  // to 0, while -1e-30 is really below. Near and far clip both at infinity are in valid order, so
  // only a separate check for finite values can refuse them.
  const Case cases[] = {
      {"defaults", [](Settings&) {}, nullptr},
      {"size 0", [](Settings& s) { s.gatePassSize = 0; }, "Gate / Pass"},
      {"size NaN", [](Settings& s) { s.gatePassSize = kNaN; }, "Gate / Pass"},
      {"speed NaN", [](Settings& s) { s.gatePassSpeed = kNaN; }, "Gate / Pass"},
      {"angle step 0.5", [](Settings& s) { s.angleRoundingStep = 0.5f; }, nullptr},
      {"angle step 0.51", [](Settings& s) { s.angleRoundingStep = 0.51f; }, "Gate / Pass"},
      {"angle step NaN", [](Settings& s) { s.angleRoundingStep = kNaN; }, "Gate / Pass"},
      {"position step 0", [](Settings& s) { s.positionRoundingStep = 0; }, "Gate / Pass"},
      {"sides 2", [](Settings& s) { s.railSides = 2; }, "Rail / VP"},
      {"sides 3", [](Settings& s) { s.railSides = 3; }, nullptr},
      {"vp frames 31", [](Settings& s) { s.vpFrames = 31; }, "Rail / VP"},
      {"vp frames 2", [](Settings& s) { s.vpFrames = 2; }, "Rail / VP"},
      {"vp frames 4", [](Settings& s) { s.vpFrames = 4; }, nullptr},
      {"vp frames -4", [](Settings& s) { s.vpFrames = -4; }, "Rail / VP"},
      {"radius NaN", [](Settings& s) { s.railRadius = kNaN; }, "Rail / VP"},
      {"segmentation 1e-13", [](Settings& s) { s.segmentationValue = 1e-13f; }, "Rail / VP"},
      // Compared in double: the float nearest 1e-12 lies just below it.
      {"segmentation 1e-12f", [](Settings& s) { s.segmentationValue = 1e-12f; }, "Rail / VP"},
      {"segmentation 2e-12", [](Settings& s) { s.segmentationValue = 2e-12f; }, nullptr},
      {"fps 0", [](Settings& s) { s.framesPerSecond = 0; }, "Trajectory / Animation"},
      {"minimal speed NaN", [](Settings& s) { s.minimalSpeed = kNaN; }, "Trajectory / Animation"},
      {"width 2", [](Settings& s) { s.bitmapWidth = 2; }, "Camera / Bitmap"},
      {"height 2", [](Settings& s) { s.bitmapHeight = 2; }, "Camera / Bitmap"},
      {"aspect 4.0", [](Settings& s) { s.aspectRatio = 4.0f; }, nullptr},
      {"aspect 4.01", [](Settings& s) { s.aspectRatio = 4.01f; }, "Camera / Bitmap"},
      {"aspect 0.25", [](Settings& s) { s.aspectRatio = 0.25f; }, nullptr},
      {"aspect below 0.25", [](Settings& s) { s.aspectRatio = std::nextafter(0.25f, 0.0f); }, "Camera / Bitmap"},
      {"aspect NaN", [](Settings& s) { s.aspectRatio = kNaN; }, "Camera / Bitmap"},
      {"fov 175", [](Settings& s) { s.fieldOfView = 175; }, nullptr},
      {"fov 176", [](Settings& s) { s.fieldOfView = 176; }, "Camera / Bitmap"},
      {"fov 1", [](Settings& s) { s.fieldOfView = 1; }, nullptr},
      {"fov NaN", [](Settings& s) { s.fieldOfView = kNaN; }, "Camera / Bitmap"},
      {"clip far = near", [](Settings& s) { s.clipFar = s.clipNear; }, nullptr},
      {"clip far < near", [](Settings& s) { s.clipFar = std::nextafter(s.clipNear, 0.0f); }, "Camera / Bitmap"},
      {"clip near -0", [](Settings& s) { s.clipNear = -0.0f; }, nullptr},
      {"clip near negative", [](Settings& s) { s.clipNear = -1e-30f; }, "Camera / Bitmap"},
      {"clip far NaN", [](Settings& s) { s.clipFar = kNaN; }, "Camera / Bitmap"},
      {"env near NaN", [](Settings& s) { s.envNear = kNaN; }, "Camera / Bitmap"},
      {"env far < near", [](Settings& s) { s.envFar = -1; }, "Camera / Bitmap"},
      // Infinity reaches no camera: every float field, each in its group.
      {"size inf", [](Settings& s) { s.gatePassSize = kInf; }, "Gate / Pass"},
      {"position step inf", [](Settings& s) { s.positionRoundingStep = kInf; }, "Gate / Pass"},
      {"segmentation inf", [](Settings& s) { s.segmentationValue = kInf; }, "Rail / VP"},
      {"above rail -15", [](Settings& s) { s.heightAboveRailAxis = -15; }, nullptr},
      {"above rail inf", [](Settings& s) { s.heightAboveRailAxis = kInf; }, "Trajectory / Animation"},
      {"above rail NaN", [](Settings& s) { s.heightAboveRailAxis = kNaN; }, "Trajectory / Animation"},
      {"minimal speed inf", [](Settings& s) { s.minimalSpeed = kInf; }, "Trajectory / Animation"},
      {"gravitation NaN", [](Settings& s) { s.gravitation = kNaN; }, "Trajectory / Animation"},
      {"gravitation -inf", [](Settings& s) { s.gravitation = -kInf; }, "Trajectory / Animation"},
      {"clip near and far inf", [](Settings& s) { s.clipNear = s.clipFar = kInf; }, "Camera / Bitmap"},
      {"env far inf", [](Settings& s) { s.envFar = kInf; }, "Camera / Bitmap"},
      // The camera path files hold the frame size in 16 bits.
      {"width 32767", [](Settings& s) { s.bitmapWidth = 32767; }, nullptr},
      {"width 32768", [](Settings& s) { s.bitmapWidth = 32768; }, "Camera / Bitmap"},
      {"height 70000", [](Settings& s) { s.bitmapHeight = 70000; }, "Camera / Bitmap"},
      // The first failing group is the one named.
      {"rail and camera", [](Settings& s) { s.railSides = 2, s.bitmapWidth = 2; }, "Rail / VP"},
  };
  // Taken after SetUp, so it already holds the existing project folder that every case needs.
  const Settings valid = theSettings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Theprevious case left its change in the global; without this reset its failure would carry
    // over into the next case.
    theSettings = valid;
    c.change(theSettings);
    const size_t shown = person.Transcript().size();
    EXPECT_EQ(ValidateSettings(), c.group == nullptr);
    if (c.group == nullptr) {
      // A passing validation must also be silent, not merely return true.
      EXPECT_EQ(person.Transcript().size(), shown);
    } else {
      // Exactly one box may appear, even in the last case, where two groups are wrong. The
      // assertion also makes sure that the line read next comes from this validation and not from
      // an earlier case.
      ASSERT_EQ(person.Transcript().size(), shown + 1);
      EXPECT_EQ(person.Transcript().back(),
                "message error Invalid Parameter(s)|" + std::string(c.group) + " group of parameters -> ok");
    }
  }
}

// The folder and the rail sides are both wrong at first, which shows the order: the folder is
// reported and the groups are not looked at.
TEST_F(SettingsDialogTest, TheProjectFolderIsCheckedFirstAndGetsItsSubfolders) {
  theSettings.projectFolder[0] = '\0';
  theSettings.railSides = 2;
  EXPECT_FALSE(ValidateSettings());
  // Comparing the whole transcript rules out a second box for the rail sides. The line break in
  // the message stands in the transcript as a written-out backslash sequence, hence the doubled
  // backslashes.
  EXPECT_EQ(person.Transcript(),
            std::vector<std::string>{"message none Folder does not exist|Missing folder:\\n\\r<> -> ok"});

  theSettings.railSides = 6;
  // This time the folder is given with its trailing separator, and the validation that passes also
  // makes the subfolders.
  CopyText(theSettings.projectFolder, sizeof theSettings.projectFolder, project.folder().c_str());
  EXPECT_TRUE(ValidateSettings());
  for (const char* name : kProjectSubfolders) EXPECT_TRUE(std::filesystem::is_directory(project.File(name))) << name;
}

// EditSettings runs the dialog to its end before it returns, so everything the person does has to
// be queued first, with the OK press last.
TEST_F(SettingsDialogTest, TheDialogShowsTheSettingsAndItsOkReadsValidatesAndSaves) {
  theSettings.segmentationType = 4;  // shown modulo 3: Length
  theSettings.showHorizon = 1;
  // The expectations below tie the controls to fields: 1180 is the rail sides, 1207 the aspect
  // ratio, 1184 the VP frames and 1219 the near environment range.
  person.QueueDialogAction(122, host::SetTextAction(1180, "12"));
  person.QueueDialogAction(122, host::SetTextAction(1207, "1.25"));
  person.QueueDialogAction(122, host::SetTextAction(1184, "40"));
  // Checking 1188 selects segmentation type 2, and clearing 1208 turns the cone off.
  person.QueueDialogAction(122, host::CheckAction(1188, true));
  person.QueueDialogAction(122, host::CheckAction(1208, false));
  person.QueueDialogAction(122, host::SetTextAction(1219, "7.5"));
  person.QueueDialogAction(122, host::PressAction(1160));
  EXPECT_TRUE(EditSettings());

  // These are the texts the dialog was filled with, before any typing: 1180 still shows 6 here
  // although 12 is typed into it later.
  const std::map<int, std::string>& shown = person.shownTexts.at(122);
  EXPECT_EQ(shown.at(1163), project.path().string());
  EXPECT_EQ(shown.at(1171), "10");
  EXPECT_EQ(shown.at(1180), "6");
  EXPECT_EQ(shown.at(1205), "48");
  EXPECT_EQ(shown.at(1216), "1000");
  EXPECT_EQ(shown.at(1184), "32");
  EXPECT_EQ(person.Transcript().front(), "dialog 122 Skelvane Settings");
  EXPECT_EQ(person.Transcript().back(), "dialog 122 -> ok");

  EXPECT_EQ(theSettings.railSides, 12);
  EXPECT_FLOAT_EQ(theSettings.aspectRatio, 1.25f);
  EXPECT_EQ(theSettings.vpFrames, 40);
  // The stored 4 is not written back; the value comes from the button checked in the dialog.
  EXPECT_EQ(theSettings.segmentationType, 2);
  EXPECT_EQ(theSettings.showCone, 0);
  // No action touches this box, so the 1 set before opening has survived both the filling and the
  // reading.
  EXPECT_EQ(theSettings.showHorizon, 1);
  EXPECT_FLOAT_EQ(theSettings.envNear, 7.5f);
  EXPECT_STREQ(theSettings.projectFolder, project.path().c_str());
  EXPECT_STREQ(lastFolder, project.path().c_str());

  // What was saved is what is now in memory.
  Settings read;
  // The file is decoded into a fresh Settings, whose rail sides start at 6, so the 12 can only
  // come from the saved bytes.
  const std::string bytes = ReadWholeFile(SettingsFile());
  ReadSettings(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), read);
  EXPECT_EQ(read.railSides, 12);
  EXPECT_EQ(read.segmentationType, 2);
  EXPECT_STREQ(read.projectFolder, project.path().c_str());
}

// Two rail sides fail validation, so the first OK must leave the dialog running; otherwise the
// queued Cancel would have no dialog to close.
TEST_F(SettingsDialogTest, AFailedOkKeepsTheDialogOpenAndCancelKeepsWhatWasRead) {
  person.QueueDialogAction(122, host::SetTextAction(1180, "2"));
  person.QueueDialogAction(122, host::PressAction(1160));
  person.QueueDialogAction(122, host::PressAction(1161));
  EXPECT_FALSE(EditSettings());
  // The message box comes between the opening and the closing line of the one dialog, which is not
  // opened a second time.
  EXPECT_EQ(person.Transcript(),
            (std::vector<std::string>{"dialog 122 Skelvane Settings",
                                      "message error Invalid Parameter(s)|Rail / VP group of parameters -> ok",
                                      "dialog 122 -> cancel"}));
  // OK copies the controls into theSettings before it validates, and Cancel does not roll that
  // back.
  EXPECT_EQ(theSettings.railSides, 2);
  // Saving comes after a successful validation, so a refused value reaches memory but not the
  // disk.
  EXPECT_FALSE(std::filesystem::exists(SettingsFile()));
}

// The browser stores its folder at once, whereas typed values wait for OK. Cancel therefore keeps
// the first and drops the second.
TEST_F(SettingsDialogTest, ABrowsedFolderIsKeptEvenWhenTheDialogIsCancelled) {
  TempDir other;
  const int railSides = theSettings.railSides;
  person.QueueDialogAction(122, host::SetTextAction(1180, "9"));
  person.QueueDialogAction(122, host::PressAction(1164));
  // The browser's answers have a queue of their own, and the press of 1164 takes the next one from
  // it.
  person.QueueFolder(other.path().string());
  person.QueueDialogAction(122, host::PressAction(1161));
  EXPECT_FALSE(EditSettings());
  EXPECT_STREQ(theSettings.projectFolder, other.path().c_str());
  EXPECT_STREQ(lastFolder, other.path().c_str());
  EXPECT_EQ(theSettings.railSides, railSides);  // typed, never read

  // A cancelled browser changes nothing; a root folder (3 characters or fewer) is no starting folder.
  lastFolder[0] = '\0';
  // The two presses take the two answers in turn: the first is a cancelled browser, the second
  // picks the root.
  person.QueueDialogAction(122, host::PressAction(1164));
  person.QueueDialogAction(122, host::PressAction(1164));
  person.QueueFolder(std::nullopt);
  person.QueueFolder("/");
  person.QueueDialogAction(122, host::PressAction(1161));
  EXPECT_FALSE(EditSettings());
  EXPECT_STREQ(lastFolder, other.path().c_str());  // from the filling
  // The root is accepted as the project folder even though its single character is too short for
  // lastFolder.
  EXPECT_STREQ(theSettings.projectFolder, "/");
  // The project folder is now the root, so this opening shows that the filling skips short folders
  // as well: lastFolder stays empty.
  lastFolder[0] = '\0';
  person.QueueDialogAction(122, host::PressAction(1161));
  EXPECT_FALSE(EditSettings());
  EXPECT_STREQ(lastFolder, "");
}

}  // namespace

}  // namespace skelvane
