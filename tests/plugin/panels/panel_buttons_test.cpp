// The panels' buttons as the author presses them in the utility panel, and the framing each gets.
#include "plugin/panels/panel_buttons.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "plugin/panels/utility_panels.h"
#include "plugin/settings/settings_file.h"
#include "tests/support/object_classes.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace skelvane;
namespace fs = std::filesystem;

// The tests press buttons through the opened panel or call the framing directly, then judge it by
// three traces: the person's transcript, the host's animate mode and undo state, and whether a
// settings file has appeared in the plugin folder. The plugin folder is a global, so it is pointed
// at a temporary folder for the length of one test.
class PanelButtonsTest : public testing_support::ObjectClassesTest {
 protected:
  void SetUp() override {
    ObjectClassesTest::SetUp();
    pluginFolder = temp_.folder();
  }
  void TearDown() override {
    // The temporary folder goes away with the fixture, so the global must not keep naming it for
    // the next test.
    pluginFolder.clear();
    ObjectClassesTest::TearDown();
  }
  // Looks only for the file's existence, so a test that asks more than once has to remove the file
  // in between.
  bool SettingsSaved() const { return fs::exists(temp_.path() / kSettingsFileName); }
  TempDir temp_;
};

TEST_F(PanelButtonsTest, BothAboutButtonsShowTheVersionLineAndSaveNothing) {
  struct Case {
    ClassDesc* utility;
    const char* title;
    int button;
  };
  for (const Case& c : {Case{ModelingUtilityClassDesc(), "Skelvane Modeling", 1090},
                        Case{RenderingUtilityClassDesc(), "Skelvane Rendering", 1109}}) {
    // Without the clearing, the second panel's check could pass on the text the first panel's
    // dialog had left.
    person.shownTexts.clear();
    ASSERT_TRUE(host::Panels().OpenUtility(c.utility)) << c.title;
    EXPECT_EQ(host::Panels().OpenedUtility()->GetClassName(), c.title);
    host.SetAnimateMode(true);
    EXPECT_TRUE(host::Panels().Operate(host::PressAction(c.button))) << c.title;
    EXPECT_EQ(person.shownTexts[109][1235], "Version SV.MR.1.0 of June 27 1997") << c.title;
    EXPECT_TRUE(host.GetAnimateMode()) << "the About box leaves animate mode as it is";
  }
  // The transcript runs on over both cases, two lines for each About box.
  EXPECT_EQ(person.Transcript(), (std::vector<std::string>{"dialog 109 About Skelvane", "dialog 109 -> ok",
                                                           "dialog 109 About Skelvane", "dialog 109 -> ok"}));
  EXPECT_FALSE(SettingsSaved());
}

// The top row's scene commands through the open panel: what they show, and whether the settings follow.
TEST_F(PanelButtonsTest, TheTopRowShowsItsCommandsMessagesAndSavesOnlyWhereMarked) {
  AddGate("Gate01", {0, 0, 0});
  AddGate("Gate02", {200, 0, 0});
  struct Case {
    int button;
    std::vector<std::string> transcript;
    bool saved;
  };
  const Case cases[] = {
      // Nothing to refresh: no cameras are made, and the settings are saved all the same.
      {1041, {"message error No Rails or VPs found|Select some first -> ok"}, true},
      {1042,
       {"message info Check All - operation log|Gates:    2\\n\\rPasses:  0\\n\\rRails:   0\\n\\rVPs:     0\\n\\r"
        "Cameras: 0 -> ok"},
       false},
      {1007, {"message error No Rails or VPs found|Select some first -> ok"}, false},
  };
  ASSERT_TRUE(host::Panels().OpenUtility(ModelingUtilityClassDesc()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Button 1041 saves, so its file would make the next case, which must not save, look as if it
    // had.
    fs::remove(temp_.path() / kSettingsFileName);
    const size_t before = person.Transcript().size();
    host.SetAnimateMode(true);
    EXPECT_TRUE(host::Panels().Operate(host::PressAction(c.button)));
    EXPECT_EQ(std::vector<std::string>(person.Transcript().begin() + before, person.Transcript().end()), c.transcript);
    // Animate mode goes off for commands that end in an error message too.
    EXPECT_FALSE(host.GetAnimateMode());
    EXPECT_EQ(SettingsSaved(), c.saved);
  }
  // Still just the two Gates: none of the three commands left a new node behind.
  EXPECT_EQ(host.GetScene().NodeList().size(), 2u);
}

// What the command saw of the framing when it ran.
struct Seen {
  bool ran = false;
  bool animate = false;
  bool holding = false;
};
// The command is a plain function that gets only an IObjParam pointer, so the test hands it its
// result and host, and reads back what it saw, through these globals.
Seen seen;
host::Host* theHost = nullptr;
bool commandResult = false;

bool WatchingCommand(IObjParam*) {
  seen.ran = true;
  seen.animate = theHost->GetAnimateMode();
  seen.holding = theHost->Undo().Holding();
  // A selection change, which an undo step makes one step.
  if (theHost->GetScene().NodeList().size() > 0) theHost->SelectNode(theHost->GetScene().NodeList()[0]);
  return commandResult;
}

TEST_F(PanelButtonsTest, TheFramingRunsInItsOrderWhateverTheCommandGives) {
  AddGate("Gate01", {0, 0, 0});
  theHost = &host;
  struct Case {
    bool animateOff, undoStep, saveSettings, result;
  };
  // The first and last cases differ only in the result, which shows that a failing command has its
  // settings saved as well.
  for (const Case& c : {Case{true, false, true, false}, Case{true, true, false, true}, Case{false, false, false, true},
                        Case{true, false, true, true}}) {
    SCOPED_TRACE(testing::Message() << c.animateOff << c.undoStep << c.saveSettings << c.result);
    fs::remove(temp_.path() / kSettingsFileName);
    // Deselecting first makes the command's SelectNode a real change, and clearing the undo list
    // afterwards drops whatever the deselecting may have recorded.
    host.ClearNodeSelection();
    host.Undo().Clear();
    host.SetAnimateMode(true);
    seen = Seen();
    commandResult = c.result;
    PanelButton button{Panel::Modeling, 1, WatchingCommand, c.animateOff, c.undoStep, c.saveSettings, "watched"};
    EXPECT_EQ(RunFramed(button, nullptr), c.result);
    EXPECT_TRUE(seen.ran);
    // Taken inside the command, so animate mode must go off before it runs, not merely by the end.
    EXPECT_EQ(seen.animate, !c.animateOff);
    EXPECT_EQ(host.GetAnimateMode(), !c.animateOff);
    // The hold must be open while the command runs and closed again once RunFramed returns.
    EXPECT_EQ(seen.holding, c.undoStep);
    EXPECT_FALSE(host.Undo().Holding());
    EXPECT_EQ(host.Undo().NextName(), c.undoStep ? "Select" : "");
    EXPECT_EQ(SettingsSaved(), c.saveSettings);
  }
}

TEST_F(PanelButtonsTest, ALongPluginFolderIsSavedIntoWholeOrNotAtAll) {
  // Cut at 1023 characters, the folder would name one of its ancestors, and the file would land there.
  fs::path deep = temp_.path();
  while (deep.string().size() <= 1100) deep /= std::string(100, 'd');
  // Each level adds 101 characters with its separator, so the path ends up just past 1100, over
  // the 1023 limit.
  fs::create_directories(deep);
  pluginFolder = deep.string() + "/";
  PanelButton button{Panel::Modeling, 1, [](IObjParam*) { return true; }, false, false, true, "saves"};
  RunFramed(button, nullptr);
  // Searches the whole temporary tree, ancestors of the deep folder included. Finding no file at
  // all also passes, since not saving is allowed.
  for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
    if (entry.path().filename() == kSettingsFileName) {
      EXPECT_EQ(entry.path(), deep / kSettingsFileName);
    }
  }
}

TEST_F(PanelButtonsTest, ButtonsWithoutACommandDoNothing) {
  ASSERT_TRUE(host::Panels().OpenUtility(RenderingUtilityClassDesc()));
  host.SetAnimateMode(true);
  // A group box and a number no button has.
  PressPanelButton(Panel::Rendering, 4242, &host::Panels());
  // 1109 is the Rendering panel's About button, so the lookup must match the panel as well as the
  // number.
  PressPanelButton(Panel::Modeling, 1109, &host::Panels());
  EXPECT_TRUE(host.GetAnimateMode());
  EXPECT_TRUE(person.Transcript().empty());
  EXPECT_FALSE(SettingsSaved());
}

}  // namespace
