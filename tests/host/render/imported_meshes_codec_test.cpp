/*
 * Encodes lists of meshes, or the text of a refusal, into bytes and decodes them again, checking
 * that intact replies return unchanged and that altered or oversized ones are reported as Damaged.
 * TwoMeshes and TexturedMeshes supply the sample data. The tests spoil it either before encoding,
 * by editing a mesh, or afterwards, by cutting, extending or overwriting bytes at fixed offsets.
 * Those offsets follow from the encoded layout and from the samples' names and texture counts, so
 * a change to either has to be carried into them.
 */
#include "host/render/imported_meshes_codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace host {
namespace {

// The samples hold three triangles in all, which the cap test counts on. The quad's two faces
// share the diagonal 0-2 and the other face lists its corners as 2, 0, 1, so a codec that
// renumbered or reordered corners would be noticed. The second mesh has an empty name and
// coordinates from 1e-3 to 1e20, which must survive exactly.
std::vector<ImportedMesh> TwoMeshes() {
  std::vector<ImportedMesh> meshes(2);
  meshes[0].name = "Floor";
  meshes[0].colour = RGBColor(10, 200, 30);
  meshes[0].mesh.verts = {Point3(0, 0, 0), Point3(1, 0, 0), Point3(1, 1, 0), Point3(0, 1, 0)};
  meshes[0].mesh.faces.resize(2);
  meshes[0].mesh.faces[0].setVerts(0, 1, 2);
  meshes[0].mesh.faces[1].setVerts(0, 2, 3);
  meshes[1].name = "";
  meshes[1].mesh.verts = {Point3(-1, 2.5f, 7), Point3(3, 1e-3f, -2), Point3(0, 0, 1e20f)};
  meshes[1].mesh.faces.resize(1);
  meshes[1].mesh.faces[0].setVerts(2, 0, 1);
  return meshes;
}

// The first mesh textured and smooth, the second textured by the same image; a third with its own.
std::vector<ImportedMesh> TexturedMeshes() {
  // Texture coordinates come as two floats a vertex, so the quad needs 8 and the triangle 6; the
  // triangle's run far outside 0..1, which the codec must accept.
  std::vector<ImportedMesh> meshes = TwoMeshes();
  auto board = std::make_shared<TextureImage>();
  board->width = 2;
  board->height = 1;
  board->texels = {0xff0000ffu, 0x80ffffffu};
  auto other = std::make_shared<TextureImage>();
  other->width = 1;
  other->height = 3;
  other->texels = {1, 2, 3};
  meshes[0].texture = board;
  meshes[0].uv = {0, 0, 1, 0, 1, 1, 0, 1};
  meshes[0].normals.assign(4, Point3(0, 0, 1));
  meshes[0].note = "a note";
  meshes[1].texture = board;
  meshes[1].uv = {-2, 0.5f, 3, 1e6f, 0, 0};
  // The copy is made once mesh 1 has its coordinates, so mesh 2 inherits them and then swaps in
  // its own image. The result is three meshes over two distinct images with 2 + 3 = 5 texels.
  meshes.push_back(meshes[1]);
  meshes[2].texture = other;
  // The last normal has unit length without lying on an axis: 0.36 + 0.64 = 1.
  meshes[2].normals = {Point3(1, 0, 0), Point3(0, -1, 0), Point3(0.6f, 0.8f, 0)};
  return meshes;
}

ImportReply Decode(const std::vector<uint8_t>& bytes, std::vector<ImportedMesh>* meshes, std::string* refusal,
                   const ModelImportLimits& limits = ModelImportLimits()) {
  return DecodeImportReply(bytes.data(), bytes.size(), limits, meshes, refusal);
}

TEST(ImportedMeshesCodec, MeshesAndRefusalsComeBackAsSent) {
  const std::vector<ImportedMesh> sent = TwoMeshes();
  std::vector<ImportedMesh> got;
  std::string refusal;
  ASSERT_EQ(Decode(EncodeImportedMeshes(sent), &got, &refusal), ImportReply::Meshes) << refusal;
  ASSERT_EQ(got.size(), sent.size());
  for (size_t m = 0; m < sent.size(); ++m) {
    EXPECT_EQ(got[m].name, sent[m].name);
    EXPECT_EQ(got[m].colour, sent[m].colour);
    ASSERT_EQ(got[m].mesh.verts.size(), sent[m].mesh.verts.size());
    for (size_t v = 0; v < sent[m].mesh.verts.size(); ++v) EXPECT_EQ(got[m].mesh.verts[v], sent[m].mesh.verts[v]);
    ASSERT_EQ(got[m].mesh.faces.size(), sent[m].mesh.faces.size());
    for (size_t f = 0; f < sent[m].mesh.faces.size(); ++f)
      EXPECT_EQ(std::memcmp(got[m].mesh.faces[f].v, sent[m].mesh.faces[f].v, sizeof(uint32_t[3])), 0);
  }
  // Encoding the decoded meshes again must give identical bytes, which also covers encoded fields
  // that the loop above does not compare.
  EXPECT_EQ(EncodeImportedMeshes(got), EncodeImportedMeshes(sent));

  // The list still holds the two meshes decoded above, so finding it empty afterwards shows that a
  // refusal clears what the caller passed in.
  ASSERT_EQ(Decode(EncodeImportRefusal("Unexpected end of file"), &got, &refusal), ImportReply::Refused);
  EXPECT_EQ(refusal, "Unexpected end of file");
  EXPECT_TRUE(got.empty());
}

TEST(ImportedMeshesCodec, CutExtendedOrLyingRepliesAreDamaged) {
  const std::vector<uint8_t> whole = EncodeImportedMeshes(TwoMeshes());
  std::vector<ImportedMesh> got;
  std::string refusal;
  // Tries every length from 0 to one byte short of the whole, so a cut falls inside each field as
  // well as between fields.
  for (size_t size = 0; size < whole.size(); ++size) {
    const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    ASSERT_EQ(Decode(cut, &got, &refusal), ImportReply::Damaged) << size;
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(refusal.empty());
  }
  // A single spare byte at the end is enough to spoil a reply: the decoder must consume the input
  // exactly, for meshes and for refusals alike.
  std::vector<uint8_t> longer = whole;
  longer.push_back(0);
  EXPECT_EQ(Decode(longer, &got, &refusal), ImportReply::Damaged);
  std::vector<uint8_t> refusalLonger = EncodeImportRefusal("no");
  refusalLonger.push_back('!');
  EXPECT_EQ(Decode(refusalLonger, &got, &refusal), ImportReply::Damaged);

  // Spoils the second mesh before encoding, so the bytes are well formed and their counts agree
  // with their contents. The decoder has to find the fault in the values themselves.
  auto withMesh = [](auto change) {
    std::vector<ImportedMesh> meshes = TwoMeshes();
    change(meshes[1]);
    return EncodeImportedMeshes(meshes);
  };
  // The triangle has vertices 0 to 2, so index 3 is the first one out of range, and growing the
  // list to 4 leaves a vertex that its one face does not name. The name is built with an explicit
  // length because a plain literal would end at the NUL.
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } lies[] = {
      {"a vertex beyond the mesh", withMesh([](ImportedMesh& m) { m.mesh.faces[0].setVerts(0, 1, 3); })},
      {"an infinite vertex", withMesh([](ImportedMesh& m) { m.mesh.verts[1].y = INFINITY; })},
      {"a NaN", withMesh([](ImportedMesh& m) { m.mesh.verts[0].z = NAN; })},
      {"a NUL in a name", withMesh([](ImportedMesh& m) { m.name = std::string("A\0B", 3); })},
      {"no triangles", withMesh([](ImportedMesh& m) { m.mesh.faces.clear(); })},
      {"unused vertices", withMesh([](ImportedMesh& m) { m.mesh.verts.resize(4); })},
  };
  for (const auto& lie : lies) {
    EXPECT_EQ(Decode(lie.bytes, &got, &refusal), ImportReply::Damaged) << lie.what;
    EXPECT_TRUE(got.empty()) << lie.what;
  }

  // Counts that claim more than the bytes hold are refused before anything is allocated for them.
  std::vector<uint8_t> hugeTextures = whole;
  // The texture count sits at offset 5, and four 0xff bytes make it 4294967295.
  std::memset(hugeTextures.data() + 5, 0xff, 4);
  EXPECT_EQ(Decode(hugeTextures, &got, &refusal), ImportReply::Damaged);
  std::vector<uint8_t> huge = whole;
  // This sample has no textures, so the mesh count follows the texture count directly, at 5 + 4 =
  // 9.
  std::memset(huge.data() + 9, 0xff, 4);
  EXPECT_EQ(Decode(huge, &got, &refusal), ImportReply::Damaged);
  // The offset used below adds up to 29. The 5 in it is the length of "Floor", so renaming the
  // first mesh in TwoMeshes would move the vertex count.
  std::vector<uint8_t> hugeVerts = whole;
  // The first mesh's vertex count: after the counts, its name "Floor", colour, empty note, texture and kinds.
  std::memset(hugeVerts.data() + 13 + 1 + 5 + 4 + 1 + 4 + 1, 0xff, 4);
  EXPECT_EQ(Decode(hugeVerts, &got, &refusal), ImportReply::Damaged);
}

TEST(ImportedMeshesCodec, TexturesNormalsAndNotesComeBackAsSent) {
  const std::vector<ImportedMesh> sent = TexturedMeshes();
  std::vector<ImportedMesh> got;
  std::string refusal;
  const std::vector<uint8_t> bytes = EncodeImportedMeshes(sent);
  ASSERT_EQ(Decode(bytes, &got, &refusal), ImportReply::Meshes) << refusal;
  ASSERT_EQ(got.size(), 3u);
  // Compares the pointers, not the pixels: two meshes that shared an image before encoding must
  // share one object after decoding.
  EXPECT_EQ(got[0].texture, got[1].texture) << "one image, shared as sent";
  ASSERT_TRUE(got[2].texture);
  EXPECT_EQ(got[2].texture->texels, sent[2].texture->texels);
  EXPECT_EQ(got[0].texture->texels, sent[0].texture->texels);
  EXPECT_EQ(got[0].texture->width, 2);
  EXPECT_EQ(got[0].uv, sent[0].uv);
  EXPECT_EQ(got[1].uv, sent[1].uv);
  EXPECT_EQ(got[0].note, "a note");
  EXPECT_EQ(got[2].normals.size(), 3u);
  EXPECT_TRUE(got[1].normals.empty());
  EXPECT_EQ(EncodeImportedMeshes(got), bytes);

  for (size_t size = 0; size < bytes.size(); ++size)
    ASSERT_EQ(
        Decode(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)), &got, &refusal),
        ImportReply::Damaged)
        << size;

  // Takes the whole list, unlike the helper in the test above, because these cases spoil different
  // meshes.
  auto changed = [](auto change) {
    std::vector<ImportedMesh> meshes = TexturedMeshes();
    change(meshes);
    return EncodeImportedMeshes(meshes);
  };
  // Bytes of the encoding, after the magic and kind: the texture count, then the first texture's size.
  std::vector<uint8_t> wideTexture = bytes;
  // The width is stored low byte first, so setting its two low bytes turns 2 into 65535.
  wideTexture[9] = 0xff;
  wideTexture[10] = 0xff;
  std::vector<uint8_t> unusedTexture = bytes;
  unusedTexture[5] = 3;  // claims a third texture that no mesh names
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } lies[] = {
      {"a normal not of unit length", changed([](auto& m) { m[2].normals[1] = Point3(0, 2, 0); })},
      {"a normal that is not a number", changed([](auto& m) { m[0].normals[0].x = NAN; })},
      {"a coordinate that is not a number", changed([](auto& m) { m[1].uv[3] = INFINITY; })},
      {"a NUL in a note", changed([](auto& m) { m[1].note = std::string("x\0y", 3); })},
      {"a texture wider than the cap", wideTexture},
      {"a texture no mesh uses", unusedTexture},
  };
  for (const auto& lie : lies) {
    EXPECT_EQ(Decode(lie.bytes, &got, &refusal), ImportReply::Damaged) << lie.what;
    EXPECT_TRUE(got.empty()) << lie.what;
  }

  // Textures beyond the import's caps, in number or in texels, are refused before they are read.
  ModelImportLimits limits;
  // The sample carries two images, one more than this cap.
  limits.textures = 1;
  EXPECT_EQ(Decode(bytes, &got, &refusal, limits), ImportReply::Damaged);
  // Starting again from the defaults leaves the texel cap as the one limit that can refuse. It
  // counts the texels of all images together: 2 + 3 = 5, so 4 refuses and 5 passes.
  limits = ModelImportLimits();
  limits.texels = 4;
  EXPECT_EQ(Decode(bytes, &got, &refusal, limits), ImportReply::Damaged);
  limits.texels = 5;
  EXPECT_EQ(Decode(bytes, &got, &refusal, limits), ImportReply::Meshes);
}

// The encoder is given no limits, so the receiving side has to enforce them on bytes that are
// otherwise valid.
TEST(ImportedMeshesCodec, TheCapsHoldWhateverTheChildSends) {
  std::vector<ImportedMesh> got;
  std::string refusal;
  ModelImportLimits limits;
  limits.meshes = 1;
  EXPECT_EQ(Decode(EncodeImportedMeshes(TwoMeshes()), &got, &refusal, limits), ImportReply::Damaged);
  limits = ModelImportLimits();
  // The cap is on the sum over all meshes: 2 + 1 = 3 triangles. Neither mesh alone exceeds 2, yet
  // 2 must refuse, while 3 is allowed because the cap is inclusive.
  limits.triangles = 2;
  EXPECT_EQ(Decode(EncodeImportedMeshes(TwoMeshes()), &got, &refusal, limits), ImportReply::Damaged);
  limits.triangles = 3;
  EXPECT_EQ(Decode(EncodeImportedMeshes(TwoMeshes()), &got, &refusal, limits), ImportReply::Meshes);
}

}  // namespace
}  // namespace host
