// The editor's own actions without a browser: the person is the scripted operator, the page's commands
// are given as the page sends them. Each action changes the scene, is written as its script lines, and
// is undone and redone exactly; the saved script replayed by `skelvane run` makes the editor's scene.
#include "host/editor/editor_actions.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "host/core/scene_dump.h"
#include "host/editor/window_views.h"
#include "host/program/program.h"
#include "host/script/script_runner.h"
#include "host/script/standard_language.h"
#include "host/sdk/camera.h"
#include "host/ui/command_panel.h"
#include "host/ui/scripted_operator.h"
#include "tests/support/movie_reader.h"
#include "tests/support/plugin_module.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using host::editor::Json;

class EditorActionsTest : public ::testing::Test {
 protected:
  // The order is fixed: the actions work on the started program, and their own operator, which
  // wraps the scripted person, must be in charge before the session is opened.
  void SetUp() override {
    testing_support::CopyPluginModule(dir / "plugins");
    std::ostringstream err;
    program = host::app::ProgramHost::Start((dir / "plugins").string(), err);
    ASSERT_TRUE(program) << err.str();
    actions = std::make_unique<host::editor::EditorActions>(*program, person);
    scoped = std::make_unique<host::ScopedOperator>(actions->InCharge());
    actions->Opened("", {});
  }
  // Releases in the reverse order of SetUp, so nothing outlives what it refers to. It can run
  // twice in one test, since the replay check calls it early and gtest calls it again; resetting
  // an empty pointer does nothing.
  void TearDown() override {
    scoped.reset();
    actions.reset();
    program.reset();
  }

  host::Host& Host() { return program->GetHost(); }
  // A command as the page sends it; the panels' own commands as the session runs them.
  std::string Do(const Json& command) {
    // An empty string means the command was carried out, anything else is the reason it was not.
    // Execute is handed a callback for the commands that belong to the session, and this one knows
    // two of them, "rollup" and "select".
    return actions->Execute(command, [this](const Json& c) -> std::string {
      if (c["op"] == "rollup") {
        host::DialogAction action;
        EXPECT_TRUE(host::editor::ReadDialogAction(c["action"], &action));
        std::string why;
        return host::Panels().Operate(action, &why) ? "" : why;
      }
      if (c["op"] == "select") {
        // The names replace the selection instead of adding to it.
        Host().ClearNodeSelection();
        for (const Json& name : c["names"]) Host().SelectNode(Host().GetNodeByName(name.get<std::string>().c_str()));
        return "";
      }
      return "no command " + c["op"].dump();
    });
  }
  // Finds the class by its name among the registered geometry classes, so the tests need not know
  // its class ID.
  void OpenCreatePanel(const std::string& className) {
    for (ClassDesc* desc : Host().Classes().All()) {
      if (desc->SuperClassID() == GEOMOBJECT_CLASS_ID && desc->ClassName() == className) {
        ASSERT_TRUE(host::Panels().OpenCreatePanel(desc->SuperClassID(), desc->ClassID()));
      }
    }
  }
  std::string Script() {
    std::string text = actions->Recorder().Text();
    return text;
  }
  // Lines run on the editor's own host as a script of their own (it answers what they ask), the
  // plug-in's dumps included.
  std::string Run(const std::string& lines) {
    static const host::app::ScriptLanguage language = host::app::StandardLanguage();
    // A separate operator takes the questions and collects the output while the lines run, so the
    // transcript holds nothing from `person`. The scoped object puts it in charge for the length
    // of this call.
    host::ScriptedOperator quiet;
    host::ScopedOperator answering(quiet);
    host::app::ScriptContext context(Host(), quiet);
    context.SetPlugin(&program->Plugin());
    std::istringstream in(lines);
    std::ostringstream errors;
    // Errors in the lines are reported as a test failure, but the transcript so far is still
    // returned.
    EXPECT_EQ(host::app::RunScript(language, in, context, errors), 0) << errors.str();
    std::string out;
    for (const std::string& line : quiet.Transcript()) out += line + "\n";
    return out;
  }
  // One line for the node list, then one for each node in scene order. Names go through ScriptWord
  // so that one with blanks or quotes stays a single word.
  std::string DumpLines() {
    std::string lines = "dump nodes\n";
    for (SceneNode* node : Host().GetScene().NodeList())
      lines += "dump node " + host::app::ScriptWord(node->GetName()).value() + "\n";
    return lines;
  }

  // The session's script, replayed by `skelvane run` once the editor has gone, dumps the nodes as the
  // editor's scene dumps them.
  void ExpectTheScriptMakesTheScene() {
    // Whatever is needed from the editor is taken here, before TearDown destroys its host. The
    // declarators are initialised from left to right, so the dump lines exist before they are run.
    const std::string dumps = DumpLines(), held = Run(dumps), script = Script();
    TearDown();
    testing_support::CopyPluginModule(dir / "replay");
    std::istringstream in(script + dumps);
    std::ostringstream out, err;
    // The "-" makes the program read its script from `in`. The session's script comes first and
    // the dump lines after it, so the outputs match only if the replayed actions print nothing
    // themselves.
    ASSERT_EQ(host::app::RunProgram({"run", "-", "--plugins", (dir / "replay").string()}, in, out, err), 0)
        << err.str();
    EXPECT_EQ(out.str(), held);
  }

  TempDir temp_;
  // Initialised from temp_, so it has to be declared after it. The pointers below are destroyed
  // from the last to the first, as in TearDown.
  fs::path dir = temp_.path();
  host::ScriptedOperator person;
  std::unique_ptr<host::app::ProgramHost> program;
  std::unique_ptr<host::editor::EditorActions> actions;
  std::unique_ptr<host::ScopedOperator> scoped;
};

TEST_F(EditorActionsTest, EachActionIsWrittenUndoneAndRedoneAndTheScriptMakesTheSameScene) {
  struct Case {
    const char* what;
    std::function<void()> before;  // panels the person opens first: no action of their own
    Json command;
    std::string lines;  // what the action adds to the script, its preparation included
  };
  // In the script a word with blanks is put in quotes and its own quotes are doubled: this name is
  // written as "big ""B"" gate".
  const std::string quoted = "big \"B\" gate";
  // The cases run in this order on one scene and build on each other. The two drags make Gate01
  // and Gate02; renaming Gate02 frees that name, so the clone of Gate01 becomes the new Gate02,
  // and the last case deletes the renamed node. The second drag adds a single line because the
  // panel and viewport settings written with the first still hold.
  const std::vector<Case> cases = {
      {"create a Gate by a drag",
       [this] { OpenCreatePanel("Gate"); },
       {{"op", "view-drag"}, {"x0", 0}, {"y0", 0}, {"x1", 20}, {"y1", 0}},
       "time 0\nanimate off\ncreate-panel Gate\nkeys none\nviewport camera off\nviewport scale 1\n"
       "viewport plane 0\nsnap angle 0\nviewport drag 0 0 20 0\n"},
      {"and another",
       {},
       {{"op", "view-drag"}, {"x0", 100}, {"y0", 0}, {"x1", 120}, {"y1", -10}},
       "viewport drag 100 0 120 -10\n"},
      {"change a parameter in its rollup",
       [this] {
         // Selecting and opening the modify panel add no undo step; their traces in the script,
         // such as "modify Gate01", are written with the action that follows.
         Do({{"op", "select"}, {"names", {"Gate01"}}});
         host::Panels().Modify(Host().GetNodeByName("Gate01"));
       },
       {{"op", "rollup"}, {"action", {{"kind", "set"}, {"control", 1022}, {"text", "250"}}}},
       "modify Gate01\nkeys none\nrollup set 1022 250\n"},
      {"move",
       {},
       {{"op", "move"}, {"names", {"Gate02"}}, {"x", 100}, {"y", 30}, {"z", 5}, {"yaw", 45}, {"pitch", 0}, {"roll", 0}},
       "move Gate02 100 30 5 45 0 0\n"},
      {"place by the gizmo",
       {},
       {{"op", "place"}, {"names", {"Gate01"}}, {"tm", {0, 1, 0, -1, 0, 0, 0, 0, 1, 7, 8, 9}}},
       "place Gate01 0 1 0 -1 0 0 0 0 1 7 8 9\n"},
      {"rename to a name with quotes and blanks",
       {},
       {{"op", "rename"}, {"names", {"Gate02"}}, {"name", quoted}},
       "rename Gate02 \"big \"\"B\"\" gate\"\n"},
      {"wire colour",
       {},
       {{"op", "colour"}, {"names", {quoted}}, {"colour", {10, 20, 30}}},
       "colour \"big \"\"B\"\" gate\" 10 20 30\n"},
      {"clone", {}, {{"op", "clone"}, {"names", {"Gate01"}}}, "clone Gate01 Gate02\nselect Gate02\n"},
      {"delete", {}, {{"op", "delete"}, {"names", {quoted}}}, "modify\ndelete \"big \"\"B\"\" gate\"\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.before) c.before();
    // Taken after the preparation, so that undoing the action has to lead back to exactly this
    // scene and this script.
    const std::string before = host::DumpScene(Host()), script = Script();
    ASSERT_EQ(Do(c.command), "");
    const std::string after = host::DumpScene(Host()), written = Script();
    EXPECT_NE(after, before);
    // The script grows by the action's lines (after what a replay needs set again after an undo), before
    // its closing redraw.
    ASSERT_EQ(written.substr(0, script.size() - 7), script.substr(0, script.size() - 7));
    // The script ends in "redraw\n", 7 characters, and new lines go in before it. For the second
    // drag the part from size() - 7 on is "viewport drag 100 0 120 -10\nredraw\n". Only the ending
    // is compared, because lines that restore settings after the previous case's undo may stand in
    // front.
    EXPECT_TRUE(written.substr(script.size() - 7).ends_with(c.lines + "redraw\n")) << written.substr(script.size() - 7);
    ASSERT_EQ(Do({{"op", "undo"}}), "");
    EXPECT_EQ(host::DumpScene(Host()), before);
    EXPECT_EQ(Script(), script);
    // The redo leaves the action in place, which the next case depends on.
    ASSERT_EQ(Do({{"op", "redo"}}), "");
    EXPECT_EQ(host::DumpScene(Host()), after);
    EXPECT_EQ(Script(), written);
  }
  // The value typed into the rollup reached the object's parameter and lasted through the later
  // actions. This has to run before the replay check, which ends the editor.
  EXPECT_NE(Run(DumpLines()).find("param 0 250"), std::string::npos);
  EXPECT_TRUE(actions->Recorder().Unwritten().empty());

  ExpectTheScriptMakesTheScene();
}

TEST_F(EditorActionsTest, WhatNoLineCanHoldIsRefusedOrNamedToThePerson) {
  OpenCreatePanel("Gate");
  ASSERT_EQ(Do({{"op", "view-drag"}, {"x0", 0}, {"y0", 0}, {"x1", 20}, {"y1", 0}}), "");
  const std::string script = Script();
  // A name with a line break: no word holds it, so the rename is refused and nothing changes.
  EXPECT_NE(Do({{"op", "rename"}, {"names", {"Gate01"}}, {"name", "two\nlines"}}), "");
  EXPECT_EQ(Script(), script);
  // A text with a line break typed into a rollup is taken by the host, but named as not written.
  host::Panels().Modify(Host().GetNodeByName("Gate01"));
  // The answer is not looked at: what counts is that the change is listed as unwritten.
  Do({{"op", "rollup"}, {"action", {{"kind", "set"}, {"control", 1022}, {"text", "1\n2"}}}});
  // Exactly one entry, so the refused rename above left none: it changed nothing that a script
  // could lack.
  ASSERT_EQ(actions->Recorder().Unwritten().size(), 1u);
  EXPECT_TRUE(actions->Recorder().Unwritten()[0].starts_with("a panel's control"))
      << actions->Recorder().Unwritten()[0];
  // The page is told of the same entries through the state.
  EXPECT_EQ(actions->State()["unwritten"], Json(actions->Recorder().Unwritten()));
}

TEST_F(EditorActionsTest, TwoHundredRandomActionsUndoneToTheStartRedoneToTheEndAndReplayed) {
  OpenCreatePanel("Gate");
  // A fixed seed, so a failing sequence comes back on the next run of the same build.
  std::mt19937 random(27);
  // Gives 0 to n - 1. It needs n of at least 1, which is why an empty scene is handled apart
  // below.
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const std::string start = host::DumpScene(Host());
  for (int action = 0; action < 200; ++action) {
    std::vector<std::string> names;
    // Renaming draws from 50 names, so two nodes can end up with the same one. A node that its own
    // name does not lead back to is left out, as a command by name would reach the other node.
    for (SceneNode* node : Host().GetScene().NodeList())
      if (Host().GetNodeByName(node->GetName()) == node) names.push_back(node->GetName());
    // With nothing in the scene the one useful action is to create, so kind 0 is forced.
    const int kind = names.empty() ? 0 : pick(8);
    const std::string name = names.empty() ? "" : names[pick(static_cast<int>(names.size()))];
    Json command;
    switch (kind) {
      case 0:
        OpenCreatePanel("Gate");
        command = {{"op", "view-drag"}, {"x0", pick(200)}, {"y0", pick(200)}, {"x1", pick(200)}, {"y1", pick(200)}};
        break;
      case 1:
        command = {{"op", "move"},  {"names", {name}},  {"x", pick(100)}, {"y", pick(100)},
                   {"z", pick(10)}, {"yaw", pick(360)}, {"pitch", 0},     {"roll", 0}};
        break;
      case 2:
        command = {{"op", "colour"}, {"names", {name}}, {"colour", {pick(256), pick(256), pick(256)}}};
        break;
      case 3:
        // The quote inside the name puts the script's quoting to the test in the replay.
        command = {{"op", "rename"}, {"names", {name}}, {"name", "N \"" + std::to_string(pick(50))}};
        break;
      case 4:
        command = {{"op", "clone"}, {"names", {name}}};
        break;
      case 5:
        command = {{"op", "delete"}, {"names", {name}}};
        break;
      case 6:
        // Switching animate changes how later moves are stored, so the sequence covers both moves
        // that set keys and moves that do not.
        command = {{"op", "animate"}, {"on", pick(2) == 1}};
        break;
      default:
        // Kind 7: one time in three a redo, otherwise an undo, so new actions also land in the
        // middle of the history.
        command = {{"op", pick(3) == 0 ? "redo" : "undo"}};
        break;
    }
    // The answer is ignored, so a command refused in the state the sequence has reached does not
    // fail the test; the scene comparisons below decide.
    Do(command);
  }
  const std::string end = host::DumpScene(Host());
  int steps = 0;
  // The limit of 1000 ends the loop should canUndo stay true; 200 actions cannot fill that many
  // steps if each adds at most one.
  for (; actions->State()["canUndo"] == true && steps < 1000; ++steps) ASSERT_EQ(Do({{"op", "undo"}}), "");
  // Guards against a run in which hardly anything was recorded, where the comparisons would prove
  // little.
  EXPECT_GT(steps, 40);
  EXPECT_EQ(host::DumpScene(Host()), start);
  while (actions->State()["canRedo"] == true) ASSERT_EQ(Do({{"op", "redo"}}), "");
  EXPECT_EQ(host::DumpScene(Host()), end);
  // Every action was written: the script makes the same scene.
  EXPECT_TRUE(actions->Recorder().Unwritten().empty());
  ExpectTheScriptMakesTheScene();
}

TEST_F(EditorActionsTest, APreviewFliesTheCamerasKeysAndTheHostRendersItsFrames) {
  // Looking down on a box from high above, then from closer.
  Run("range 0 30\ncreate box Block 40 0 0 0 0 0 20\ncreate camera Cam 40 0 100 40 0 0\nanimate on\n"
      "move Cam 40 0 100 0 0 0 0\nmove Cam 40 5 90 10 0 0 5\nmove Cam 45 0 50 30 0 0 25\nanimate off\n");
  ASSERT_EQ(Do({{"op", "preview"}, {"name", "Cam"}}), "");
  // Kept as a named value because `frames` refers into it.
  const Json preview = actions->State()["preview"];
  const Json& frames = preview["frames"];
  ASSERT_EQ(preview["first"], 0);
  // The camera's keys lie at frames 0, 5 and 25, so the preview covers 0 to 25, both included, and
  // not the whole range up to 30.
  ASSERT_EQ(frames.size(), 26u);
  SceneNode* camera = Host().GetNodeByName("Cam");
  for (int frame : {0, 5, 25}) {
    const Matrix3 tm = camera->GetNodeTM(frame * Host().TicksPerFrame());
    // A frame is twelve numbers, the matrix row by row: i = 7 is row 2, component 1, and 9 to 11
    // are the translation in row 3.
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(frames[frame][i].get<float>(), tm.GetRow(i / 3)[i % 3]) << frame;
  }
  // The first and last frames as the renderer draws them differ where the camera moved.
  std::string first, last;
  for (auto [frame, image] : {std::pair{0, &first}, std::pair{25, &last}}) {
    ASSERT_EQ(Do({{"op", "preview-frame"}, {"name", "Cam"}, {"frame", frame}, {"width", 64}, {"height", 48}}), "");
    *image = actions->PreviewImage();
    // A bitmap with a 54-byte header and 3 bytes a pixel: 64 * 3 = 192 bytes a row, already a
    // multiple of 4 and so without padding, times 48 rows is 9216, 9270 in all.
    ASSERT_EQ(image->size(), 54u + 64 * 3 * 48);
    EXPECT_EQ(image->substr(0, 2), "BM");
  }
  EXPECT_TRUE(first != last);
  // Looks past the header for a byte that is not zero; a wholly black picture would have none.
  EXPECT_TRUE(first.find_first_not_of('\0', 54) != std::string::npos) << "the box is seen";
  // What the author previews is what the movie holds: its first and last frames, pixel for pixel, in
  // either look (the shaded one with its samples and sky).
  std::vector<uint32_t> flatFirst;
  for (const char* look : {"flat", "shaded"}) {
    SCOPED_TRACE(look);
    const fs::path movie = dir / (std::string(look) + ".avi");
    // Run works on the editor's own host, so the look set here still holds when the preview frames
    // are drawn further down.
    Run(std::string("render look ") + look + "\nrender size 64 48\nrender output " + movie.string() +
        "\nselect Cam\nrender\n");
    testing_support::AviMovie avi;
    std::string why;
    ASSERT_TRUE(testing_support::ReadAvi(movie.string(), &avi, &why)) << why;
    // The movie covers the whole range, frames 0 to 30, while the preview stopped at 25. Both
    // begin at frame 0, so the same index means the same frame in either.
    ASSERT_EQ(avi.frames.size(), 31u);
    // The first pass, in the flat look, stores its opening frame; the shaded pass is compared with
    // it, which shows that the look setting had an effect.
    if (flatFirst.empty())
      flatFirst = avi.frames[0];
    else
      EXPECT_TRUE(avi.frames[0] != flatFirst) << "the shaded look is another picture";
    for (auto [frame, image] : {std::pair{0, &first}, std::pair{25, &last}}) {
      ASSERT_EQ(Do({{"op", "preview-frame"}, {"name", "Cam"}, {"frame", frame}, {"width", 64}, {"height", 48}}), "");
      *image = actions->PreviewImage();
      int differing = 0;
      for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 64; ++x) {
          // Bitmap rows run from the bottom up, so picture row y is stored as row 47 - y: the top
          // left pixel is at 54 + 47 * 192 = 9078, the bottom left one at 54.
          const size_t at = 54 + static_cast<size_t>(47 - y) * 64 * 3 + static_cast<size_t>(x) * 3;
          // The bitmap stores blue, green, red. They are put together with red in the lowest byte,
          // as the movie reader gives its pixels, whose top byte is masked off before comparing.
          const uint32_t shown = static_cast<uint8_t>((*image)[at + 2]) | static_cast<uint8_t>((*image)[at + 1]) << 8 |
                                 static_cast<uint32_t>(static_cast<uint8_t>((*image)[at])) << 16;
          differing += (avi.frames[frame][static_cast<size_t>(y) * 64 + x] & 0xffffffu) != shown;
        }
      }
      EXPECT_EQ(differing, 0) << "frame " << frame;
    }
  }
  // Too wide a frame is refused, and so is a preview through a node that is not a camera.
  EXPECT_NE(Do({{"op", "preview-frame"}, {"name", "Cam"}, {"frame", 0}, {"width", 5000}, {"height", 48}}), "");
  EXPECT_NE(Do({{"op", "preview"}, {"name", "Block"}}), "");
}

TEST_F(EditorActionsTest, ASelectedRailOrVistaPointOffersItsOwnCamerasFirst) {
  const fs::path project = dir / "project";
  fs::create_directories(project);
  // The answers stand before the presses that raise the questions, so that they are ready when a
  // dialog asks.
  Run("answer folder " + project.string() +
      "\nanswer dialog 122 press 1164\nanswer dialog 122 press 1160\npress rendering 1223\n"
      "answer file " SKELVANE_SOURCE_DIR
      "/examples/production/network.txt\npress modeling 1038\npress modeling 1041\n"
      "select Rail001to005\n");
  // A rail has two cameras, one for each direction. The arrays are compared in order, so the
  // rail's own direction has to come first.
  EXPECT_EQ(actions->State()["ownCameras"], Json({"CamR001to005", "CamR005to001"}));
  Run("select VP901to902\n");
  // Each turn between two of its exits, both ways, as the plug-in names them.
  std::string exits = Run("dump node VP901to902\n");
  // Skips the 6 characters of "exits " so that the stream starts at the first of the four numbers.
  exits = exits.substr(exits.find("exits ") + 6);
  std::istringstream in(exits);
  std::vector<int> x(4);
  for (int& exit : x) in >> exit;
  std::vector<std::string> expected;
  char name[32];
  // The exits form a ring: turn 3 pairs x[3] with x[0]. A negative number marks a missing exit, so
  // its pairs are dropped. With exits 1, 2, -1, -1 turn 0 gives CamV001to002 and CamV002to001, and
  // the other turns give nothing.
  for (int turn = 0; turn < 4; ++turn)
    for (auto [a, b] : {std::pair{x[turn], x[(turn + 1) % 4]}, std::pair{x[(turn + 1) % 4], x[turn]}}) {
      std::snprintf(name, sizeof name, "CamV%03dto%03d", a, b);
      // Opposite turns can name the same pair of exits; the search keeps a camera from being
      // expected twice.
      if (a >= 0 && b >= 0 && std::find(expected.begin(), expected.end(), name) == expected.end())
        expected.push_back(name);
    }
  // Without an expected camera the comparison below could pass on two empty lists.
  ASSERT_FALSE(expected.empty()) << exits;
  EXPECT_EQ(actions->State()["ownCameras"], Json(expected));
  Run("select Gate01\n");
  EXPECT_EQ(actions->State()["ownCameras"], Json::array());
}

}  // namespace
