#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "host/sdk/window.h"
#include "host/ui/automatic_operator.h"
#include "host/ui/window_registry.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_system_fixture.h"

namespace {

class Operators : public testing_support::WindowSystemTest {};

TEST_F(Operators, PicksNamesAndDragsComeFromTheirQueuesElseCancel) {
  op.QueuePick({false, "Gate001"});
  // A right click carries no node name; it is how a pick is cancelled.
  op.QueuePick({true, ""});
  op.QueueByName("Pass003");
  op.QueueDrag({10, 20, 40, 25, true});

  host::PickAnswer first = op.PickNode({"Select Start Gate"});
  EXPECT_FALSE(first.rightClick);
  EXPECT_EQ(first.node, "Gate001");
  EXPECT_TRUE(op.PickNode({"Select End Gate"}).rightClick);
  // Both queued picks are used by now, so this right click is the answer of an empty queue.
  EXPECT_TRUE(op.PickNode({"Select End Gate"}).rightClick);

  EXPECT_EQ(op.ChooseByName({"Select Pass #1", "Select", {"Pass003"}, true, {}}), "Pass003");
  // The only queued name went to the call before, and an empty queue chooses nothing.
  EXPECT_EQ(op.ChooseByName({"Select Pass #1", "Select", {"Pass003"}, true, {}}), std::nullopt);

  std::optional<host::DragAnswer> drag = op.Drag({});
  ASSERT_TRUE(drag);
  EXPECT_EQ(drag->x1, 40);
  EXPECT_TRUE(drag->shift);
  EXPECT_FALSE(op.Drag({}));
  EXPECT_TRUE(op.UnusedAnswers().empty());
}

TEST_F(Operators, UnusedAnswersAreReportedInTheOrderTheyWereQueued) {
  // The last argument is a line number kept with the answer and returned in UnusedAnswer::line.
  // The numbers are deliberately not in queuing order (3, 1, 2, 4), so sorting by line would be
  // noticed.
  op.QueueDialogAction(122, host::SetTextAction(1171, "5"), 3);
  op.QueueMessageAnswer(IDYES, 1);
  op.QueueFile("a.txt", 2);
  op.QueueFolder(std::nullopt, 4);
  op.QueueDialogAction(110, host::PressAction(1073), 5);
  op.QueuePick({false, "Gate002"}, 6);
  op.QueueByName(std::nullopt, 7);
  op.QueueDrag({1, 2, 3, 4, false}, 8);
  op.QueueDialogAction(122, host::CheckAction(1208, false), 9);
  op.QueueMessageAnswer(IDOK, 10);
  MessageBox(nullptr, "t", "c", MB_YESNO);

  std::vector<std::string> described;
  std::vector<int> lines;
  for (const host::UnusedAnswer& a : op.UnusedAnswers()) {
    described.push_back(a.description);
    lines.push_back(a.line);
  }
  // One list across all kinds, in queuing order. An answer without a value, such as the folder
  // queued as nullopt, is written as "-".
  EXPECT_EQ(described,
            (std::vector<std::string>{"answer dialog 122 set 1171 5", "answer file a.txt", "answer folder -",
                                      "answer dialog 110 press 1073", "answer pick Gate002", "answer byname -",
                                      "answer drag 1 2 3 4", "answer dialog 122 check 1208 0", "answer message ok"}));
  EXPECT_EQ(lines, (std::vector<int>{3, 2, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(Operators, TranscriptLinesAlsoGoToTheListenerAsTheyHappen) {
  std::vector<std::string> heard;
  host::ScriptedOperator listened([&](const std::string& line) { heard.push_back(line); });
  host::ScopedOperator scoped(listened);
  MessageBox(nullptr, "one", "A", MB_OK);
  // A line written directly takes its place between the message lines, both for the listener and
  // in the transcript.
  listened.Write("node Gate001 Gate 0 0 255");
  MessageBox(nullptr, "two", "B", MB_OK);
  EXPECT_EQ(heard, (std::vector<std::string>{"message none A|one -> ok", "node Gate001 Gate 0 0 255",
                                             "message none B|two -> ok"}));
  EXPECT_EQ(listened.Transcript(), heard);
}

TEST_F(Operators, TheAutomaticOperatorPressesDefaultsAndPrintsWhatItShows) {
  std::ostringstream out;
  host::AutomaticOperator automatic(out);
  host::ScopedOperator scoped(automatic);
  TempDir dir;
  const std::string scene = dir.File("scene.txt"), project = dir.File("proj");
  automatic.AddFile(scene);
  automatic.AddFolder(project);

  EXPECT_EQ(MessageBox(nullptr, "Rails: 3\n\rCameras: 6", "Create cameras", MB_YESNO | MB_ICONINFORMATION), IDYES);
  std::string path;
  FileDialogRequest open;
  EXPECT_TRUE(GetOpenFileName(open, &path));
  EXPECT_EQ(path, scene);
  EXPECT_FALSE(GetSaveFileName(open, &path));
  std::filesystem::create_directory(project);
  EXPECT_TRUE(BrowseForFolder(nullptr, "", &path));
  EXPECT_EQ(path, project);
  EXPECT_FALSE(BrowseForFolder(nullptr, "", &path));
  EXPECT_TRUE(automatic.PickNode({}).rightClick);
  EXPECT_FALSE(automatic.ChooseByName({}));

  EXPECT_EQ(out.str(),
            "[info] Create cameras\n  Rails: 3\n  Cameras: 6\n  -> yes\n"
            "open file: " +
                scene + "\nsave file: cancelled\nfolder: " + project + "\nfolder: cancelled\n");
}

// Needs no window fixture, because the formatter gets the whole message and its answer as
// arguments.
TEST(ReadableMessages, EveryKindOfLineBreakIsOneBreak) {
  struct Case {
    std::string text, shown;
  };
  // A pair of \n and \r in either order counts once, but \n\n is two breaks with an indented empty
  // line between them. A break at the end also leaves an indented empty line: "a\rb\n" gives "a",
  // "b" and a blank.
  for (const Case& c : {Case{"a\n\rb", "a\n  b"}, Case{"a\r\nb", "a\n  b"}, Case{"a\nb", "a\n  b"},
                        Case{"a\n\nb", "a\n  \n  b"}, Case{"a\rb\n", "a\n  b\n  "}}) {
    EXPECT_EQ(host::FormatMessageForReading({nullptr, "C", c.text, MB_OK}, IDOK),
              "[none] C\n  " + c.shown + "\n  -> ok");
  }
}

}  // namespace
