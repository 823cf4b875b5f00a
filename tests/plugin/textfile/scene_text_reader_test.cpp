// Loading scene text files: keywords and comments, fields and their missing-field messages, the
// transform lines, the Rail and Vista Point checks, replacing nodes, the summary and the scene check.
#include "plugin/textfile/scene_text_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "host/core/box_object.h"
#include "tests/plugin/textfile/text_file_fixture.h"

namespace skelvane {

namespace {

using testing_support::TextFileTest;

// Feeds short scene texts to the reader and checks what each load leaves behind: its return value,
// the messages shown in order, and the nodes in the host scene. The texts are joined from these
// constants and Rail(), so that a Rail can follow the Gates and Passes it names. A read that stops
// early gives a box naming the reason and then the summary, while a clean read gives the summary
// first and then whatever the scene check reports. The tables use Fresh() or Mark() before a load
// so that message indexes count from that load.
constexpr char kGate01[] = "GATE Gate01 0 0 0 0 0 0 100 1 1 0 10 255 255 0\n";
constexpr char kGate02[] = "GATE Gate02 100 0 0 0 0 0 100 1 1 0 10 255 255 0\n";
// After the name come x, y, z, yaw, pitch, roll, speed, the two tensions, forced pitch, display
// size, then red, green and blue. Position, yaw, pitch and speed all differ, so a field read into
// its neighbour's place shows up. The colour 0 128 255 becomes wire colour 0xff8000, because red
// sits in the low byte.
constexpr char kPass01[] = "PASS Pass01 50 25.5 3 30 5 0 80 1 1 0 10 0 128 255\n";
// Follows the last pass slot, hence the leading space: default tension 1, 6 sides, radius 10,
// segmentation type 2 with value 1, gravitation excluded 0, both cameras 1, forced roll off with
// its start, end, peak position and peak angle, then the colour.
constexpr char kRailTail[] = " 1 6 10 2 1 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n";

// The passes argument must hold exactly six tokens, with * for an empty slot. With five, the
// reader would take the first number of the tail as the sixth pass and every later field would
// shift by one.
std::string Rail(const std::string& name, const std::string& from, const std::string& to,
                 const std::string& passes = "Pass01 * * * * *") {
  // Each end is written as a Gate name, a forward flag, a cap flag and a tension, so "1 0 1" means
  // forward, no cap, tension 1.
  return "RAIL " + name + " " + from + " 1 0 1 " + to + " 1 0 1 " + passes + kRailTail;
}

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class SceneTextReaderTest : public TextFileTest {};

TEST_F(SceneTextReaderTest, ReadsEveryFieldOfEachRecordKind) {
  // The two ends of the Rail carry different values, 1 0 1.5 against 0 1 2, and the first pass
  // slot is empty while the second is filled. Swapped ends or passes packed to the front would
  // therefore fail the checks below.
  std::string text = std::string(kGate01) + kGate02 + kPass01 +
                     "GATE Gate901 100 50 0 90 0 0 100 1 1 0 10 255 255 0\n"
                     "GATE Gate902 100 60 0 -90 0 0 100 1 1 0 10 255 255 0\n" +
                     "RAIL Rail001to002 Gate01 1 0 1.5 Gate02 0 1 2 * Pass01 * * * * 1.25 7 12 1 3.5 1 0 1 1 0.1 "
                     "0.9 0.5 30 1 2 3\n"
                     "VIST VP901to902 Gate901 Gate902 24 255 0 0\nEND\n";
  EXPECT_TRUE(Load(text));
  // The arguments are Gates, Passes, Rails, Vista Points, whether the read failed, and whether END
  // was seen. Being the last message also shows that the scene check had nothing to report.
  EXPECT_EQ(LastMessage(), Summary(4, 1, 1, 1, false, true));

  GatePassSnapshot pass = Snapshot("Pass01");
  EXPECT_FLOAT_EQ(pass.x, 50);
  EXPECT_FLOAT_EQ(pass.y, 25.5f);
  EXPECT_FLOAT_EQ(pass.z, 3);
  EXPECT_FLOAT_EQ(pass.yaw, 30);
  EXPECT_FLOAT_EQ(pass.pitch, 5);
  EXPECT_FLOAT_EQ(pass.speed, 80);
  EXPECT_EQ(host.GetNodeByName("Pass01")->GetWireColor(), 0xff8000u);
  // GATE and PASS records share one layout, so the class of the object made is what tells the two
  // kinds apart.
  EXPECT_TRUE(HoldsObject(host.GetNodeByName("Pass01"), PASS_CLASS_ID));
  EXPECT_TRUE(HoldsObject(host.GetNodeByName("Gate901"), GATE_CLASS_ID));

  SceneNode* rail = host.GetNodeByName("Rail001to002");
  ASSERT_NE(rail, nullptr);
  RailObject* object = RailOf(rail);
  // Slots 0 and 1 hold the from and to Gates and the passes start at slot 2. A * is stored as an
  // empty string and keeps its place, which leaves Pass01 in slot 3.
  EXPECT_STREQ(object->links.slots[0], "Gate01");
  EXPECT_STREQ(object->links.slots[1], "Gate02");
  EXPECT_STREQ(object->links.slots[2], "");
  EXPECT_STREQ(object->links.slots[3], "Pass01");
  EXPECT_EQ(RailIntParam(rail, kRailFromForward), 1);
  EXPECT_EQ(RailIntParam(rail, kRailToCap), 1);
  EXPECT_FLOAT_EQ(RailParam(rail, kRailFromTension), 1.5f);
  EXPECT_FLOAT_EQ(RailParam(rail, kRailToTension), 2);
  EXPECT_FLOAT_EQ(RailParam(rail, kRailDefaultTension), 1.25f);
  EXPECT_EQ(RailIntParam(rail, kRailSides), 7);
  EXPECT_FLOAT_EQ(RailParam(rail, kRailRadius), 12);
  EXPECT_EQ(RailIntParam(rail, kRailSegmentationType), 1);
  EXPECT_FLOAT_EQ(RailParam(rail, kRailSegmentationValue), 3.5f);
  EXPECT_EQ(RailIntParam(rail, kRailGravitationExcluded), 1);
  EXPECT_EQ(RailIntParam(rail, kRailForwardCamera), 0);
  EXPECT_EQ(RailIntParam(rail, kRailForcedRollOn), 1);
  EXPECT_FLOAT_EQ(RailParam(rail, kRailForcedRollStart), 0.1f);
  EXPECT_FLOAT_EQ(RailParam(rail, kRailForcedRollPeakAngle), 30);
  EXPECT_EQ(rail->GetWireColor(), 0x030201u);

  SceneNode* vista = host.GetNodeByName("VP901to902");
  ASSERT_NE(vista, nullptr);
  EXPECT_STREQ(VistaOf(vista)->links.slots[0], "Gate901");
  int frames = 0;
  VistaOf(vista)->pblock->GetValue(kVistaFrames, 0, frames);
  EXPECT_EQ(frames, 24);
  EXPECT_EQ(vista->GetWireColor(), 0x0000ffu);
  // The last record read stays in the working record, tags cleared.
  EXPECT_STREQ(workingGatePassEdit.name, "Gate902");
  // The status depth must be back at zero once the load is over.
  EXPECT_EQ(host.Status().Depth(), 0);
}

TEST_F(SceneTextReaderTest, KeywordsAndCommentsDecideWhatIsRead) {
  struct Case {
    const char* text;
    int gates;
    bool failed, endSeen;
    const char* message;  // the box before the summary, if any
  };
  const Case cases[] = {
      {"END", 0, false, true, nullptr},
      {"", 0, false, false, nullptr},
      {"; only a comment\n// another\n", 0, false, false, nullptr},
      {"end GATE rubbish", 0, false, true, nullptr},
      {"End", 0, false, true, nullptr},
      {"gate Gate01", 0, true, false, "message error Bad or misplaced keyword|File: %s\\n\\rKeyword: <gate> -> ok"},
      {"Gate01", 0, true, false, "message error Bad or misplaced keyword|File: %s\\n\\rKeyword: <Gate01> -> ok"},
      {"/* a /* b */ c */ GATE Gate01 0 0 0 0 0 0 100 1 1 0 10 0 0 0 END", 1, false, true, nullptr},
      {"/*comment GATE Gate01 */ END", 0, false, true, nullptr},
      {"/* a */b GATE Gate01 0 0 0 0 0 0 100 1 1 0 10 0 0 0 END", 0, true, false,
       "message error Error reading file|%s\\n\\rEOF encountered in comment -> ok"},
      {"/*", 0, true, false, "message error Error reading file|%s\\n\\rEOF encountered in comment -> ok"},
      {";\nGATE Gate01 0 0 0 0 0 0 100 1 1 0 10 0 0 0\nEND", 1, false, true, nullptr},
      {"; GATE Gate01 0 0 0 0 0 0 100 1 1 0 10 0 0 0\nEND", 0, false, true, nullptr},
      {"GATE\n  Gate01 0 0\r\n0 0 0 0\t100 1 1 0 10 0 0 0 END", 1, false, true, nullptr},
  };
  for (const Case& c : cases) {
    Fresh();
    // The result is not tested here, since a clean read of a text without Gates still returns
    // false from the scene check.
    Load(c.text);
    std::vector<std::string> messages = Messages();
    ASSERT_GE(messages.size(), 1u) << c.text;
    // The summary is searched for because its place varies: a failure box comes before it, and the
    // scene check may add a box after it.
    size_t summary = 0;
    while (summary < messages.size() && messages[summary].find("Created from text file") == std::string::npos)
      ++summary;
    ASSERT_LT(summary, messages.size()) << c.text;
    EXPECT_EQ(messages[summary], Summary(c.gates, 0, 0, 0, c.failed, c.endSeen)) << c.text;
    if (c.message != nullptr) {
      ASSERT_EQ(summary, 1u) << c.text;
      // The message in the table is itself the format string, and its %s takes the path of the
      // file.
      char expected[512];
      std::snprintf(expected, sizeof expected, c.message, path.c_str());
      EXPECT_EQ(messages[0], expected) << c.text;
    } else {
      EXPECT_EQ(summary, 0u) << c.text;
    }
    // The node must exist exactly when a Gate was counted, so a commented-out record leaves
    // nothing in the scene.
    EXPECT_EQ(host.GetNodeByName("Gate01") != nullptr, c.gates == 1) << c.text;
  }
}

TEST_F(SceneTextReaderTest, ACleanLoadEndsWithTheSceneCheck) {
  // Comments only: the summary is clean and the check finds the scene empty.
  EXPECT_FALSE(Load("; nothing\n"));
  std::vector<std::string> messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], Summary(0, 0, 0, 0, false, false));
  EXPECT_EQ(messages[1], "message error No Gate/Pass nodes found|Create some first -> ok");

  // A Rail over a "Gate" that is a box reads (only names are tested); the check then selects the Rail.
  Fresh();
  // A box object named Gate02 satisfies the Rail's name lookup during the read, which leaves it to
  // the scene check to notice that no Gate is there. Pass01 is a real Pass, so the box is the one
  // thing wrong with the Rail.
  SceneNode* box = host.CreateObjectNode(new host::BoxObject());
  box->SetName("Gate02");
  AddPass("Pass01", {50, 10, 0});
  EXPECT_FALSE(Load(std::string(kGate01) + Rail("Rail001to002", "Gate01", "Gate02") + "END"));
  messages = Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], Summary(1, 0, 1, 0, false, true));
  EXPECT_NE(host.GetNodeByName("Rail001to002"), nullptr);
  EXPECT_EQ(messages[1], "message error Rail is invalid|Rail node name: <Rail001to002> -> ok");
  ASSERT_EQ(host.GetSelNodeCount(), 1);
  EXPECT_EQ(host.GetSelNode(0), host.GetNodeByName("Rail001to002"));
}

TEST_F(SceneTextReaderTest, AMissingFieldIsNamedWithItsRecordAndTheCountsSoFarAreShown) {
  struct Case {
    std::string text;
    std::string record, key;
    int gates, rails;
  };
  std::string base = std::string(kGate01) + kGate02 + kPass01;
  // Each text stops just before the field its message names: thirteen numbers after Gate03 leave
  // out blue, and ten leave out the display size. In the GATE_Y case the number 3e38 fits a float
  // by itself, but the scale of 10 makes it 3e39, past the limit of about 3.4e38, so Y is still
  // the field reported.
  const Case cases[] = {
      {"GATE_X", "X", " scale", 0, 0},
      {"GATE_Y 2", "Y", " bias", 0, 0},
      {"GATE", "Gate", " name", 0, 0},
      {std::string(kGate01) + "GATE Gate03 1", "Gate03", " Y", 1, 0},
      {std::string(kGate01) + "GATE Gate03 1 2 3 4 5 6 7 8 9 10 11 12 13", "Gate03", " b", 1, 0},
      {std::string(kGate01) + "GATE Gate03 1 2 3 4 5 6 7 8 9 10", "Gate03", " Display Size", 1, 0},
      {base + "RAIL", "Rail ???", "name", 2, 0},
      {base + "RAIL Rail001to002 Gate01 1", "Rail001to002", "from cap", 2, 0},
      {base + "RAIL Rail001to002 Gate01 1 0 1 Gate02 1 0 1 Pass01 * *", "Rail001to002", "Mls4", 2, 0},
      {base + "RAIL Rail001to002 Gate01 1 0 1 Gate02 1 0 1 Pass01 * * * * * 1 6 10", "Rail001to002", "nla", 2, 0},
      {base + "RAIL Rail001to002 Gate01 1 0 1 Gate02 1 0 1 Pass01 * * * * * 1 6 10 2 1 0 1 1 0 0.1 0.9 0.5 30 0 0",
       "Rail001to002", "b", 2, 0},
      {base + "VIST", "Vista ???", "name", 2, 0},
      // A number beyond the float range gets the message of its field.
      {"GATE_X 1e39 0", "X", " scale", 0, 0},
      {"GATE_Z 1 -4e38", "Z", " bias", 0, 0},
      {std::string(kGate01) + "GATE Gate03 0 0 0 0 0 0 1e39 1 1 0 10 0 0 0", "Gate03", " Speed", 1, 0},
      {std::string(kGate01) + "GATE Gate03 0 0 0 0 0 0 1 1 1 0 1e400 0 0 0", "Gate03", " Display Size", 1, 0},
      {"GATE_Y 10 0 GATE Gate03 0 3e38 0 0 0 0 1 1 1 0 1 0 0 0", "Gate03", " Y", 0, 0},  // placed beyond it
      {base + "RAIL Rail001to002 Gate01 1 0 1e39 Gate02", "Rail001to002", "from ten", 2, 0},
      {base + "RAIL Rail001to002 Gate01 1 0 1 Gate02 1 0 1 Pass01 * * * * * 1 6 -1e39", "Rail001to002", "rad", 2, 0},
  };
  for (const Case& c : cases) {
    Fresh();
    EXPECT_FALSE(Load(c.text));
    std::vector<std::string> messages = Messages();
    // Exactly two messages means that the scene check does not run after a failed read.
    ASSERT_EQ(messages.size(), 2u) << c.text;
    EXPECT_EQ(messages[0], Missing(c.record, c.key)) << c.text;
    // The one Pass comes from base, which also brings two Gates, so the number of Gates tells
    // whether a Pass was counted. The interrupted record itself is not counted.
    EXPECT_EQ(messages[1], Summary(c.gates, c.gates >= 2 ? 1 : 0, c.rails, 0, true, false)) << c.text;
    EXPECT_EQ(host.GetNodeByName("Rail001to002"), nullptr);
  }
}

TEST_F(SceneTextReaderTest, NumbersTakeTheirLeadingPartAndColoursTheirLowByte) {
  // The leading part of a token is its value: 7x gives 7, x gives 0 and -2.5e1m gives -25. Colours
  // keep their low byte, so 300 becomes 300 - 256 = 44, -1 becomes 255 and 256 becomes 0.
  EXPECT_TRUE(Load("GATE Gate01 7x x -2.5e1m 0 0 0 1e2 1 1 0 10 300 -1 256\nEND"));
  GatePassSnapshot gate = Snapshot("Gate01");
  EXPECT_FLOAT_EQ(gate.x, 7);
  EXPECT_FLOAT_EQ(gate.y, 0);
  EXPECT_FLOAT_EQ(gate.z, -25);
  EXPECT_FLOAT_EQ(gate.speed, 100);
  EXPECT_EQ(host.GetNodeByName("Gate01")->GetWireColor(), 44u | 255u << 8);
}

TEST_F(SceneTextReaderTest, TransformLinesPlaceTheGatesAndPassesReadAfterThem) {
  // A coordinate becomes value * scale + bias with the transform lines read so far. Gate01 comes
  // after gate_y alone, so x stays 1 and y is 10 * 2 + 5 = 25. For Pass01 x is 100 * 0 + 5 = 5 and
  // z is 2 * -1 + 0.5 = -1.5. These keywords, unlike GATE, may be in lower case.
  EXPECT_TRUE(
      Load("gate_y 2 5\nGATE Gate01 1 10 0 0 0 0 100 1 1 0 10 0 0 0\n"
           "GATE_X 0 5\nGATE_Z -1 0.5\nPASS Pass01 100 10 2 0 0 0 100 1 1 0 10 0 0 0\n"
           "GATE Gate02 7 0 0 0 0 0 100 1 1 0 10 0 0 0\nEND"));
  GatePassSnapshot gate = Snapshot("Gate01");
  EXPECT_FLOAT_EQ(gate.x, 1);
  EXPECT_FLOAT_EQ(gate.y, 25);
  GatePassSnapshot pass = Snapshot("Pass01");
  EXPECT_FLOAT_EQ(pass.x, 5);
  EXPECT_FLOAT_EQ(pass.y, 25);
  EXPECT_FLOAT_EQ(pass.z, -1.5f);
  EXPECT_FLOAT_EQ(Snapshot("Gate02").x, 5);
  // The last values stay for the next save's dialog, the scale of 0 included.
  EXPECT_FLOAT_EQ(theTextTransform.scaleX, 0);
  EXPECT_FLOAT_EQ(theTextTransform.biasY, 5);
  EXPECT_FLOAT_EQ(theTextTransform.scaleZ, -1);

  // Each load starts from the identity.
  host.GetScene().Clear();
  EXPECT_TRUE(Load("GATE Gate01 1 10 0 0 0 0 100 1 1 0 10 0 0 0\nEND"));
  EXPECT_FLOAT_EQ(Snapshot("Gate01").y, 10);
  EXPECT_FLOAT_EQ(theTextTransform.scaleX, 1);
}

TEST_F(SceneTextReaderTest, GateAndPassRecordsNeedNamesOfTheirKindAndUpdateANodeOfTheName) {
  struct Case {
    const char* text;
    const char* message;
  };
  // The prefix must match the keyword, and a single digit as in Gate5 is not enough. The scene
  // stays empty, so the name is refused before a node is made.
  const Case cases[] = {
      {"PASS Gate05 0 0 0 0 0 0 100 1 1 0 10 0 0 0", "message error Invalid name for Pass object|<Gate05> -> ok"},
      {"GATE Gate5 0 0 0 0 0 0 100 1 1 0 10 0 0 0", "message error Invalid name for Gate object|<Gate5> -> ok"},
      {"GATE Pass01 0 0 0 0 0 0 100 1 1 0 10 0 0 0", "message error Invalid name for Gate object|<Pass01> -> ok"},
  };
  for (const Case& c : cases) {
    Mark();
    EXPECT_FALSE(Load(c.text));
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], c.message);
    EXPECT_EQ(host.GetScene().NodeCount(), 0);
  }

  // The second record of a name updates the node the first made; both count.
  Mark();
  // The summary counts records, not nodes: two Gates are reported although the scene holds one,
  // with the position, speed and colour of the second record.
  EXPECT_TRUE(Load("GATE Gate01 1 0 0 0 0 0 100 1 1 0 10 0 0 0\nGATE Gate01 2 0 0 0 0 0 50 1 1 0 10 1 0 0\nEND"));
  EXPECT_EQ(Messages()[0], Summary(2, 0, 0, 0, false, true));
  EXPECT_EQ(host.GetScene().NodeCount(), 1);
  EXPECT_FLOAT_EQ(Snapshot("Gate01").x, 2);
  EXPECT_FLOAT_EQ(Snapshot("Gate01").speed, 50);
  EXPECT_EQ(host.GetNodeByName("Gate01")->GetWireColor(), 1u);
}

TEST_F(SceneTextReaderTest, RailSlotsMustNameNodesOfTheirKindAndTheRailItsGates) {
  // Six Gates and one Pass, the seven nodes that must remain when the record under test is
  // refused.
  std::string base = std::string(kGate01) + kGate02 + kPass01 +
                     "GATE Gate12 0 9 0 0 0 0 100 1 1 0 10 0 0 0\nGATE Gate03 0 8 0 0 0 0 100 1 1 0 10 0 0 0\n"
                     "GATE Gate901 0 7 0 0 0 0 100 1 1 0 10 0 0 0\nGATE Gate902 0 6 0 0 0 0 100 1 1 0 10 0 0 0\n";
  struct Case {
    std::string record;
    std::string message;  // empty: loads
  };
  // The name is built from the Gate numbers padded to three digits, in the order from and to, so
  // Gate12 to Gate03 is Rail012to003 and not the reverse. A * is allowed in a pass slot but not
  // for a Gate. Vista Points accept fewer Gates than Rails do: Gate03 exists and serves a Rail,
  // yet a VIST record that names it is refused.
  const Case cases[] = {
      {Rail("Rail012to003", "Gate12", "Gate03", "* * * * * *"), ""},
      {Rail("Rail012to003", "Gate03", "Gate12", "* * * * * *"),
       "message error Rail or VP name mismatch|Name declared: <Rail012to003>\\n\\rName generated: <Rail003to012> -> "
       "ok"},
      {Rail("Rail001to002", "*", "Gate02"), RefersToInvalid("Rail001to002", "*")},
      {Rail("Rail001to002", "Gate01", "Gate04"), RefersToInvalid("Rail001to002", "Gate04")},
      {Rail("Rail001to002", "Gate01", "Pass01"), RefersToInvalid("Rail001to002", "Pass01")},
      {Rail("Rail001to002", "Gate01", "Gate02", "* Gate03 * * * *"), RefersToInvalid("Rail001to002", "Gate03")},
      {Rail("Rail001to002", "Gate01", "Gate02", "* * * * * Pass02"), RefersToInvalid("Rail001to002", "Pass02")},
      {"VIST VP901to902 Gate901 Gate902 24 0 0 0\n", ""},
      {"VIST VP003to012 Gate03 Gate12 24 0 0 0\n", RefersToInvalid("VP003to012", "Gate03")},
      {"VIST VP901to902 Gate901 * 24 0 0 0\n", RefersToInvalid("VP901to902", "*")},
      {"VIST VP901to903 Gate901 Gate902 24 0 0 0\n",
       "message error Rail or VP name mismatch|Name declared: <VP901to903>\\n\\rName generated: <VP901to902> -> ok"},
  };
  for (const Case& c : cases) {
    Fresh();
    Load(base + c.record + "END");
    std::vector<std::string> messages = Messages();
    ASSERT_GE(messages.size(), 1u) << c.record;
    bool vista = c.record.rfind("VIST", 0) == 0;
    if (c.message.empty()) {
      // Just the first message is compared, as the scene check may add its own after a clean read.
      EXPECT_EQ(messages[0], Summary(6, 1, vista ? 0 : 1, vista ? 1 : 0, false, true)) << c.record;
    } else {
      ASSERT_EQ(messages.size(), 2u) << c.record;
      EXPECT_EQ(messages[0], c.message) << c.record;
      EXPECT_EQ(messages[1], Summary(6, 1, 0, 0, true, false)) << c.record;
      EXPECT_EQ(host.GetScene().NodeCount(), 7) << c.record;
    }
  }
}

TEST_F(SceneTextReaderTest, ARailRecordReplacesTheNodeOfItsNameOnlyOnceItsNewNodeIsMade) {
  std::string base = std::string(kGate01) + kGate02 + kPass01;
  ASSERT_TRUE(Load(base + Rail("Rail001to002", "Gate01", "Gate02") + "END"));
  SceneNode* first = host.GetNodeByName("Rail001to002");
  ASSERT_NE(first, nullptr);

  // Cut short, refused, or not made: the Rail loaded before stays as it was.
  const std::string failing[] = {
      base + "RAIL Rail001to002 Gate01 1 0 7 Gate02 1 0 1 * * * * * * 1 6",
      base + Rail("Rail001to002", "Gate01", "Gate02", "Pass09 * * * * *"),
  };
  for (const std::string& text : failing) {
    EXPECT_FALSE(Load(text));
    EXPECT_EQ(host.GetNodeByName("Rail001to002"), first);
    EXPECT_FLOAT_EQ(RailParam(first, kRailFromTension), 1);
    EXPECT_STREQ(RailOf(first)->links.slots[2], "Pass01");
  }
  for (host::FailureSwitch* failure : {&host.ObjectCreationFailure(), &host.NodeCreationFailure()}) {
    Mark();
    // The very first creation fails. The Gates and the Pass already exist and are updated in
    // place, so that first creation is the Rail's, as the expected message confirms.
    failure->FailAfter(0);
    EXPECT_FALSE(Load(base + Rail("Rail001to002", "Gate01", "Gate02", "* * * * * *")));
    failure->Clear();
    EXPECT_EQ(host.GetNodeByName("Rail001to002"), first);
    EXPECT_STREQ(RailOf(first)->links.slots[2], "Pass01");
    EXPECT_EQ(Messages()[0], failure == &host.NodeCreationFailure()
                                 ? "message error Can't create Rail or VP node|<Rail001to002> -> ok"
                                 : "message error Can't create Rail or VP|<Rail001to002> -> ok");
  }

  // A record that reads and checks well replaces it, with all six passes empty.
  EXPECT_TRUE(Load(base + Rail("Rail001to002", "Gate01", "Gate02", "* * * * * *") + "END"));
  SceneNode* second = host.GetNodeByName("Rail001to002");
  ASSERT_NE(second, nullptr);
  // The new node is made while the old one still exists, so the two cannot share an address. The
  // count of four below then shows that the old one is gone.
  EXPECT_NE(second, first);
  EXPECT_EQ(host.GetScene().NodeCount(), 4);
  for (int slot = 2; slot < kRailLinkSlots; ++slot) EXPECT_STREQ(RailOf(second)->links.slots[slot], "");
}

TEST_F(SceneTextReaderTest, TokensTooLongForTheirFieldAreRefusedNotCut) {
  std::string longName = "Gate01" + std::string(300, 'x');
  std::string longNumber = "1" + std::string(1100, '0');
  struct Case {
    std::string text;
    std::string message;
  };
  const Case cases[] = {
      {"GATE " + longName + " 0 0 0 0 0 0 100 1 1 0 10 0 0 0", Missing("Gate", " name")},
      {"GATE Gate01 " + longNumber + " 0 0 0 0 0 100 1 1 0 10 0 0 0", Missing("Gate01", " X")},
      {std::string(kGate01) + "RAIL Rail001to002 " + longName, Missing("Rail001to002", "fromgate")},
      {"RAIL Rail001to002" + std::string(250, 'y'), Missing("Rail ???", "name")},
      {"GATE_Z " + longNumber + " 0", Missing("Z", " scale")},
  };
  for (const Case& c : cases) {
    Fresh();
    EXPECT_FALSE(Load(c.text));
    ASSERT_EQ(Messages().size(), 2u);
    EXPECT_EQ(Messages()[0], c.message);
  }
  // A name of exactly 255 characters fits its field (and then fails as a name).
  Mark();
  // 4 + 251 = 255 characters. The message quotes the name in full, which proves that it was stored
  // uncut.
  EXPECT_FALSE(Load("PASS Pass" + std::string(251, 'p') + " 0 0 0 0 0 0 100 1 1 0 10 0 0 0"));
  EXPECT_EQ(Messages()[0], "message error Invalid name for Pass object|<Pass" + std::string(251, 'p') + "> -> ok");
  // A comment may hold tokens of any length.
  Mark();
  EXPECT_TRUE(Load(";" + longNumber + " x\n/* " + longNumber + " */ " + kGate01 + "END"));
}

TEST_F(SceneTextReaderTest, TheCommandAsksForTheFileAndSaysWhenItCannotBeOpened) {
  // An empty answer stands for a cancelled file dialog, which ends the command without a message.
  person.QueueFile(std::nullopt);
  EXPECT_FALSE(LoadSceneText());
  EXPECT_TRUE(Messages().empty());

  WriteWholeFile(path, std::string(kGate01) + "END");
  person.QueueFile(path);
  EXPECT_TRUE(LoadSceneText());
  EXPECT_STREQ(textFileName, path.c_str());
  EXPECT_EQ(Messages()[0], Summary(1, 0, 0, 0, false, true));

  Mark();
  std::string missing = dir.File("missing.txt");
  EXPECT_FALSE(LoadSceneTextFile(missing.c_str()));
  // A file that cannot be opened gives one message and no summary, since nothing was read.
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0], "message error Can't open file for input|File name: " + missing + " -> ok");
}

}  // namespace

}  // namespace skelvane
