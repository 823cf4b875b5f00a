/*
 * Saves mesh objects to chunk bytes in memory and loads them back, checking that the mesh and its
 * optional surface survive and that damaged bytes give an error and an empty object. Saved
 * produces the bytes; the damage tests then overwrite, cut or append to them at offsets worked out
 * from the chunk layout. That layout is a 6-byte header, then for most chunks a 4-byte count and
 * its records. One test follows the version number that tells users of the object that its mesh
 * may have changed.
 */
#include "host/render/mesh_object.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <set>

#include "host/core/chunk_io.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

// Uses EXPECT, not ASSERT, because a fatal assertion can only be used in a function that returns
// void.
std::vector<uint8_t> Saved(MeshObject& object) {
  std::vector<uint8_t> bytes;
  ChunkBufferWriter writer(&bytes);
  EXPECT_TRUE(object.Save(writer));
  return bytes;
}

TEST(MeshObject, SavedMeshLoadsBackTheSame) {
  Mesh mesh = testing_support::MakeBoxMesh(Point3(1, 2, 3), Point3(4, 5, 6));
  // Gives two faces values that differ from their neighbours', so a loader that dropped or shifted
  // the per-face data would fail the comparison below.
  mesh.faces[3].setSmGroup(7);
  mesh.faces[4].setEdgeVisFlags(1, 0, 1);
  MeshObject original(mesh);
  const std::vector<uint8_t> bytes = Saved(original);
  MeshObject loaded;
  ChunkBufferReader reader(bytes.data(), bytes.size());
  ASSERT_EQ(loaded.Load(reader), IOResult::Ok);
  EXPECT_EQ(loaded.GetMesh().verts, mesh.verts);
  ASSERT_EQ(loaded.GetMesh().faces.size(), mesh.faces.size());
  for (size_t i = 0; i < mesh.faces.size(); ++i) {
    const Face &a = loaded.GetMesh().faces[i], &b = mesh.faces[i];
    EXPECT_TRUE(a.v[0] == b.v[0] && a.v[1] == b.v[1] && a.v[2] == b.v[2] && a.smGroup == b.smGroup &&
                a.edgeVis[0] == b.edgeVis[0] && a.edgeVis[1] == b.edgeVis[1] && a.edgeVis[2] == b.edgeVis[2])
        << i;
  }
  EXPECT_EQ(Saved(loaded), bytes) << "saving is deterministic";
  std::unique_ptr<Object> clone(loaded.Clone());
  EXPECT_EQ(static_cast<MeshObject*>(clone.get())->GetMesh().verts, mesh.verts);
  // Compares addresses: rendering gets the object's own mesh and not a copy.
  EXPECT_EQ(loaded.GetRenderMesh(0, nullptr), &loaded.GetMesh());
}

// The set collects the versions seen so far. An insert whose second is true means the number is
// new; false means it has not moved.
TEST(MeshObject, EveryWayToChangeTheMeshGivesAVersionNeverSeenBefore) {
  MeshObject object(testing_support::MakeBoxMesh(Point3(), Point3(1, 1, 1)));
  std::set<uint64_t> seen{object.Version()};
  const MeshObject& constant = object;
  // The two overloads return the same mesh, but the non-const call gives the object a new version
  // even though nothing is written through it, since the caller could write at any time. The const
  // reference is there to reach the other overload.
  EXPECT_EQ(&constant.GetMesh(), &object.GetMesh());
  EXPECT_TRUE(seen.insert(object.Version()).second) << "the mutable mesh was handed out";
  constant.GetMesh();
  object.GetRenderMesh(0, nullptr);
  EXPECT_FALSE(seen.insert(object.Version()).second) << "reading leaves the version";
  const std::vector<uint8_t> bytes = Saved(object);
  ChunkBufferReader reader(bytes.data(), bytes.size());
  ASSERT_EQ(object.Load(reader), IOResult::Ok);
  EXPECT_TRUE(seen.insert(object.Version()).second) << "loaded";
  // A reader of length 0 makes the load fail at once.
  ChunkBufferReader empty(bytes.data(), 0);
  EXPECT_EQ(object.Load(empty), IOResult::Error);
  EXPECT_TRUE(seen.insert(object.Version()).second) << "a failed load empties the mesh";
  std::unique_ptr<Object> clone(object.Clone());
  EXPECT_TRUE(seen.insert(static_cast<MeshObject*>(clone.get())->Version()).second) << "a clone";
  // The numbers must be unique across objects. If each object counted from the same start, a fresh
  // one would repeat a version already in the set.
  EXPECT_TRUE(seen.insert(MeshObject().Version()).second) << "a new object";
}

TEST(MeshObject, DamagedChunksAreRefused) {
  MeshObject original(testing_support::MakeBoxMesh(Point3(), Point3(1, 1, 1)));
  const std::vector<uint8_t> good = Saved(original);
  // The faces chunk starts after the vertices chunk: 6 bytes of chunk header, 4 of count, 8 * 12.
  const size_t facesAt = 6 + 4 + 8 * 12;
  // The object starts with a box of its own, so an empty face list afterwards proves that the
  // failed load cleared the old mesh.
  auto refused = [](std::vector<uint8_t> bytes) {
    MeshObject object(testing_support::MakeBoxMesh(Point3(), Point3(2, 2, 2)));
    ChunkBufferReader reader(bytes.data(), bytes.size());
    const bool failed = object.Load(reader) == IOResult::Error;
    return failed && object.GetMesh().faces.empty();
  };
  // The whole is 320 bytes: 106 for the vertices chunk and 6 + 4 + 12 * 17 = 214 for the faces.
  // Steps of 7 cut at 105 and 112 but not at 106, the boundary between the two chunks.
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    EXPECT_TRUE(refused(std::vector<uint8_t>(good.begin(), good.begin() + cut))) << "cut at " << cut;
  }
  // One byte more inside the faces chunk, its length grown to match.
  std::vector<uint8_t> extra = good;
  extra.push_back(0);
  // The chunk's length follows its 2-byte id, low byte first. With 214 bytes in the chunk, adding
  // 1 does not carry into the next byte.
  extra[facesAt + 2] += 1;
  EXPECT_TRUE(refused(extra));
  // A count that disagrees with the chunk.
  std::vector<uint8_t> count = good;
  // Byte 6 is the low byte of the vertex count. Nine vertices would need 9 * 12 = 108 bytes, but
  // the chunk holds 96.
  count[6] = 9;
  EXPECT_TRUE(refused(count));
  // A face naming vertex 8 of 8.
  std::vector<uint8_t> index = good;
  index[facesAt + 6 + 4] = 8;
  EXPECT_TRUE(refused(index));
  // A chunk the object does not know, and a repeated one.
  std::vector<uint8_t> unknown = good;
  unknown[0] = 0x77;
  EXPECT_TRUE(refused(unknown));
  std::vector<uint8_t> twice = good;
  // The first 106 bytes are the complete vertices chunk, so the result is well formed but has that
  // chunk twice.
  twice.insert(twice.end(), good.begin(), good.begin() + facesAt);
  EXPECT_TRUE(refused(twice));
}

// A box whose eight vertices carry normals and texture coordinates into a 3 x 2 image.
std::shared_ptr<const MeshSurface> BoxSurface() {
  // Both normals have unit length (0.36 + 0.64 = 1), as loading requires. The coordinates run from
  // (0, -1.5) to (1.75, 5.5), so values outside 0..1 must survive too.
  auto surface = std::make_shared<MeshSurface>();
  for (int v = 0; v < 8; ++v) {
    surface->normals.push_back(v % 2 ? Point3(0, 0, 1) : Point3(0.6f, 0, -0.8f));
    surface->uv.push_back(0.25f * v);
    surface->uv.push_back(-1.5f + v);
  }
  TextureImage image;
  image.width = 3;
  image.height = 2;
  image.texels = {1, 2, 3, 4, 5, 0xffffffffu};
  surface->texture = std::make_shared<const MipmappedTexture>(MakeMipmaps(image));
  return surface;
}

TEST(MeshObject, ASurfaceSavesAndLoadsWithItsMesh) {
  MeshObject original(testing_support::MakeBoxMesh(Point3(), Point3(1, 1, 1)), BoxSurface());
  const std::vector<uint8_t> bytes = Saved(original);
  MeshObject loaded;
  ChunkBufferReader reader(bytes.data(), bytes.size());
  ASSERT_EQ(loaded.Load(reader), IOResult::Ok);
  ASSERT_TRUE(loaded.Surface());
  EXPECT_EQ(loaded.Surface()->normals, original.Surface()->normals);
  EXPECT_EQ(loaded.Surface()->uv, original.Surface()->uv);
  ASSERT_TRUE(loaded.Surface()->texture);
  // The 3 x 2 image has one smaller level, 1 x 1.
  EXPECT_EQ(loaded.Surface()->texture->levels.size(), 2u) << "mipmaps made again";
  EXPECT_EQ(loaded.Surface()->texture->levels[0].texels, original.Surface()->texture->levels[0].texels);
  EXPECT_EQ(Saved(loaded), bytes);

  // Each surface chunk follows the mesh's: normals, coordinates, texture.
  const size_t normalsAt = 6 + 4 + 8 * 12 + 6 + 4 + 12 * 17;
  // The offsets come to 320 for the normals, 426 for the coordinates and 500 for the texture.
  const size_t uvAt = normalsAt + 6 + 4 + 8 * 12;
  const size_t textureAt = uvAt + 6 + 4 + 8 * 8;
  // The mesh chunks come first and are intact in these cases, so the load has already read a good
  // mesh when it meets the damage. It must drop that mesh along with the surface.
  auto refused = [](std::vector<uint8_t> changed) {
    MeshObject object;
    ChunkBufferReader in(changed.data(), changed.size());
    return object.Load(in) == IOResult::Error && !object.Surface() && object.GetMesh().faces.empty();
  };
  auto poked = [&bytes](size_t at, std::vector<uint8_t> with) {
    std::vector<uint8_t> changed = bytes;
    std::copy(with.begin(), with.end(), changed.begin() + static_cast<std::ptrdiff_t>(at));
    return changed;
  };
  // The first case sets the z of the first normal, bytes 8 to 11 of its record, to 2.0. The second
  // writes the bit pattern 0x7fc00000, a NaN. The texture chunk starts with its width: at width 4,
  // six texels make one and a half rows, and a last byte of 1 makes the width 16777216.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a normal of length 2", poked(normalsAt + 6 + 4 + 8, {0, 0, 0, 0x40})},
      {"a coordinate that is not a number", poked(uvAt + 6 + 4, {0, 0, 0xc0, 0x7f})},
      {"coordinates without a texture", std::vector<uint8_t>(bytes.begin(), bytes.begin() + textureAt)},
      {"a texture of width 0", poked(textureAt + 6, {0, 0, 0, 0})},
      {"texels that are no whole rows", poked(textureAt + 6, {4, 0, 0, 0})},
      {"a texture wider than the cap", poked(textureAt + 6, {0, 0, 0, 1})},
  };
  for (const auto& c : cases) EXPECT_TRUE(refused(c.bytes)) << c.what;
  // Cut inside a chunk (at the end of the normals, it is a mesh with normals alone).
  for (size_t cut = normalsAt + 1; cut < bytes.size(); cut += 5)
    if (cut != uvAt) {
      // The cuts run 321, 326 and so on, and 321 + 21 * 5 = 426 lands exactly on the start of the
      // coordinates, hence the exception.
      EXPECT_TRUE(refused(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut))))
          << cut;
    }
}

TEST(MeshObject, ACountFarBeyondItsChunkIsRefusedWithoutTakingItsMemory) {
  MeshObject original(testing_support::MakeBoxMesh(Point3(), Point3(1, 1, 1)));
  std::vector<uint8_t> bytes = Saved(original);
  // The faces count claims 50 million faces (850 MB of records) in a chunk of a few hundred bytes.
  const size_t facesCount = 6 + 4 + 8 * 12 + 6;
  // Sets the highest byte of the count, turning 12 into 3 * 2^24 + 12 = 50331660.
  bytes[facesCount + 3] = 3;
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  MeshObject object;
  ChunkBufferReader reader(bytes.data(), bytes.size());
  EXPECT_EQ(object.Load(reader), IOResult::Error);
  getrusage(RUSAGE_SELF, &after);
  // The figure is the peak of the process, so memory taken and freed again inside Load would still
  // count. The bound of 100 MB lies well below the 850 MB claimed and leaves room for ordinary
  // growth.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 100 * 1024) << "kilobytes";
}

}  // namespace
}  // namespace host
