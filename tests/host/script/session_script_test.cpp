// A person's session recorded as a host script: replayed, it makes the same scene; an undone action
// leaves the script with the step it undid.
#include "host/script/session_script.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/core/scene_dump.h"
#include "host/core/scene_history.h"
#include "host/script/script_runner.h"
#include "host/script/script_words.h"
#include "host/script/standard_language.h"
#include "tests/support/object_classes.h"
#include "tests/support/view_camera.h"

using namespace skelvane;

namespace {

using host::DragAnswer;
using host::app::ActionNeeds;
using host::app::SessionRecorder;

class SessionScript : public testing_support::ObjectClassesTest {
 protected:
  void SetUp() override {
    ObjectClassesTest::SetUp();
    host::SetOperator(&recorder);
    std::string error;
    ASSERT_TRUE(history.Start(host, 0, &error)) << error;
  }
  // The editor's frame around an action: recorded, then the scene kept for undo.
  void Act(ActionNeeds needs, const std::function<std::vector<std::string>()>& action, bool panelsAsHost = true) {
    recorder.BeginAction(needs);
    ASSERT_TRUE(recorder.EndAction(action(), panelsAsHost));
    std::string error;
    ASSERT_TRUE(history.Record(host, recorder.Length(), &error)) << error;
  }
  void Drag(DragAnswer drag) {
    Act({true, true}, [&] {
      host::Panels().MouseCreate(drag);
      return std::vector<std::string>{"viewport drag " + std::to_string(drag.x0) + " " + std::to_string(drag.y0) + " " +
                                      std::to_string(drag.x1) + " " + std::to_string(drag.y1) +
                                      (drag.shift ? " shift" : "")};
    });
  }
  void Press(int control) {
    Act({true, false}, [&] {
      EXPECT_TRUE(host::Panels().Operate(host::PressAction(control)));
      return std::vector<std::string>{"rollup press " + std::to_string(control)};
    });
  }
  // The recorded script, run on an emptied host.
  std::string Replayed() {
    const std::string script = recorder.Text();
    host::SetOperator(&person);
    host.Reset();
    host::ActiveViewport().Reset();
    host::SetModifierKeys(false, false);
    host::Panels().SetAngleSnap(0);
    host::ScriptedOperator replayer;
    host::ScopedOperator scoped(replayer);
    host::app::ScriptContext context(host, replayer);
    std::istringstream in(script);
    std::ostringstream errors;
    const host::app::ScriptLanguage language = host::app::StandardLanguage();
    EXPECT_EQ(host::app::RunScript(language, in, context, errors), 0) << errors.str() << script;
    return host::DumpScene(host);
  }

  SessionRecorder recorder{person};
  host::SceneHistory history;
};

TEST_F(SessionScript, ANetworkMadeByMouseIsMadeAgainByItsScript) {
  host::ActiveViewport().SetCamera(testing_support::LookingAt({0, -400, 300}, {0, 0, 0}, 50, 800, 600));
  ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, GATE_CLASS_ID));
  Drag({400, 300, 477, 300, false});
  host.SetTime(5 * host.TicksPerFrame());
  host.SetAnimateMode(true);
  host::ActiveViewport().SetPlaneHeight(40);
  Drag({525, 223, 599, 223, false});
  host.SetAnimateMode(false);
  host::Panels().SetAngleSnap(0.25f);
  host::ActiveViewport().SetCamera(testing_support::LookingAt({100, -300, 200}, {0, 0, 0}, 40, 640, 480));
  Drag({320, 200, 330, 150, true});
  ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, RAIL_CLASS_ID));
  Drag({100, 400, 100, 400, false});
  SceneNode* rail = host::Panels().LastCreated();
  ASSERT_NE(rail, nullptr);
  Act(
      {},
      [&] {
        host.SelectNode(rail, true);
        host::Panels().Modify(rail);
        return std::vector<std::string>{"select Rail01"};
      },
      false);
  // Picks by the person's clicks: the sky is refused and not written; Gate01 is taken by name, Gate02,
  // whose name the third Gate now has too, by the click.
  Act(
      {},
      [&] {
        host.GetNodeByName("Gate03")->SetName("Gate02");
        return std::vector<std::string>{"rename Gate03 Gate02"};
      },
      false);
  const IPoint2 gate01 = host::ActiveViewport().ScreenPoint(host.GetNodeByName("Gate01")->GetNodeTM(0).GetTrans());
  const IPoint2 gate02 = host::ActiveViewport().ScreenPoint(host.GetNodeByName("Gate02")->GetNodeTM(0).GetTrans());
  person.QueuePick(host::PickAnswer::At({630, 5}));
  person.QueuePick(host::PickAnswer::At(gate02));
  Press(1062);
  person.QueuePick(host::PickAnswer::At(gate01));
  Press(1063);
  // The attributes box, answered; the About box, left to its default.
  Press(1089);
  Press(1092);
  host.RedrawViews(0);
  const std::string made = host::DumpScene(host);
  ASSERT_NE(host.GetNodeByName("Rail001to002"), nullptr) << made;

  const std::string script = recorder.Text();
  for (const char* expected : {"time 0\nanimate off\ncreate-panel Gate\nkeys none\nviewport camera 800 600 ",
                               "\ntime 5\nanimate on\nviewport plane 40\nviewport drag 525 223 599 223\n",
                               "\nsnap angle 14.32394", "viewport drag 320 200 330 150 shift\n",
                               "\nselect Rail01\nrename Gate03 Gate02\nmodify Rail01\nanswer pick at ",
                               "\nanswer pick Gate01\nrollup press 1063\n", "\nanswer message ok\nrollup press 1089\n",
                               "\nanswer dialog 109 press 1\nrollup press 1092\nredraw\n"})
    EXPECT_NE(script.find(expected), std::string::npos) << expected << "\nin\n" << script;
  EXPECT_EQ(script.find("630"), std::string::npos) << script;
  EXPECT_NE(script.find("answer pick at " + std::to_string(gate02.x) + " " + std::to_string(gate02.y) +
                        "\nrollup press 1062\n"),
            std::string::npos)
      << script;
  EXPECT_EQ(Replayed(), made);
}

TEST_F(SessionScript, AnUndoneActionLeavesTheScriptAndANewOneReplacesItsRedo) {
  ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, PASS_CLASS_ID));
  Drag({0, 0, 50, 0, false});
  const std::string one = host::DumpScene(host);
  const size_t afterOne = recorder.Length();
  Drag({0, 100, 50, 100, false});
  size_t mark = 0;
  std::string error;
  ASSERT_TRUE(history.Undo(host, &mark, &error)) << error;
  recorder.SetLength(mark);
  EXPECT_EQ(mark, afterOne);
  EXPECT_EQ(host::DumpScene(host), one);
  // Redo brings the undone lines back; undone again, a new action takes their place.
  ASSERT_TRUE(history.Redo(host, &mark, &error));
  recorder.SetLength(mark);
  EXPECT_NE(recorder.Text().find("viewport drag 0 100 50 100"), std::string::npos);
  ASSERT_TRUE(history.Undo(host, &mark, &error));
  recorder.SetLength(mark);
  // The undo closed the panels (the scene was loaded): the editor opens its panel again.
  ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, PASS_CLASS_ID));
  Drag({0, -100, 50, -100, false});
  const std::string script = recorder.Text();
  EXPECT_EQ(script.find("viewport drag 0 100 50 100"), std::string::npos) << script;
  // What the replay had set is unknown after an undo: the panel and the view are set again.
  EXPECT_NE(script.find("create-panel Pass\nkeys none\nviewport camera off\nviewport scale 1\nviewport plane 0\n"
                        "snap angle 0\nviewport drag 0 -100 50 -100\n"),
            std::string::npos)
      << script;
  const std::string made = host::DumpScene(host);
  EXPECT_EQ(Replayed(), made);
}

TEST_F(SessionScript, WordsAreQuotedWhereTheyMustBeAndRefusedWhereNoWordHoldsThem) {
  using host::app::ScriptWord;
  EXPECT_EQ(ScriptWord("Gate01"), "Gate01");
  EXPECT_EQ(ScriptWord("Vista Point01"), "\"Vista Point01\"");
  EXPECT_EQ(ScriptWord(""), "\"\"");
  EXPECT_EQ(ScriptWord("#1"), "\"#1\"");
  EXPECT_EQ(ScriptWord("a\"b"), "a\"b");
  EXPECT_EQ(ScriptWord("\"ab"), "\"\"\"ab\"");
  EXPECT_EQ(ScriptWord("a \"b"), "\"a \"\"b\"");
  EXPECT_EQ(ScriptWord("a\nb"), std::nullopt);
  EXPECT_EQ(ScriptWord(std::string("a\0b", 3)), std::nullopt);
  // Every word reads back as the text it was made from, among other words.
  for (std::string text :
       {"Gate01", "", "\"", "\"\"", "a \"b\" c", "\"#1", "# x", "tab\there", "end\r", " lead", "-"}) {
    std::optional<std::string> word = ScriptWord(text);
    ASSERT_TRUE(word) << text;
    std::optional<host::app::SplitLine> split = host::app::SplitScriptLine("rename " + *word + " " + *word + " # c");
    ASSERT_TRUE(split) << *word;
    EXPECT_EQ(split->words, (std::vector<std::string>{"rename", text, text})) << *word;
  }
  // An action whose line no word can hold is not written, and is named.
  recorder.BeginAction();
  EXPECT_FALSE(recorder.EndAction({"select Gate01", ""}));
  EXPECT_EQ(recorder.Length(), 0u);
  EXPECT_EQ(recorder.Unwritten(), std::vector<std::string>{"select Gate01"});
}

}  // namespace
