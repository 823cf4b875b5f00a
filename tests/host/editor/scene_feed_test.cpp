/*
 * Tests how the editor's scene travels to its page, as a binary buffer of meshes and as JSON
 * records of nodes. A feed learns of changes only when Refresh walks the host's nodes, so the
 * tests change the scene, refresh, and then ask what is newer than a version or serial they
 * already hold. MeshesSince answers with the meshes to draw again, NodesSince with the changed
 * records. The buffer's encoder and decoder are first tested alone, with damaged input.
 */
#include "host/editor/scene_feed.h"

#include <gtest/gtest.h>

#include "host/render/mesh_object.h"
#include "tests/support/fresh_host.h"
#include "tests/support/test_meshes.h"

namespace {

using host::editor::DecodeMeshes;
using host::editor::EncodeMeshes;
using host::editor::FedMesh;

TEST(MeshBuffer, RoundTripsAndRefusesCutOrPaddedOrWrongBuffers) {
  // One triangle: nine coordinates make three points, and the indices 0, 1 and 2 name them. The
  // second mesh has neither, so the round trip also covers counts of zero.
  FedMesh a{7, 3, {0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 1, 2}};
  FedMesh empty{9, 4, {}, {}};
  const std::string bytes = EncodeMeshes({&a, &empty});
  std::vector<FedMesh> back;
  ASSERT_TRUE(DecodeMeshes(bytes, &back));
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].id, 7u);
  EXPECT_EQ(back[0].version, 3u);
  EXPECT_EQ(back[0].vertices, a.vertices);
  EXPECT_EQ(back[0].triangles, a.triangles);
  EXPECT_TRUE(back[1].vertices.empty());

  // Tries each proper prefix, from no bytes to one byte short, so a cut inside a header, a count
  // or the data has to be noticed.
  for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(DecodeMeshes(bytes.substr(0, cut), &back)) << cut;
  EXPECT_FALSE(DecodeMeshes(bytes + '\0', &back));
  std::string foreign = bytes;
  foreign[0] = 'X';
  EXPECT_FALSE(DecodeMeshes(foreign, &back));
  // Three coordinates are a single point, so 0 is the only valid index and the 1 points past the
  // end.
  FedMesh outside{1, 1, {0, 0, 0}, {0, 0, 1}};
  EXPECT_FALSE(DecodeMeshes(EncodeMeshes({&outside}), &back));
  // A count far beyond the bytes is refused without reserving for it.
  std::string huge = EncodeMeshes({});
  // Four bytes of 0xff read as an unsigned 32-bit count give 4294967295, whatever the byte order.
  huge[4] = huge[5] = huge[6] = huge[7] = '\xff';
  EXPECT_FALSE(DecodeMeshes(huge, &back));
}

class SceneFeedTest : public testing_support::FreshHostTest {
 protected:
  SceneNode* AddBox(const char* name, Point3 centre) {
    auto* object = new host::MeshObject(testing_support::MakeBoxMesh(centre, {10, 10, 10}));
    SceneNode* node = host.CreateObjectNode(object);
    node->SetName(name);
    return node;
  }
  // The result points into the list passed in and is valid only as long as that list. Calls on
  // feed.Nodes() therefore use it within the same expression. It is null when no record has the
  // name, and the first match wins.
  const host::editor::Json* Record(const host::editor::Json& nodes, const char* name) {
    for (const auto& n : nodes)
      if (n["name"] == name) return &n;
    return nullptr;
  }
  host::editor::SceneFeed feed;
};

TEST_F(SceneFeedTest, OnlyTheNodesThatChangedAreSentAgain) {
  SceneNode* a = AddBox("a", {0, 0, 0});
  AddBox("b", {50, 0, 0});
  feed.Refresh(host.GetRootNode(), 0);
  host::editor::Json nodes = feed.Nodes();
  ASSERT_EQ(nodes.size(), 2u);
  const uint32_t aVersion = (*Record(nodes, "a"))["version"], bVersion = (*Record(nodes, "b"))["version"];
  // A box has six sides of two triangles each.
  EXPECT_EQ((*Record(nodes, "a"))["triangles"], 12);
  std::vector<FedMesh> sent;
  ASSERT_TRUE(DecodeMeshes(feed.MeshesSince(0), &sent));
  EXPECT_EQ(sent.size(), 2u);
  // Stands for a page that already holds both meshes: asking from the larger version must bring
  // only what changed later.
  const uint32_t newest = std::max(aVersion, bVersion);

  // Selecting and refreshing again changes no version: nothing is sent.
  host.SelectNode(a);
  feed.Refresh(host.GetRootNode(), 0);
  EXPECT_TRUE((*Record(feed.Nodes(), "a"))["selected"].get<bool>());
  ASSERT_TRUE(DecodeMeshes(feed.MeshesSince(newest), &sent));
  EXPECT_TRUE(sent.empty());

  // A's mesh changes: only a is sent, under a new version.
  auto* object = static_cast<host::MeshObject*>(a->GetObjectRef());
  // The mesh is replaced through the object itself and the feed is not told, so the next Refresh
  // has to discover the change.
  object->GetMesh() = testing_support::MakeGroundMesh(0, 0, 5, 5, 0);
  feed.Refresh(host.GetRootNode(), 0);
  ASSERT_TRUE(DecodeMeshes(feed.MeshesSince(newest), &sent));
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].id, (*Record(feed.Nodes(), "a"))["id"]);
  // Two triangles of three indices each, the new ground mesh in place of the box with its 36.
  EXPECT_EQ(sent[0].triangles.size(), 6u);
  EXPECT_EQ((*Record(feed.Nodes(), "b"))["version"], bVersion);

  // Moved: sent again; deleted: gone from the list.
  const uint32_t afterMesh = (*Record(feed.Nodes(), "a"))["version"];
  Matrix3 moved;
  moved.SetTrans({0, 0, 7});
  a->SetNodeTM(0, moved);
  feed.Refresh(host.GetRootNode(), 0);
  EXPECT_GT((*Record(feed.Nodes(), "a"))["version"], afterMesh);
  // The translation's z, 7, is at index 11 of the flat matrix.
  EXPECT_EQ((*Record(feed.Nodes(), "a"))["tm"][11], 7.0f);
  host.DeleteNode(a);
  feed.Refresh(host.GetRootNode(), 0);
  EXPECT_EQ(Record(feed.Nodes(), "a"), nullptr);
  EXPECT_EQ(feed.Nodes().size(), 1u);
}

// The page is sent the records that changed since its serial; the whole order only when nodes came or went.
TEST_F(SceneFeedTest, OnlyTheRecordsThatChangedAreSentAgain) {
  using host::editor::Json;
  SceneNode* a = AddBox("a", {0, 0, 0});
  AddBox("b", {50, 0, 0});
  feed.Refresh(host.GetRootNode(), 0);
  const Json first = Json::parse(feed.NodesSince(0));
  ASSERT_EQ(first["nodes"].size(), 2u);
  EXPECT_EQ(first["order"].size(), 2u);
  // From serial 0 the delta holds everything, so it must agree with the full list.
  EXPECT_EQ(first["nodes"], feed.Nodes());
  EXPECT_EQ(first["nodes"][0]["kind"], "mesh");
  const uint64_t serial = first["serial"];
  EXPECT_EQ(serial, feed.Serial());

  feed.Refresh(host.GetRootNode(), 0);
  // Comparing the whole object also proves that no order is sent when nothing changed.
  EXPECT_EQ(Json::parse(feed.NodesSince(serial)), (Json{{"serial", serial}, {"nodes", Json::array()}}));

  // A selection is no change of what is drawn, but it is of the record.
  host.SelectNode(a);
  feed.Refresh(host.GetRootNode(), 0);
  Json delta = Json::parse(feed.NodesSince(serial));
  ASSERT_EQ(delta["nodes"].size(), 1u);
  EXPECT_EQ(delta["nodes"][0]["name"], "a");
  EXPECT_TRUE(delta["nodes"][0]["selected"].get<bool>());
  EXPECT_FALSE(delta.contains("order"));
  EXPECT_GT(delta["serial"].get<uint64_t>(), serial);

  host.DeleteNode(a);
  feed.Refresh(host.GetRootNode(), 0);
  // Continues from the serial of the last delta, so the earlier selection is not sent again. A
  // deleted node has no record to send; the page learns of it because its id is absent from the
  // new order.
  delta = Json::parse(feed.NodesSince(delta["serial"]));
  EXPECT_TRUE(delta["nodes"].empty());
  ASSERT_EQ(delta["order"].size(), 1u);
  EXPECT_EQ(delta["order"][0], (*Record(first["nodes"], "b"))["id"]);
}

}  // namespace
