// The scene file with the plug-in's own classes: blocks through the host, links and frames through
// their own chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/core/scene_dump.h"
#include "host/core/scene_file.h"
#include "tests/support/object_classes.h"

using namespace skelvane;

namespace {

using SceneFilePluginTest = testing_support::ObjectClassesTest;

TEST_F(SceneFilePluginTest, RailsAndGatesComeBackWithTheirParametersLinksAndFrames) {
  AddGate("Gate001", {0, 0, 0});
  AddPass("Pass001", {50, 10, 0}, 30);
  AddGate("Gate002", {100, 0, 0});
  SceneNode* railNode = AddRail({"Gate001", "Gate002", "Pass001"});
  RailOf(railNode)->state.frames = 123;
  RailOf(railNode)->GetParamBlock()->SetValue(7, 0, 2.75f);
  GatePassOf(host.GetNodeByName("Pass001"))->GetParamBlock()->SetValue(0, 0, 44.5f);
  std::string before = host::DumpScene(host);

  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(host::SaveSceneBytes(host, &bytes, &error)) << error;
  host::SceneLoadResult loaded = host::LoadSceneBytes(host, bytes.data(), bytes.size());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(loaded.warnings.empty()) << loaded.warnings.front();
  EXPECT_EQ(host::DumpScene(host), before);

  RailObject* rail = RailOf(host.GetNodeByName("Rail01"));
  ASSERT_NE(rail, nullptr);
  EXPECT_STREQ(rail->links.slots[0], "Gate001");
  EXPECT_STREQ(rail->links.slots[1], "Gate002");
  EXPECT_STREQ(rail->links.slots[2], "Pass001");
  EXPECT_STREQ(rail->links.slots[3], "");
  EXPECT_EQ(rail->state.frames, 123);
  EXPECT_FALSE(rail->state.valid);  // until its first display
  float radius = 0;
  ASSERT_TRUE(rail->GetParamBlock()->GetValue(7, 0, radius));
  EXPECT_EQ(radius, 2.75f);
  // The loaded block reaches its object: a write marks the Rail for recomputation again.
  rail->state.valid = true;
  rail->GetParamBlock()->SetValue(7, 0, radius);
  EXPECT_FALSE(rail->state.valid);

  std::vector<uint8_t> again;
  ASSERT_TRUE(host::SaveSceneBytes(host, &again, &error)) << error;
  EXPECT_EQ(again, bytes);
}

}  // namespace
