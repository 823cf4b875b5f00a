// Imported models live in the host's scene file like any other object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "host/core/scene_file.h"
#include "host/render/host_renderer.h"
#include "host/render/mesh_object.h"
#include "host/render/scene_import.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

TEST(MeshSceneFile, ImportedModelsSaveAndLoadAsTheyWere) {
  TempDir temp;
  const std::filesystem::path& dir = temp.path();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // import reads it. OBJ indices count from 1 over the whole file, which lets Flag's face use the
  // vertices listed before Deck.
  std::ofstream(dir / "m.obj") << "v 0 0 0\nv 1 0 0\nv 1 1 0.5\nv 0 1 0.25\no Deck\nf 1 2 3 4\no Flag\nf 1 3 4\n";

  Host first;
  ScopedHost installed(&first);
  HostRenderer firstRenderer(first);
  std::vector<SceneNode*> nodes;
  std::string error;
  ASSERT_TRUE(ImportModel(first, (dir / "m.obj").string(), ModelUpAxis::AsStored, &nodes, &error)) << error;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(SaveSceneBytes(first, &bytes, &error)) << error;

  // A separate host, so the nodes looked up below can only have come from the saved bytes.
  Host second;
  HostRenderer secondRenderer(second);
  const SceneLoadResult loaded = LoadSceneBytes(second, bytes.data(), bytes.size());
  ASSERT_TRUE(loaded.ok) << loaded.error;
  EXPECT_TRUE(loaded.warnings.empty());
  for (SceneNode* original : nodes) {
    SceneNode* copy = second.GetNodeByName(original->GetName());
    ASSERT_NE(copy, nullptr) << original->GetName();
    EXPECT_EQ(copy->GetWireColor(), original->GetWireColor());
    // A null pointer here would mean that the object came back as another type.
    const auto* a = dynamic_cast<MeshObject*>(original->GetObjectRef());
    const auto* b = dynamic_cast<MeshObject*>(copy->GetObjectRef());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->GetMesh().verts, a->GetMesh().verts);
    ASSERT_EQ(b->GetMesh().faces.size(), a->GetMesh().faces.size());
    for (size_t i = 0; i < a->GetMesh().faces.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_EQ(b->GetMesh().faces[i].v[k], a->GetMesh().faces[i].v[k]);
  }
  // Saving the loaded scene must give the same bytes, which also covers what the loop doesn't
  // compare, such as the order in which things are written.
  std::vector<uint8_t> again;
  ASSERT_TRUE(SaveSceneBytes(second, &again, &error)) << error;
  EXPECT_EQ(again, bytes);
}

}  // namespace
}  // namespace host
