// Saving scene text files: the layout byte for byte, the transform dialog, the check before writing,
// the records that interrupt a save, and files that go back to the scene they came from.
#include "plugin/textfile/scene_text_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ranges>
#include <string>
#include <vector>

#include "host/core/box_object.h"
#include "host/ui/dialog_actions.h"
#include "tests/plugin/textfile/text_file_fixture.h"

namespace skelvane {

namespace {

using testing_support::TextFileTest;

constexpr int kTransformDialog = 114;
constexpr int kSave = 1032, kCancel = 1033;
constexpr int kScaleX = 1035, kBiasX = 1037, kScaleY = 1039, kScaleZ = 1043;

// Every line without its line feed; the text ends with one.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

bool IsRecordLine(const std::string& line) {
  for (const char* keyword : {"GATE ", "PASS ", "RAIL ", "VIST "})
    if (line.starts_with(keyword)) return true;
  return false;
}

std::string DataFile(const char* name) {
  return ReadWholeFile(std::string(SKELVANE_SOURCE_DIR) + "/tests/plugin/textfile/data/" + name);
}

// The file with the record lines of each section (runs of lines that start with a keyword of a record)
// in reverse order.
std::string ReversedSections(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  for (size_t i = 0; i < lines.size();) {
    size_t end = i;
    while (end < lines.size() && IsRecordLine(lines[end])) ++end;
    std::reverse(lines.begin() + static_cast<std::ptrdiff_t>(i), lines.begin() + static_cast<std::ptrdiff_t>(end));
    i = end + 1;
  }
  std::string joined;
  for (const std::string& line : lines) joined += line + "\n";
  return joined;
}

std::vector<std::string> SortedLines(const std::string& text) {
  std::vector<std::string> lines = Lines(text);
  std::sort(lines.begin(), lines.end());
  return lines;
}

class SceneTextWriterTest : public TextFileTest {
 protected:
  // The network of the format's own example, made from objects. The newest node comes first in the
  // node list, so the nodes are made from the last line up.
  void MakeSampleNetwork() {
    struct GateLine {
      Class_ID kind;
      const char* name;
      Point3 at;
      float yaw, pitch, speed;
      WireColor colour;
    };
    const GateLine lines[] = {
        {GATE_CLASS_ID, "Gate01", {0, 0, 0}, 0, 0, 100, 0x00ffff},
        {PASS_CLASS_ID, "Pass01", {50, 25.5f, 3}, 30, 5, 80, 0xff8000},
        {GATE_CLASS_ID, "Gate02", {100, 0, 0}, 0, 0, 100, 0x00ffff},
        {GATE_CLASS_ID, "Gate901", {100, 50, 0}, 90, 0, 100, 0x00ffff},
        {GATE_CLASS_ID, "Gate902", {100, 60, 0}, -90, 0, 100, 0x00ffff},
    };
    for (const GateLine& line : std::views::reverse(lines)) {
      SceneNode* node = AddGatePass(line.kind, line.name, line.at, line.yaw, line.pitch);
      IParamBlock* block = GatePassOf(node)->pblock;
      block->SetValue(kGatePassSpeed, 0, line.speed);
      block->SetValue(kGatePassTensionBackward, 0, 1.0f);
      block->SetValue(kGatePassTensionForward, 0, 1.0f);
      block->SetValue(kGatePassForcedPitch, 0, 0.0f);
      block->SetValue(kGatePassDisplaySize, 0, 10.0f);
      node->SetWireColor(line.colour);
    }
    SceneNode* rail = AddRail({"Gate01", "Gate02", "Pass01"}, "Rail001to002");
    IParamBlock* block = RailOf(rail)->pblock;
    for (int index : {kRailFromForward, kRailToForward, kRailForwardCamera, kRailBackwardCamera})
      block->SetValue(index, 0, 1);
    for (int index : {kRailFromCap, kRailToCap, kRailGravitationExcluded, kRailForcedRollOn})
      block->SetValue(index, 0, 0);
    block->SetValue(kRailSides, 0, 6);
    block->SetValue(kRailSegmentationType, 0, 2);
    const std::pair<int, float> reals[] = {
        {kRailFromTension, 1},      {kRailToTension, 1},           {kRailDefaultTension, 1},
        {kRailRadius, 10},          {kRailSegmentationValue, 1},   {kRailForcedRollStart, 0.1f},
        {kRailForcedRollEnd, 0.9f}, {kRailForcedRollPeakAt, 0.5f}, {kRailForcedRollPeakAngle, 30}};
    for (auto [index, value] : reals) block->SetValue(index, 0, value);
    rail->SetWireColor(0xff0000);
    SceneNode* vista = AddVistaPoint("Gate901", "Gate902", "VP901to902");
    VistaOf(vista)->pblock->SetValue(kVistaFrames, 0, 24);
    vista->SetWireColor(0x0000ff);
  }
};

TEST_F(SceneTextWriterTest, WritesTheNetworkInTheFormatsLayout) {
  MakeSampleNetwork();
  bool saved = false;
  EXPECT_EQ(Save(&saved), DataFile("one_of_each_record.txt"));
  EXPECT_TRUE(saved);
  EXPECT_EQ(LastMessage(), "message info Saved to text file|File:   " + path +
                               "\\n\\r\\n\\rGates:  4\\n\\rPasses: 1\\n\\rRails:  1\\n\\rVPs:   1 -> ok");
  EXPECT_EQ(host.Status().Depth(), 0);
}

TEST_F(SceneTextWriterTest, AFileLoadedAndSavedAgainGivesItsOwnLinesInNodeListOrder) {
  for (const char* name : {"one_of_each_record.txt", "assorted.txt"}) {
    const std::string original = DataFile(name);
    ASSERT_FALSE(original.empty()) << name;
    Fresh();
    ASSERT_TRUE(Load(original)) << name << ": " << LastMessage();
    // The newest node comes first: each section comes back in the reverse order of the file.
    std::string again = Save();
    EXPECT_EQ(again, ReversedSections(original)) << name;
    // Loaded in that order, the scene saves as the original.
    Fresh();
    ASSERT_TRUE(Load(again)) << name;
    EXPECT_EQ(Save(), original) << name;
    // Loaded over the nodes it made, the file gives the same lines again.
    ASSERT_TRUE(Load(again)) << name;
    EXPECT_EQ(SortedLines(Save()), SortedLines(original)) << name;
  }
}

TEST_F(SceneTextWriterTest, APoseNearTheVerticalReadsBackWhatWasSet) {
  // Pitched between 87.4 and 89.5 degrees with a roll, a Pass once read back yaw + roll.
  const float pitches[] = {87.5f, 88, 89, 89.4f};
  for (float pitch : pitches) {
    Fresh();
    char text[256];
    std::snprintf(text, sizeof text, "PASS Pass01 0 0 0 40 %g 30 100 1 1 0 10 0 0 0\nEND\n", pitch);
    Load(text);
    GatePassSnapshot pass = Snapshot("Pass01");
    EXPECT_FLOAT_EQ(pass.yaw, 40) << pitch;
    EXPECT_FLOAT_EQ(pass.pitch, pitch) << pitch;
    EXPECT_FLOAT_EQ(pass.roll, 30) << pitch;
  }
  // Saved and loaded again into an empty scene, again and again, the pose stays.
  Fresh();
  AddGate("Gate01", {0, 0, 0});
  SceneNode* pass = AddPass("Pass01", {10, 0, 0});
  pass->SetNodeTM(0, FrameFromAngles(Point3(10, 0, 0), 90, 88, 40));
  AddGate("Gate02", {20, 0, 0});
  std::string text = Save();
  const std::string passLine = Lines(text).at(10);
  ASSERT_TRUE(passLine.starts_with("PASS         Pass01         10          0          0       40       88       90 "))
      << text;
  for (int round = 0; round < 3; ++round) {
    Fresh();
    ASSERT_TRUE(Load(text));
    text = Save();
    EXPECT_EQ(Lines(text).at(10), passLine) << round;
  }
}

TEST_F(SceneTextWriterTest, TheTransformDialogStoresItsValuesAndTheFileUsesThem) {
  MakeSampleNetwork();
  person.QueueDialogAction(kTransformDialog, host::SetTextAction(kScaleX, "2"));
  person.QueueDialogAction(kTransformDialog, host::SetTextAction(kBiasX, "10"));
  person.QueueDialogAction(kTransformDialog, host::SetTextAction(kScaleY, "0"));
  person.QueueDialogAction(kTransformDialog, host::SetTextAction(kScaleZ, "-3"));
  person.QueueDialogAction(kTransformDialog, host::PressAction(kSave));
  person.QueueFile(std::nullopt);
  EXPECT_FALSE(SaveSceneText());
  // Kept though the file dialog was cancelled; scales of 0 and below became 1.
  EXPECT_FLOAT_EQ(theTextTransform.scaleX, 2);
  EXPECT_FLOAT_EQ(theTextTransform.biasX, 10);
  EXPECT_FLOAT_EQ(theTextTransform.scaleY, 1);
  EXPECT_FLOAT_EQ(theTextTransform.scaleZ, 1);

  person.shownTexts.clear();
  person.QueueDialogAction(kTransformDialog, host::PressAction(kSave));
  person.QueueFile(path);
  EXPECT_TRUE(SaveSceneText());
  EXPECT_EQ(person.shownTexts.at(kTransformDialog).at(kScaleX), "2");
  EXPECT_EQ(person.shownTexts.at(kTransformDialog).at(kScaleY), "1");
  std::string text = ReadWholeFile(path);
  EXPECT_NE(text.find("GATE_X            2           10\nGATE_Y            1            0\n"), std::string::npos);
  // Gate02 at world X 100 is written at (100 - 10) / 2.
  EXPECT_NE(text.find("GATE         Gate02         45          0"), std::string::npos) << text;

  Fresh();
  ASSERT_TRUE(Load(text));
  EXPECT_FLOAT_EQ(Snapshot("Gate02").x, 100);

  // Cancel in the dialog ends the command and changes nothing.
  person.QueueDialogAction(kTransformDialog, host::SetTextAction(kScaleX, "5"));
  person.QueueDialogAction(kTransformDialog, host::PressAction(kCancel));
  EXPECT_FALSE(SaveSceneText());
  EXPECT_FLOAT_EQ(theTextTransform.scaleX, 2);
}

TEST_F(SceneTextWriterTest, ASaveWithoutTheDialogAfterALoadWithAScaleOfZeroWritesScaleOne) {
  ASSERT_TRUE(Load("GATE_X 0 5\nGATE_Y -2 1\nGATE Gate01 8 3 0 0 0 0 100 1 1 0 10 0 0 0\nEND"));
  std::string text = Save();
  EXPECT_NE(text.find("GATE_X            1            5\nGATE_Y            1            1\n"), std::string::npos)
      << text;
  EXPECT_NE(text.find("GATE         Gate01          0         -6          0 "), std::string::npos) << text;
  EXPECT_FLOAT_EQ(theTextTransform.scaleX, 1);
}

TEST_F(SceneTextWriterTest, AnEmptySceneOrAFailedCheckWritesNoFile) {
  EXPECT_FALSE(SaveSceneText());
  EXPECT_EQ(Messages(), std::vector<std::string>{"message error No Gate/Pass nodes found|Create some first -> ok"});
  for (const std::string& line : person.Transcript()) EXPECT_EQ(line.find("dialog 114"), std::string::npos);

  // A Rail that cannot be resolved fails the check, which selects it.
  AddGate("Gate01", {0, 0, 0});
  SceneNode* rail = AddRail({"Gate01", "Gate09"}, "Rail001to009");
  Mark();
  bool saved = true;
  EXPECT_EQ(Save(&saved), "");
  EXPECT_FALSE(saved);
  ASSERT_EQ(Messages().size(), 1u);
  ASSERT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_EQ(host.GetSelNode(0), rail);
}

TEST_F(SceneTextWriterTest, ARecordThatFailsItsCheckInterruptsTheSave) {
  MakeSampleNetwork();
  const std::string complete = Save();
  const size_t railLine = complete.find("RAIL Rail001to002");
  ASSERT_NE(railLine, std::string::npos);
  const std::string interrupt = "\n\n ERROR INTERRUPT \n\n";

  // The Pass a Rail names is gone: the check lets it through, the writer stops at its slot.
  host.DeleteNode(host.GetNodeByName("Pass01"));
  Mark();
  bool saved = true;
  std::string text = Save(&saved);
  EXPECT_FALSE(saved);
  // The Gate lines without the Pass, and the Rail's line up to its last Pass slot.
  std::string expected = complete.substr(0, railLine);
  size_t passLine = expected.find("PASS");
  expected.erase(passLine, expected.find('\n', passLine) + 1 - passLine);
  expected +=
      "RAIL Rail001to002  Gate01  1  0        1  Gate02  1  0        1         Pass01              *  "
      "            *              *              *              * " +
      interrupt;
  EXPECT_EQ(text, expected);
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], RefersToInvalid("Rail001to002", "Pass01"));
  EXPECT_EQ(messages[1], "message info Saved to text file|File:   " + path +
                             "\\n\\r\\n\\rGates:  4\\n\\rPasses: 0\\n\\rRails:  0\\n\\rVPs:   0 -> ok");
}

TEST_F(SceneTextWriterTest, APassNameTheReaderWouldSplitIsRefused) {
  AddGate("Gate01", {0, 0, 0});
  AddPass("Pass A", {10, 5, 0});
  AddGate("Gate02", {20, 0, 0});
  bool saved = true;
  std::string text = Save(&saved);
  EXPECT_FALSE(saved);
  EXPECT_EQ(Messages()[0], "message error Invalid name for Pass object|<Pass A> -> ok");
  EXPECT_EQ(text.find("Pass A"), std::string::npos);
  // Gate02, the newest node, was written before the Pass; Gate01 would come after it.
  EXPECT_NE(text.find("Gate02"), std::string::npos);
  EXPECT_EQ(text.find("Gate01"), std::string::npos);
  EXPECT_TRUE(text.ends_with(" \n\n\n ERROR INTERRUPT \n\n")) << text;
  EXPECT_EQ(text.find("END"), std::string::npos);

  // In a Rail's slot too (the record on its own: in a save the Pass's own line stops it first).
  SceneNode* rail = AddRail({"Gate01", "Gate02", "Pass A"}, "Rail001to002");
  Mark();
  SceneTextWriter writer;
  writer.file = CreateTextWrite("%s", path.c_str());
  ASSERT_NE(writer.file, nullptr);
  EXPECT_FALSE(WriteRailRecord(writer, rail));
  EXPECT_EQ(writer.file, nullptr);
  EXPECT_TRUE(writer.interrupted);
  EXPECT_EQ(Messages(), std::vector<std::string>{"message error Invalid name for Pass object|<Pass A> -> ok"});
  std::string line = ReadWholeFile(path);
  EXPECT_EQ(line.substr(0, 5), "RAIL ");
  EXPECT_NE(line.find("         Pass A              *"), std::string::npos) << line;
  EXPECT_TRUE(line.ends_with("              * \n\n ERROR INTERRUPT \n\n")) << line;
  // Once interrupted, later records are passed over without a word.
  EXPECT_FALSE(WriteRailRecord(writer, rail));
  EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(SceneTextWriterTest, AFileThatCannotBeWrittenIsNotReportedAsSaved) {
  MakeSampleNetwork();
  std::string folderless = dir.File("no/such/folder.txt");
  EXPECT_FALSE(SaveSceneTextFile(folderless.c_str()));
  EXPECT_EQ(LastMessage(), "message error Can't open file for output|File name: " + folderless + " -> ok");
  EXPECT_FALSE(SaveSceneTextFile("/dev/full"));
  EXPECT_EQ(LastMessage(), "message error Output Error|File /dev/full -> ok");
}

}  // namespace

}  // namespace skelvane
