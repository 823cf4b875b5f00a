// Rails: resolution into a valid, renamed Rail with its tube; invalidation; the path's clamps; picks
// by Ctrl, by name and in the viewport; clones; the chunks; the read-only attributes.
#include "plugin/objects/rail_object.h"

#include <gtest/gtest.h>

#include "host/render/mesh_object.h"
#include "host/sdk/tri_object.h"
#include "plugin/objects/object_chunks.h"
#include "plugin/objects/rail_rollup.h"
#include "plugin/trajectory/trajectory.h"
#include "tests/support/chunk_records.h"
#include "tests/support/object_classes.h"

namespace skelvane {

namespace {

using testing_support::ChunkBytes;
using testing_support::ChunkBytesReader;
using testing_support::ChunkRecord;
using testing_support::SavedChunks;

// Takes Rails from a set of node names to a tube mesh and back. A redraw resolves an invalid Rail
// by looking up the names in its slots; a refresh or a parameter write makes it invalid, and a
// failed lookup leaves a placeholder cube. Picks change a slot and then refresh. They run through
// the one pick mode in theRailClass, which all Rails share, so its current owner matters. Modifier
// keys and the operator's answers are set before the call that uses them. The chunk tests work on
// bare RailObjects, without a node.
class RailObjectTest : public testing_support::ObjectClassesTest {
 protected:
  // The Gates lie 100 apart on the x axis and PassA sits off that line at y 20, so only a Rail
  // that links the Pass has to bend.
  void SetUp() override {
    ObjectClassesTest::SetUp();
    AddGate("Gate03", {0, 0, 0});
    AddGate("Gate07", {100, 0, 0});
    AddPass("PassA", {50, 20, 0});
  }
  // The Rail's rollup open, as the modify panel opens it.
  RailObject* Edit(SceneNode* node) {
    EXPECT_TRUE(host::Panels().Modify(node));
    return RailOf(node);
  }
  // Sends the button's message straight to a new dialog proc for this Rail, with no window or
  // parameter map. The high word of the WM_COMMAND parameter stays 0, which is the code for a
  // click. The proc is ended through DeleteThis and lives for this one message.
  void Press(RailObject* rail, int control) {
    ParamMapUserDlgProc* proc = NewRailRollupProc(*rail);
    proc->DlgProc(0, nullptr, nullptr, WM_COMMAND, static_cast<uintptr_t>(control), 0);
    proc->DeleteThis();
  }
};

TEST_F(RailObjectTest, ResolvesLowerGateFirstAndNamesItsNodeAfterTheGates) {
  SceneNode* node = AddRail({"Gate07", "Gate03", "PassA"});
  // An offset put on the node before it resolves; the identity expected below shows that resolving
  // resets the transform, without which the world-coordinate tube would be drawn 5 units off on
  // each axis.
  node->SetNodeTM(0, Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {5, 5, 5}));
  RailObject* rail = RailOf(node);
  EXPECT_FALSE(rail->state.valid);
  Redraw();
  EXPECT_TRUE(rail->state.valid);
  EXPECT_STREQ(node->GetName(), "Rail003to007");
  EXPECT_STREQ(rail->links.slots[0], "Gate03");
  EXPECT_STREQ(rail->links.slots[1], "Gate07");
  EXPECT_EQ(node->GetNodeTM(0), Matrix3());  // the tube is built in world coordinates
  int sides = 0;
  rail->pblock->GetValue(kRailSides, 0, sides);
  // A tube made of whole rings with sides + 1 vertices each leaves no remainder here.
  EXPECT_EQ(rail->mesh.getNumVerts() % (sides + 1), 0);
  Box3 box;
  rail->GetWorldBoundBox(0, node, GetActiveViewport(), box);
  EXPECT_NEAR(box.pmin.x, 0, 1e-3f);  // the tube ends in rings at the gates
  EXPECT_NEAR(box.pmax.x, 100, 1e-3f);
  EXPECT_GT(box.pmax.y, 20);  // bent through the Pass

  // The update keeps a valid Rail as it is.
  const int vertices = rail->mesh.getNumVerts();
  // Both start at -1 to show that the call fills them in. The numbers come out of the Gate names,
  // Gate03 giving 3 and Gate07 giving 7, and the node name pads them to 003 and 007.
  int32_t start = -1, end = -1;
  EXPECT_NE(BuildRailPath(rail, &start, &end), nullptr);
  EXPECT_EQ(start, 3);
  EXPECT_EQ(end, 7);
  Redraw();
  EXPECT_EQ(rail->mesh.getNumVerts(), vertices);
}

TEST_F(RailObjectTest, ARenamedGateCountsOnlyAfterARefreshOrAParameterChange) {
  SceneNode* node = AddRail({"Gate03", "Gate07"});
  RailObject* rail = RailOf(node);
  Redraw();
  ASSERT_TRUE(rail->state.valid);
  // The link is only text, so renaming the node tells the Rail nothing. The next Redraw skips it
  // because it is still valid, and the old tube stays.
  host.GetNodeByName("Gate07")->SetName("Gate7");
  Redraw();
  EXPECT_TRUE(rail->state.valid);

  // Sets the edge length of the placeholder cube: 4 gives corners at -2 and 2 on each axis. It has
  // to be set before the refresh that builds the cube.
  theSettings.gatePassSize = 4;
  RefreshRail(rail);  // host command 71 draws the views again
  EXPECT_EQ(host.Commands().Log().back(), 71);
  EXPECT_FALSE(rail->state.valid);
  ASSERT_EQ(rail->mesh.getNumVerts(), 8);  // the placeholder cube at the world origin
  Box3 box = rail->mesh.getBoundingBox();
  EXPECT_EQ(box.pmin, Point3(-2, -2, -2));
  EXPECT_EQ(box.pmax, Point3(2, 2, 2));
  EXPECT_STREQ(node->GetName(), "Rail003to007");  // an invalid Rail keeps its name

  host.GetNodeByName("Gate7")->SetName("Gate07");
  Redraw();
  EXPECT_TRUE(rail->state.valid);
  host.GetNodeByName("Gate07")->SetName("Gate7");
  rail->pblock->SetValue(kRailFromCap, 0, 0);  // any write, even of the same value
  // No Redraw lies between the write and this check, so the write itself clears the flag, and the
  // missing Gate07 has not been looked up yet.
  EXPECT_FALSE(rail->state.valid);
}

TEST_F(RailObjectTest, WithoutTheHostInterfaceARefreshDoesNothingAndTheRailCannotResolve) {
  SceneNode* node = AddRail({"Gate03", "Gate07"});
  RailObject* rail = RailOf(node);
  Redraw();
  ASSERT_TRUE(rail->state.valid);
  const size_t commands = host.Commands().Log().size();
  // From here RefreshRail returns before it touches the flag or sends a command. RecomputeRail
  // does go ahead, but it fails and swaps the tube for the 8-vertex cube.
  host::SetInterfaceAvailable(false);
  RefreshRail(rail);
  EXPECT_TRUE(rail->state.valid);
  EXPECT_EQ(host.Commands().Log().size(), commands);
  EXPECT_FALSE(RecomputeRail(rail));
  EXPECT_EQ(rail->mesh.getNumVerts(), 8);
  // The switch is a free function rather than part of this test's host object, so the test puts it
  // back itself.
  host::SetInterfaceAvailable(true);
}

TEST_F(RailObjectTest, ThePathClampsSegmentationAndRadiusButTheParametersKeepTheirValues) {
  struct Case {
    int type;
    float value, radius;
    float pathValue, pathRadius;
  };
  // Type 0 has a lower limit of 3 and types 1 and 2 one of 0.1, while the radius has one of 0.001.
  // So 1.5 under type 0 becomes 3, 7 stays 7, and a radius of 0.0005 becomes 0.001.
  const Case cases[] = {
      {0, 1.5f, 10, 3, 10},       {1, 0, 10, 0.1f, 10},      {2, 0.05f, 0, 0.1f, 0.001f},
      {0, 7, 0.0005f, 7, 0.001f}, {5, 0.01f, 10, 0.01f, 10},  // a type of no name is left alone
  };
  SceneNode* node = AddRail({"Gate03", "Gate07"});
  RailObject* rail = RailOf(node);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    rail->pblock->SetValue(kRailSegmentationType, 0, c.type);
    rail->pblock->SetValue(kRailSegmentationValue, 0, c.value);
    rail->pblock->SetValue(kRailRadius, 0, c.radius);
    // The writes above made the Rail invalid, yet no Redraw is needed: the path is built from the
    // slots and the block, whatever the flag says.
    std::unique_ptr<Trajectory> path = BuildRailPath(rail);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ(path->segmentationValue, c.pathValue);
    EXPECT_EQ(path->radius, c.pathRadius);
    // Starts at a value that no case uses, so a read that failed could not pass for a kept
    // parameter.
    float kept = -1;
    rail->pblock->GetValue(kRailSegmentationValue, 0, kept);
    EXPECT_EQ(kept, c.value);
  }
}

TEST_F(RailObjectTest, ThePathCarriesTheRailsParameters) {
  RailObject* rail = RailOf(AddRail({"Gate03", "Gate07"}));
  IParamBlock* b = rail->pblock;
  b->SetValue(kRailFromCap, 0, 1);
  b->SetValue(kRailSides, 0, 9);
  b->SetValue(kRailBackwardCamera, 0, 0);
  b->SetValue(kRailForcedRollOn, 0, 1);
  b->SetValue(kRailForcedRollPeakAngle, 0, -45.0f);
  b->SetValue(kRailToForward, 0, 1);
  std::unique_ptr<Trajectory> path = BuildRailPath(rail);
  ASSERT_NE(path, nullptr);
  EXPECT_TRUE(path->fromCap);
  EXPECT_FALSE(path->toCap);
  EXPECT_EQ(path->sides, 9);
  EXPECT_FALSE(path->backwardCamera);
  EXPECT_TRUE(path->forcedRoll.on);
  EXPECT_EQ(path->forcedRoll.peakAngle, -45.0f);
  // Nothing above writes the start or the end cap, so 0.1 here and the false toCap are defaults.
  EXPECT_EQ(path->forcedRoll.start, 0.1f);
  EXPECT_TRUE(path->endReversed);
  // A Rail whose two ends name the same Gate has no path, and callers must expect null.
  EXPECT_EQ(BuildRailPath(RailOf(AddRail({"Gate03", "Gate03"}))), nullptr);
}

TEST_F(RailObjectTest, CtrlOnAPickButtonEmptiesTheSlotAtOnce) {
  SceneNode* node = AddRail({"Gate03", "Gate07", "PassA"});
  RailObject* rail = Edit(node);
  // The first flag is Ctrl. With it held, the button starts neither the pick mode nor the name
  // dialog, as the last two checks show.
  host::SetModifierKeys(true, false);
  const size_t commands = host.Commands().Log().size();
  Press(rail, kRailPickButtons[2]);
  EXPECT_STREQ(rail->links.slots[2], "");
  // A refresh sends a host command, so a longer log is the trace it leaves.
  EXPECT_GT(host.Commands().Log().size(), commands);  // refreshed
  EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);
  EXPECT_TRUE(person.byName.empty());
}

TEST_F(RailObjectTest, SelectByNameOffersTheFilteredNodesUnderThePromptAndTheSlotsName) {
  AddGate("Gate05", {0, 50, 0});
  AddPass("PassB", {0, 60, 0});
  RailObject* rail = Edit(AddRail({"Gate03", "Gate99", "PassA"}));
  // The second flag sends a pick to the select-by-name dialog instead of the viewport mode.
  host::SetModifierKeys(false, true);

  person.QueueByName("Gate05");
  // The dialog is finished when the call returns, and true means that the slot changed. The title
  // still shows Gate03 because it is put together before the new name is stored.
  EXPECT_TRUE(StartRailPick(rail, 0, "Select Start Gate"));
  EXPECT_STREQ(rail->links.slots[0], "Gate05");
  ASSERT_EQ(person.byName.size(), 1u);
  EXPECT_EQ(person.byName[0].title, "Select Start Gate <Gate03>");
  EXPECT_EQ(person.byName[0].buttonText, "Select");
  EXPECT_TRUE(person.byName[0].singleSelection);
  // The last node added comes first. The Passes and the Rail itself are left out by the filter for
  // Gate slots.
  EXPECT_EQ(person.byName[0].names, (std::vector<std::string>{"Gate05", "Gate07", "Gate03"}));

  // A slot naming a node that does not exist: the bare prompt.
  person.QueueByName("Gate07");
  EXPECT_TRUE(StartRailPick(rail, 1, "Select End Gate"));
  EXPECT_EQ(person.byName[1].title, "Select End Gate");

  // Passes for the Pass slots; choosing the slot's own node changes nothing.
  person.QueueByName("PassA");
  // False means that the slot is as it was, which covers both choosing the same node and, below, a
  // dialog with no queued answer.
  EXPECT_FALSE(StartRailPick(rail, 2, "Select Pass #1"));
  EXPECT_EQ(person.byName[2].names, (std::vector<std::string>{"PassB", "PassA"}));
  EXPECT_EQ(person.byName[2].title, "Select Pass #1 <PassA>");

  // A cancelled dialog takes nothing away.
  EXPECT_FALSE(StartRailPick(rail, 2, "Select Pass #1"));
  EXPECT_STREQ(rail->links.slots[2], "PassA");
}

TEST_F(RailObjectTest, AViewportPickTakesOnlyWhatTheFilterAcceptsAndOneModeServesAllRails) {
  SceneNode* first = AddRail({"", "Gate07"});
  SceneNode* second = AddRail({"Gate03", ""}, "Rail02");
  RailObject* a = Edit(first);
  // False because nothing has been picked yet: without modifier keys the call only starts the
  // mode, and the slot changes on a later click.
  EXPECT_FALSE(StartRailPick(a, 0, "Select Start Gate"));
  ASSERT_EQ(host::Panels().GetCurPickMode(), &theRailClass.pickMode);
  // A refused node leaves the mode running, so the operator can click again.
  EXPECT_FALSE(host::Panels().ClickNode(host.GetNodeByName("PassA")));  // not a Gate
  EXPECT_EQ(host::Panels().GetCurPickMode(), &theRailClass.pickMode);
  EXPECT_TRUE(host::Panels().ClickNode(host.GetNodeByName("Gate03")));
  EXPECT_STREQ(a->links.slots[0], "Gate03");
  EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);
  // Valid without a Redraw in the test, because the refresh after the pick has the host draw the
  // views.
  EXPECT_TRUE(a->state.valid);  // refreshed
  EXPECT_STREQ(first->GetName(), "Rail003to007");

  // Starting a pick for another Rail ends the first one's.
  EXPECT_FALSE(StartRailPick(a, 2, "Select Pass #1"));
  RailObject* b = Edit(second);
  // Opening another Rail does not end the mode, which still serves the first Rail's slot 2. Only
  // the StartRailPick below hands it over, so the click on Gate07 reaches slot 1 of the second
  // Rail.
  EXPECT_EQ(host::Panels().GetCurPickMode(), &theRailClass.pickMode);
  EXPECT_FALSE(StartRailPick(b, 1, "Select End Gate"));
  EXPECT_TRUE(host::Panels().ClickNode(host.GetNodeByName("Gate07")));
  EXPECT_STREQ(b->links.slots[1], "Gate07");
  EXPECT_STREQ(a->links.slots[2], "");

  // A right click ends the mode and picks nothing.
  EXPECT_FALSE(StartRailPick(b, 2, "Select Pass #1"));
  EXPECT_TRUE(host::Panels().RightClick());
  EXPECT_EQ(host::Panels().GetCurPickMode(), nullptr);
  EXPECT_STREQ(b->links.slots[2], "");
}

TEST_F(RailObjectTest, TheOperatorPicksWhileTheModeRuns) {
  RailObject* rail = Edit(AddRail({"Gate03", ""}));
  person.QueuePick({false, "Gate99"});  // no such node
  person.QueuePick({false, "PassA"});   // refused by the filter
  person.QueuePick({false, "Gate07"});
  // The queued picks are not used up by this call; it starts the mode, and LetThePersonPick then
  // works through them until one is accepted.
  EXPECT_FALSE(StartRailPick(rail, 1, "Select End Gate"));
  host::Panels().LetThePersonPick();
  EXPECT_STREQ(rail->links.slots[1], "Gate07");
  EXPECT_EQ(person.picks, 3);
  // Only the two picks that failed leave a line, although all three are counted.
  EXPECT_EQ(person.Transcript(), (std::vector<std::string>{"pick Gate99: no such node", "pick PassA: not accepted"}));
}

TEST_F(RailObjectTest, ACloneHasTheParametersButNoLinks) {
  SceneNode* node = AddRail({"Gate03", "Gate07"});
  RailObject* rail = RailOf(node);
  rail->pblock->SetValue(kRailRadius, 0, 3.5f);
  rail->state.frames = 40;
  Redraw();
  ASSERT_TRUE(rail->state.valid);
  // No node holds the clone, so the test owns it and frees it.
  std::unique_ptr<RailObject> clone(static_cast<RailObject*>(rail->Clone()));
  float radius = 0;
  clone->pblock->GetValue(kRailRadius, 0, radius);
  EXPECT_EQ(radius, 3.5f);
  EXPECT_FALSE(clone->state.valid);
  EXPECT_EQ(clone->state.frames, 0);
  for (const auto& slot : clone->links.slots) EXPECT_STREQ(slot, "");
  // Writing to the clone and reading the original back shows that each has its own parameter
  // block.
  clone->pblock->SetValue(kRailRadius, 0, 1.0f);
  rail->pblock->GetValue(kRailRadius, 0, radius);
  EXPECT_EQ(radius, 3.5f);
}

TEST_F(RailObjectTest, SavesLinksAndFramesAndLoadsThemInvalid) {
  RailObject rail;
  SetLinkSlot(rail.links.slots[0], "Gate03");
  SetLinkSlot(rail.links.slots[7], "PassZ");
  rail.state.frames = 0x01020304;
  std::vector<ChunkRecord> chunks = SavedChunks(rail);
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(chunks[0].id, kLinksChunk);
  // Eight slots of 256 bytes each, written at full size even though only two hold a name.
  EXPECT_EQ(chunks[0].bytes.size(), 2048u);
  EXPECT_EQ(chunks[1].id, kFramesChunk);
  // The frame count is stored with its lowest byte first, so 0x01020304 is written as 4, 3, 2, 1.
  EXPECT_EQ(chunks[1].bytes, (std::vector<uint8_t>{4, 3, 2, 1}));

  chunks.insert(chunks.begin() + 1, ChunkRecord{0x7777, {1, 2, 3}});  // unknown: skipped
  RailObject loaded;
  // Loading overwrites the empty slots too, so a name left over from before must be gone
  // afterwards.
  SetLinkSlot(loaded.links.slots[3], "Stale");
  ChunkBytesReader reader(ChunkBytes(chunks));
  EXPECT_EQ(loaded.Load(reader), IOResult::Ok);
  EXPECT_STREQ(loaded.links.slots[0], "Gate03");
  EXPECT_STREQ(loaded.links.slots[3], "");
  EXPECT_STREQ(loaded.links.slots[7], "PassZ");
  EXPECT_EQ(loaded.state.frames, 0x01020304);
  EXPECT_FALSE(loaded.state.valid);
}

TEST_F(RailObjectTest, LoadingStopsAtTheFirstShortChunkAndNeverRunsPastASlot) {
  std::vector<uint8_t> full(2048, 'x');  // names without terminators
  // 300 bytes fill slot 0 and the first 44 of slot 1. The last byte of slot 0 has to give way to a
  // terminator, which leaves 255 characters there and 44 in the next.
  std::vector<ChunkRecord> shortLinks = {{kLinksChunk, std::vector<uint8_t>(full.begin(), full.begin() + 300)},
                                         {kFramesChunk, {9, 0, 0, 0}}};
  RailObject rail;
  ChunkBytesReader reader(ChunkBytes(shortLinks));
  EXPECT_EQ(rail.Load(reader), IOResult::Error);
  EXPECT_EQ(rail.state.frames, 0);  // never read
  EXPECT_EQ(std::string(rail.links.slots[0]).size(), 255u);
  EXPECT_EQ(std::string(rail.links.slots[1]), std::string(300 - 256, 'x'));

  RailObject longFrames;
  // The first four bytes are taken as the frame count before the fifth shows the chunk to be too
  // long. Loading stops there, so the links behind it stay empty.
  ChunkBytesReader extra(ChunkBytes({{kFramesChunk, {9, 0, 0, 0, 0}}, {kLinksChunk, full}}));
  EXPECT_EQ(longFrames.Load(extra), IOResult::Error);  // a chunk longer than its content is damaged
  EXPECT_EQ(longFrames.state.frames, 9);
  EXPECT_STREQ(longFrames.links.slots[0], "");

  RailObject unterminated;
  // The links chunk has its full length and is kept with each slot cut to 255 characters. The
  // two-byte frames chunk then fails, and the count stays 0 instead of taking the partial 9.
  ChunkBytesReader whole(ChunkBytes({{kLinksChunk, full}, {kFramesChunk, {9, 0}}}));
  EXPECT_EQ(unterminated.Load(whole), IOResult::Error);
  for (const auto& slot : unterminated.links.slots) EXPECT_EQ(std::string(slot).size(), 255u);
  EXPECT_EQ(unterminated.state.frames, 0);

  // Bytes after the last chunk that make no whole chunk header: what came before is kept, the error told.
  std::vector<uint8_t> trailing = ChunkBytes({{kFramesChunk, {9, 0, 0, 0}}});
  trailing.insert(trailing.end(), {0x52, 0x27, 0});
  RailObject cutHeader;
  ChunkBytesReader cutReader(trailing);
  EXPECT_EQ(cutHeader.Load(cutReader), IOResult::Error);
  EXPECT_EQ(cutHeader.state.frames, 9);
}

TEST_F(RailObjectTest, TheAttributesBoxShowsFramesOnlyForAValidRail) {
  SceneNode* node = AddRail({"Gate03", "Gate07"});
  RailObject* rail = Edit(node);
  rail->state.frames = 12;
  Redraw();
  Press(rail, kRailAttributesButton);
  host.GetNodeByName("Gate07")->SetName("Gate7");
  // The renaming alone would leave the Rail valid and the box saying Yes; after the refresh,
  // Gate07 can no longer be found.
  RefreshRail(rail);
  Press(rail, kRailAttributesButton);
  EXPECT_EQ(person.Transcript(),
            (std::vector<std::string>{"message info Rail read-only attributes|Valid:   Yes\\n\\rFrames:  12 -> ok",
                                      "message info Rail read-only attributes|Valid:   No\\n\\rFrames:  0 -> ok"}));
}

TEST_F(RailObjectTest, DisplayDrawsTheWorldMeshAtTheIdentityAndHitTestsIt) {
  SceneNode* node = AddRail({"Gate03", "Gate07"});
  RailObject* rail = RailOf(node);
  // Drops whatever was drawn earlier, so the single entry expected below comes from this Display
  // call.
  host::ActiveViewport().getGW()->ClearDrawn();
  rail->Display(0, node, GetActiveViewport(), 0);
  ASSERT_EQ(host::ActiveViewport().getGW()->Drawn().size(), 1u);
  EXPECT_EQ(host::ActiveViewport().getGW()->Drawn()[0].transform, Matrix3());
  EXPECT_EQ(host::ActiveViewport().getGW()->Drawn()[0].faceCount, rail->mesh.getNumFaces());
  // The first point lies on the straight line between the Gates, halfway along; the second is far
  // outside the tube.
  IPoint2 onTube{50, 0}, away{50, 300};
  EXPECT_TRUE(rail->HitTest(0, node, HITTYPE_POINT, 0, 0, &onTube, GetActiveViewport()));
  EXPECT_FALSE(rail->HitTest(0, node, HITTYPE_POINT, 0, 0, &away, GetActiveViewport()));
  // Compares addresses: the renderer gets the Rail's own mesh and not a copy, so it must not
  // outlive the Rail.
  EXPECT_EQ(rail->GetRenderMesh(0, node, GetActiveViewport()), &rail->mesh);
  for (Class_ID id : {defObjectClassID, triObjectClassID, mapObjectClassID}) EXPECT_TRUE(rail->CanConvertToType(id));
  EXPECT_FALSE(rail->CanConvertToType(patchObjectClassID));
  EXPECT_EQ(rail->ConvertToType(0, patchObjectClassID), nullptr);
  host.Classes().Register(host::GetMeshObjectClassDesc());
  // The result is a separate object that the caller frees. A request for mapObjectClassID is
  // answered with a TriObject holding the same faces and vertices.
  std::unique_ptr<Object> converted(rail->ConvertToType(0, mapObjectClassID));
  auto* tri = dynamic_cast<TriObject*>(converted.get());
  ASSERT_NE(tri, nullptr);
  EXPECT_EQ(tri->GetMesh().getNumFaces(), rail->mesh.getNumFaces());
  EXPECT_EQ(tri->GetMesh().getVert(3), rail->mesh.getVert(3));
  EXPECT_EQ(rail->NumSubs(), 0);
  EXPECT_EQ(rail->GetParamName(10), "Segmetation parameter");
  EXPECT_EQ(rail->GetParamName(0), "");
  EXPECT_EQ(rail->NotifyRefChanged(RefMessage::GetParamName), RefResult::Stop);
}

TEST_F(RailObjectTest, OneClickInTheCreatePanelMakesARailNode) {
  ASSERT_TRUE(host::Panels().OpenCreatePanel(GEOMOBJECT_CLASS_ID, RAIL_CLASS_ID));
  ASSERT_TRUE(host::Panels().MouseCreate({30, 30, 30, 30}));
  SceneNode* node = host::Panels().LastCreated();
  ASSERT_NE(node, nullptr);
  EXPECT_STREQ(node->GetName(), "Rail01");
  EXPECT_EQ(node->GetNodeTM(0), Matrix3());  // placed at the click, then kept at the identity
  // The new Rail has no Gates to resolve, so it shows the placeholder cube and keeps the name it
  // was created with.
  EXPECT_EQ(RailOf(node)->mesh.getNumVerts(), 8);
}

}  // namespace

}  // namespace skelvane
