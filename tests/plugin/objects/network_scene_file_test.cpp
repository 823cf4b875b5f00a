// A network saved in the host's scene file and loaded again: links, frames and exits come back, every
// Rail and Vista Point invalid until its first display, which makes them valid under the same names.
#include <gtest/gtest.h>

#include "host/core/scene_file.h"
#include "tests/support/object_classes.h"

namespace skelvane {

namespace {

// Builds one small network, resolves it with a Redraw, sets frames and exits by hand and compares
// everything after a round trip through a byte vector. Links are stored as names in slots, so the
// order that resolving gave them must survive, and so must a name that no node has. The load
// replaces the nodes, so the later checks fetch new pointers by node name.
class NetworkSceneFileTest : public testing_support::ObjectClassesTest {};

TEST_F(NetworkSceneFileTest, SavingAndLoadingKeepsLinksFramesAndExits) {
  AddGate("Gate01", {0, 0, 0});
  AddGate("Gate901", {100, 0, 0});
  AddGate("Gate902", {100, 50, 0}, 90);
  AddPass("PassA", {50, 20, 0});
  SceneNode* railNode = AddRail({"Gate901", "Gate01", "PassA", "PassGone"});
  SceneNode* vistaNode = AddVistaPoint("Gate902", "Gate901");
  GatePassOf(host.GetNodeByName("Gate01"))->pblock->SetValue(kGatePassSpeed, 0, 42.0f);
  RailOf(railNode)->pblock->SetValue(kRailSides, 0, 9);
  // Comes after the parameter writes, since a write to a Rail's block makes it invalid again; this
  // pass also gives both nodes the names checked below.
  Redraw();
  RailOf(railNode)->state.frames = 77;
  VistaOf(vistaNode)->state.frames = 32;
  const int32_t exits[4] = {1, 2, 3, 4};
  std::copy(exits, exits + 4, VistaOf(vistaNode)->state.exits);
  ASSERT_STREQ(railNode->GetName(), "Rail001to901");
  ASSERT_STREQ(vistaNode->GetName(), "VP901to902");

  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(host::SaveSceneBytes(host, &bytes, &error)) << error;
  host::SceneLoadResult loaded = host::LoadSceneBytes(host, bytes.data(), bytes.size());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(loaded.warnings.empty());

  RailObject* rail = RailOf(host.GetNodeByName("Rail001to901"));
  VistaPointObject* vista = VistaOf(host.GetNodeByName("VP901to902"));
  ASSERT_NE(rail, nullptr);
  ASSERT_NE(vista, nullptr);
  EXPECT_FALSE(rail->state.valid);
  EXPECT_FALSE(vista->state.valid);
  // AddRail was given Gate901 first; resolving moved the lower Gate to slot 0, and that order was
  // saved.
  EXPECT_STREQ(rail->links.slots[0], "Gate01");
  EXPECT_STREQ(rail->links.slots[3], "PassGone");
  EXPECT_EQ(rail->state.frames, 77);
  EXPECT_STREQ(vista->links.slots[0], "Gate901");
  EXPECT_EQ(vista->state.frames, 32);
  EXPECT_EQ(std::vector<int32_t>(vista->state.exits, vista->state.exits + 4), std::vector<int32_t>(exits, exits + 4));
  int sides = 0;
  rail->pblock->GetValue(kRailSides, 0, sides);
  EXPECT_EQ(sides, 9);
  float speed = 0;
  GatePassOf(host.GetNodeByName("Gate01"))->pblock->GetValue(kGatePassSpeed, 0, speed);
  EXPECT_EQ(speed, 42.0f);

  Redraw();
  EXPECT_TRUE(rail->state.valid);
  EXPECT_TRUE(vista->state.valid);
  // Three Gates, a Pass, a Rail and a Vista Point: the load replaced the old scene, where adding
  // to it would give 12.
  EXPECT_EQ(host.GetScene().NodeCount(), 6);

  // The same scene saved again gives the same bytes.
  std::vector<uint8_t> again;
  ASSERT_TRUE(host::SaveSceneBytes(host, &again, &error)) << error;
  EXPECT_EQ(again, bytes);
}

}  // namespace

}  // namespace skelvane
