// Vista Points: resolution and renaming, the drum at the start gate, the vista-gate pick filter, the
// attributes, invalidation and the chunks with the exits.
#include "plugin/objects/vista_point_object.h"

#include <gtest/gtest.h>

#include "plugin/objects/object_chunks.h"
#include "plugin/objects/vista_point_rollup.h"
#include "plugin/trajectory/trajectory.h"
#include "tests/support/chunk_records.h"
#include "tests/support/expect_near.h"
#include "tests/support/object_classes.h"

namespace skelvane {

namespace {

using testing_support::ExpectNear;

using testing_support::ChunkBytes;
using testing_support::ChunkBytesReader;
using testing_support::SavedChunks;

// Tests Vista Points against three gates: 901 and 905, which may be linked, and 05, whose number
// is too low. A Vista Point stores its gates by name; a redraw or refresh looks them up and sets
// the valid flag, the node's name and the mesh together. A changed parameter clears the flag until
// the next redraw, so tests redraw or refresh before they look at results. Picks are started on a
// Vista Point that is open in the modify panel.
class VistaPointObjectTest : public testing_support::ObjectClassesTest {
 protected:
  void SetUp() override {
    ObjectClassesTest::SetUp();
    AddGate("Gate901", {10, 20, 30}, 90);
    AddGate("Gate905", {50, 20, 30});
    AddGate("Gate05", {0, 0, 0});
  }
  VistaPointObject* Edit(SceneNode* node) {
    EXPECT_TRUE(host::Panels().Modify(node));
    return VistaOf(node);
  }
  // Sends the button's command straight to a new rollup procedure, with null for the map and the
  // window, so only buttons that work without their window can be pressed this way. The procedure
  // is freed here.
  void Press(VistaPointObject* vista, int control) {
    ParamMapUserDlgProc* proc = NewVistaPointRollupProc(*vista);
    proc->DlgProc(0, nullptr, nullptr, WM_COMMAND, static_cast<uintptr_t>(control), 0);
    proc->DeleteThis();
  }
};

TEST_F(VistaPointObjectTest, ResolvesLowerGateFirstAndShowsADrumAtTheStartGate) {
  // Both sizes must be set before the redraw, which is when the drum is built.
  theSettings.gatePassSize = 8;
  theSettings.railRadius = 4;
  SceneNode* node = AddVistaPoint("Gate905", "Gate901");
  VistaPointObject* vista = VistaOf(node);
  Redraw();
  ASSERT_TRUE(vista->state.valid);
  EXPECT_STREQ(node->GetName(), "VP901to905");
  EXPECT_STREQ(vista->links.slots[0], "Gate901");
  // Eight segments: two rings of 8 vertices plus two centres make 18, and 8 faces for each cap
  // plus 16 around the side make 32.
  ASSERT_EQ(vista->mesh.getNumVerts(), 18);
  ASSERT_EQ(vista->mesh.getNumFaces(), 32);
  // Gate901 looks along +y: forward +y, side -x, up +z; the drum is 8 across and 4 high.
  ExpectNear(vista->mesh.getVert(0), {10, 20, 28});
  ExpectNear(vista->mesh.getVert(17), {10, 20, 32});
  // Half the width of 8 along the forward axis: y = 20 + 4 = 24. The side axis points to -x, so
  // the next check gives x = 10 - 4 = 6.
  ExpectNear(vista->mesh.getVert(1), {10, 24, 28});  // x 0.5 along forward
  ExpectNear(vista->mesh.getVert(3), {6, 20, 28});   // y 0.5 along side
  const Face& f = vista->mesh.faces[9];
  EXPECT_EQ((std::vector<uint32_t>{f.v[0], f.v[1], f.v[2]}), (std::vector<uint32_t>{1, 2, 10}));
  // The hidden edge runs from vertex 10 back to vertex 1, the diagonal that splits a side panel
  // into two triangles.
  EXPECT_EQ((std::vector<int>{f.edgeVis[0], f.edgeVis[1], f.edgeVis[2]}), (std::vector<int>{1, 1, 0}));
  // The node stays at the origin because the mesh vertices are already in world coordinates.
  EXPECT_EQ(node->GetNodeTM(0), Matrix3());
}

TEST_F(VistaPointObjectTest, AGateBelowNineHundredLeavesItInvalid) {
  SceneNode* node = AddVistaPoint("Gate05", "Gate901");
  VistaPointObject* vista = VistaOf(node);
  Redraw();
  EXPECT_FALSE(vista->state.valid);
  // An invalid Vista Point shows a different mesh with 8 vertices, not the drum with its 18.
  EXPECT_EQ(vista->mesh.getNumVerts(), 8);
  EXPECT_STREQ(node->GetName(), "Vista Point01");
  // Starts at -2, a value no gate number has, to reveal whether the call writes its outputs. The
  // start number 5 is reported even though no path is returned.
  int32_t start = -2, end = -2;
  EXPECT_EQ(BuildVistaPointPath(vista, &start, &end), nullptr);
  EXPECT_EQ(start, 5);
}

TEST_F(VistaPointObjectTest, TheViewportPickTakesOnlyVistaGates) {
  VistaPointObject* vista = Edit(AddVistaPoint("", "Gate905"));
  // False here does not mean that the pick failed: the mode is now active, and the gate arrives
  // later through a click.
  EXPECT_FALSE(StartVistaPointPick(vista, 0, "Select Start Gate"));
  ASSERT_EQ(host::Panels().GetCurPickMode(), &theVistaPointClass.pickMode);
  EXPECT_FALSE(host::Panels().ClickNode(host.GetNodeByName("Gate05")));
  EXPECT_TRUE(host::Panels().ClickNode(host.GetNodeByName("Gate901")));
  EXPECT_STREQ(vista->links.slots[0], "Gate901");
  // The accepted click refreshes the Vista Point by itself; no redraw is needed.
  EXPECT_TRUE(vista->state.valid);

  // With this modifier held, the pick goes through the list of names instead of the viewport. A
  // name that is not on the list leaves the slot as it was.
  host::SetModifierKeys(false, true);
  person.QueueByName("Gate05");  // not offered
  EXPECT_FALSE(StartVistaPointPick(vista, 1, "Select End Gate"));
  EXPECT_EQ(person.byName.back().names, (std::vector<std::string>{"Gate905", "Gate901"}));
  EXPECT_EQ(person.byName.back().title, "Select End Gate <Gate905>");
  EXPECT_STREQ(vista->links.slots[1], "Gate905");
}

TEST_F(VistaPointObjectTest, TheVistaAndRailPickModesAreSeparate) {
  SceneNode* railNode = AddRail({"", ""});
  ASSERT_TRUE(host::Panels().Modify(railNode));
  EXPECT_FALSE(StartRailPick(RailOf(railNode), 0, "Select Start Gate"));
  // Opening the Vista Point leaves the Rail's panel and so ends the Rail's pick before the new one
  // starts.
  VistaPointObject* vista = Edit(AddVistaPoint("", ""));
  EXPECT_FALSE(StartVistaPointPick(vista, 0, "Select Start Gate"));
  EXPECT_EQ(host::Panels().GetCurPickMode(), &theVistaPointClass.pickMode);
  EXPECT_EQ(theRailClass.pickMode.owner, nullptr);  // left, it forgot its Rail
}

TEST_F(VistaPointObjectTest, AttributesOfAValidVistaPointWithoutCameras) {
  SceneNode* node = AddVistaPoint("Gate901", "Gate905");
  VistaPointObject* vista = Edit(node);
  Redraw();
  Press(vista, kVistaAttributesButton);
  // Frames and exits are filled in by hand, and then the end gate is renamed so that its link no
  // longer resolves. The refresh has to clear both, which is why the second message shows 0 and -1
  // again.
  vista->state.frames = 32;
  vista->state.exits[0] = 5;
  host.GetNodeByName("Gate905")->SetName("Gate95");
  RefreshVistaPoint(vista);
  Press(vista, kVistaAttributesButton);
  EXPECT_EQ(person.Transcript(),
            (std::vector<std::string>{
                "message info VP read-only attributes|Valid:   Yes\\n\\rFrames:  0\\n\\rExits:  -1 -1 -1 -1 -> ok",
                "message info VP read-only attributes|Valid:   No\\n\\rFrames:  0\\n\\rExits:  -1 -1 -1 -1 -> ok"}));
}

TEST_F(VistaPointObjectTest, ChangingFramesMarksItForRecomputation) {
  SceneNode* node = AddVistaPoint("Gate901", "Gate905");
  VistaPointObject* vista = VistaOf(node);
  Redraw();
  ASSERT_TRUE(vista->state.valid);
  vista->pblock->SetValue(kVistaFrames, 0, 40);
  EXPECT_FALSE(vista->state.valid);
  Redraw();
  EXPECT_TRUE(vista->state.valid);
  EXPECT_EQ(vista->GetParamName(1), "Frames");
  EXPECT_EQ(vista->GetParamName(0), "");
  int frames = 0;
  VistaPointObject fresh;
  fresh.pblock->GetValue(kVistaFrames, 0, frames);
  EXPECT_EQ(frames, 32);
}

TEST_F(VistaPointObjectTest, SavesLinksFramesAndExitsAndClonesWithoutThem) {
  VistaPointObject vista;
  SetLinkSlot(vista.links.slots[1], "Gate902");
  vista.state.frames = 32;
  const int32_t exits[4] = {5, 6, 7, -1};
  std::copy(exits, exits + 4, vista.state.exits);
  auto chunks = SavedChunks(vista);
  ASSERT_EQ(chunks.size(), 3u);
  // The links are written at their full fixed size, although only one short name is set.
  EXPECT_EQ(chunks[0].bytes.size(), 512u);
  EXPECT_EQ(chunks[2].id, kExitsChunk);
  // Each exit is a 32-bit number with its low byte first, so -1 becomes four 0xff bytes.
  EXPECT_EQ(chunks[2].bytes, (std::vector<uint8_t>{5, 0, 0, 0, 6, 0, 0, 0, 7, 0, 0, 0, 0xff, 0xff, 0xff, 0xff}));

  VistaPointObject loaded;
  ChunkBytesReader reader(ChunkBytes(chunks));
  EXPECT_EQ(loaded.Load(reader), IOResult::Ok);
  EXPECT_STREQ(loaded.links.slots[1], "Gate902");
  EXPECT_EQ(loaded.state.frames, 32);
  EXPECT_EQ(std::vector<int32_t>(loaded.state.exits, loaded.state.exits + 4), std::vector<int32_t>(exits, exits + 4));

  // Exits cut short: the whole numbers read are kept, the error is reported.
  auto cut = chunks;
  // Nine bytes hold two whole numbers and one stray byte: 5 and 6 are kept, and the third exit
  // stays at -1.
  cut[2].bytes.resize(9);
  VistaPointObject partly;
  ChunkBytesReader shortReader(ChunkBytes(cut));
  EXPECT_EQ(partly.Load(shortReader), IOResult::Error);
  EXPECT_EQ(std::vector<int32_t>(partly.state.exits, partly.state.exits + 4), (std::vector<int32_t>{5, 6, -1, -1}));

  // A chunk header cut short after the links is an error too; the links are kept.
  std::vector<uint8_t> trailing = ChunkBytes({chunks[0]});
  // A single byte is too short for a chunk header, so loading fails after the links have been
  // read.
  trailing.push_back(0x56);
  VistaPointObject cutHeader;
  ChunkBytesReader cutReader(trailing);
  EXPECT_EQ(cutHeader.Load(cutReader), IOResult::Error);
  EXPECT_STREQ(cutHeader.links.slots[1], "Gate902");

  std::unique_ptr<VistaPointObject> clone(static_cast<VistaPointObject*>(loaded.Clone()));
  // A clone starts unlinked and uncomputed: its names are empty, its frames 0 and its exits -1,
  // although the source had all of them.
  EXPECT_STREQ(clone->links.slots[1], "");
  EXPECT_EQ(clone->state.frames, 0);
  EXPECT_EQ(clone->state.exits[0], -1);
}

}  // namespace

}  // namespace skelvane
