/*
 * Writes imported meshes, or the reason there are none, as one little-endian byte string and reads
 * it back. A reply opens with the magic and a kind byte; a mesh reply then holds the texture table
 * followed by the meshes, which name their textures by index. The decoder keeps to the order of
 * the encoder's appends, so a change to one side needs the same change in the other. It compares
 * each count with the bytes left before it sizes anything by that count, which is why many of its
 * inner reads go unchecked. A damaged reply leaves no meshes behind, even when the damage lies in
 * the last one.
 */
#include "host/render/imported_meshes_codec.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>
#include <memory>

#include "host/render/little_endian.h"

namespace host {
namespace {

constexpr char kMagic[4] = {'S', 'K', 'I', 'M'};
constexpr uint8_t kMeshes = 'M';
constexpr uint8_t kRefusal = 'E';
constexpr size_t kMostRefusalBytes = 1024;
// Names and notes are preceded by a single length byte, so 255 is the most it can state.
constexpr size_t kMostNameBytes = 255;
constexpr size_t kMostNoteBytes = 255;
// Marks a mesh without a texture; as an index it lies beyond any table the decoder could accept.
constexpr uint32_t kNoTexture = UINT32_MAX;
// What a mesh carries besides its points and faces.
constexpr uint32_t kHasNormals = 1, kHasUv = 2;

// The float's bits are copied, not converted, so a value comes back exactly as it was sent.
void AppendFloat(Bytes* out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  AppendU32(out, bits);
}

// A cursor over bytes it does not own, which must outlive it. Each read tests what is left before
// it moves, so a failed read returns false with the position unchanged and never passes the end.
class Reader {
 public:
  Reader(const uint8_t* data, size_t size) : at_(data), end_(data + size) {}
  size_t Left() const { return static_cast<size_t>(end_ - at_); }
  bool U8(uint32_t* v) {
    if (Left() < 1) return false;
    *v = *at_++;
    return true;
  }
  bool U16(uint32_t* v) {
    if (Left() < 2) return false;
    *v = GetU16(at_);
    at_ += 2;
    return true;
  }
  bool U32(uint32_t* v) {
    if (Left() < 4) return false;
    *v = GetU32(at_);
    at_ += 4;
    return true;
  }
  bool Float(float* v) {
    uint32_t bits;
    if (!U32(&bits)) return false;
    std::memcpy(v, &bits, sizeof *v);
    return true;
  }
  bool Text(size_t length, std::string* text) {
    if (Left() < length) return false;
    text->assign(reinterpret_cast<const char*>(at_), length);
    at_ += length;
    return true;
  }

 private:
  const uint8_t* at_;
  const uint8_t* end_;
};

// Every damaged exit goes through here, so that meshes decoded before the fault are dropped and
// the caller sees either the whole reply or nothing.
ImportReply Damaged(std::vector<ImportedMesh>* meshes, std::string* refusal, const char* what) {
  meshes->clear();
  *refusal = what;
  return ImportReply::Damaged;
}

}  // namespace

std::vector<uint8_t> EncodeImportedMeshes(const std::vector<ImportedMesh>& meshes) {
  Bytes out;
  AppendFourCC(&out, kMagic);
  AppendU8(&out, kMeshes);
  // The textures come first, once each, in the order the meshes first use them.
  std::vector<const TextureImage*> textures;
  // Runs parallel to the meshes: entry m is the texture index written with mesh m.
  std::vector<uint32_t> textureOf;
  for (const ImportedMesh& imported : meshes) {
    uint32_t index = kNoTexture;
    if (imported.texture) {
      const auto found = std::find(textures.begin(), textures.end(), imported.texture.get());
      // Taken before the push: for a new texture, found is the end, so the index is the place it
      // is about to get. With two textures listed, a third gets 2. Textures are compared by
      // address, so equal images held in separate objects are sent separately.
      index = static_cast<uint32_t>(found - textures.begin());
      if (found == textures.end()) textures.push_back(imported.texture.get());
    }
    textureOf.push_back(index);
  }
  AppendU32(&out, static_cast<uint32_t>(textures.size()));
  for (const TextureImage* texture : textures) {
    AppendU16(&out, static_cast<unsigned>(texture->width));
    AppendU16(&out, static_cast<unsigned>(texture->height));
    for (uint32_t texel : texture->texels) AppendU32(&out, texel);
  }
  AppendU32(&out, static_cast<uint32_t>(meshes.size()));
  for (size_t m = 0; m < meshes.size(); ++m) {
    const ImportedMesh& imported = meshes[m];
    // Longer names are cut to what the length byte can state, and exactly that many bytes follow
    // it.
    const size_t nameBytes = std::min(imported.name.size(), kMostNameBytes);
    AppendU8(&out, static_cast<unsigned>(nameBytes));
    out.insert(out.end(), imported.name.begin(), imported.name.begin() + static_cast<std::ptrdiff_t>(nameBytes));
    AppendU32(&out, imported.colour);
    const size_t noteBytes = std::min(imported.note.size(), kMostNoteBytes);
    AppendU8(&out, static_cast<unsigned>(noteBytes));
    out.insert(out.end(), imported.note.begin(), imported.note.begin() + static_cast<std::ptrdiff_t>(noteBytes));
    AppendU32(&out, textureOf[m]);
    const size_t verts = imported.mesh.verts.size();
    const bool normals = !imported.normals.empty(), uv = !imported.uv.empty();
    // The decoder derives the size of both arrays from the vertex count alone, so arrays of
    // another length would shift everything after them.
    assert(!normals || imported.normals.size() == verts);
    assert(!uv || imported.uv.size() == 2 * verts);
    AppendU8(&out, (normals ? kHasNormals : 0) | (uv ? kHasUv : 0));
    AppendU32(&out, static_cast<uint32_t>(verts));
    for (const Point3& p : imported.mesh.verts) {
      AppendFloat(&out, p.x);
      AppendFloat(&out, p.y);
      AppendFloat(&out, p.z);
    }
    for (const Point3& n : imported.normals) {
      AppendFloat(&out, n.x);
      AppendFloat(&out, n.y);
      AppendFloat(&out, n.z);
    }
    for (float t : imported.uv) AppendFloat(&out, t);
    AppendU32(&out, static_cast<uint32_t>(imported.mesh.faces.size()));
    for (const Face& f : imported.mesh.faces)
      for (uint32_t v : f.v) AppendU32(&out, v);
  }
  return out;
}

std::vector<uint8_t> EncodeImportRefusal(const std::string& reason) {
  Bytes out;
  AppendFourCC(&out, kMagic);
  AppendU8(&out, kRefusal);
  // Cut to the length the decoder accepts, as it would report a longer reason as damage instead of
  // a refusal.
  const size_t length = std::min(reason.size(), kMostRefusalBytes);
  AppendU16(&out, static_cast<unsigned>(length));
  out.insert(out.end(), reason.begin(), reason.begin() + static_cast<std::ptrdiff_t>(length));
  return out;
}

ImportReply DecodeImportReply(const uint8_t* data, size_t size, const ModelImportLimits& limits,
                              std::vector<ImportedMesh>* meshes, std::string* refusal) {
  meshes->clear();
  refusal->clear();
  Reader in(data, size);
  uint32_t kind = 0;
  // The size is tested first so that memcmp does not read past a short reply.
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    return Damaged(meshes, refusal, "no reply");
  // Steps over the magic, using refusal as a scratch buffer. Each way out overwrites or clears it.
  in.Text(sizeof kMagic, refusal);
  if (!in.U8(&kind)) return Damaged(meshes, refusal, "a reply cut short");
  if (kind == kRefusal) {
    uint32_t length = 0;
    if (!in.U16(&length) || length > kMostRefusalBytes || !in.Text(length, refusal))
      return Damaged(meshes, refusal, "a refusal cut short");
    if (in.Left() != 0) return Damaged(meshes, refusal, "bytes after the refusal");
    if (refusal->find('\0') != std::string::npos) return Damaged(meshes, refusal, "a refusal holding a NUL");
    return ImportReply::Refused;
  }
  if (kind != kMeshes) return Damaged(meshes, refusal, "a reply of an unknown kind");
  uint32_t textureCount = 0;
  if (!in.U32(&textureCount)) return Damaged(meshes, refusal, "a reply cut short");
  // Each texture takes at least 8 bytes.
  if (textureCount > limits.textures || textureCount > in.Left() / 8)
    return Damaged(meshes, refusal, "too many textures");
  std::vector<std::shared_ptr<const TextureImage>> textures;
  textures.reserve(textureCount);
  size_t texels = 0;
  for (uint32_t t = 0; t < textureCount; ++t) {
    uint32_t width = 0, height = 0;
    if (!in.U16(&width) || !in.U16(&height)) return Damaged(meshes, refusal, "a texture cut short");
    // Both sides come from 16 bits, so the product is at most 65535 * 65535 = 4294836225, which
    // does not wrap.
    const size_t count = static_cast<size_t>(width) * height;
    if (width == 0 || height == 0 || width > kMostTextureSide || height > kMostTextureSide ||
        count > kMostTextureTexels)
      return Damaged(meshes, refusal, "a texture of a size beyond the caps");
    // The total over all textures is held to its cap before this one is allocated, so many
    // textures within the single cap cannot add up beyond it.
    texels += count;
    if (texels > limits.texels) return Damaged(meshes, refusal, "too many texels");
    // The bytes left are divided instead of the count multiplied, so the test cannot overflow.
    // Once it passes, the texel reads below cannot run short.
    if (count > in.Left() / 4) return Damaged(meshes, refusal, "a texture cut short");
    auto texture = std::make_shared<TextureImage>();
    texture->width = static_cast<int>(width);
    texture->height = static_cast<int>(height);
    texture->texels.resize(count);
    for (uint32_t& texel : texture->texels) in.U32(&texel);
    textures.push_back(std::move(texture));
  }
  uint32_t count = 0;
  if (!in.U32(&count)) return Damaged(meshes, refusal, "a reply cut short");
  // Each mesh takes at least 23 bytes: the count cannot claim more meshes than the bytes hold.
  if (count > limits.meshes || count > in.Left() / 23) return Damaged(meshes, refusal, "too many meshes");
  size_t triangles = 0;
  // The number of textures named so far, which is also the only new index the next mesh may use.
  // The sequence 0, 1, 0, 2 is accepted; 0, 2 is refused, because after the first mesh only 0 or 1
  // may follow.
  size_t texturesUsed = 0;
  meshes->reserve(count);
  for (uint32_t m = 0; m < count; ++m) {
    ImportedMesh imported;
    uint32_t nameBytes = 0, colour = 0, noteBytes = 0, texture = 0, carries = 0, verts = 0, faces = 0;
    if (!in.U8(&nameBytes) || !in.Text(nameBytes, &imported.name) || !in.U32(&colour) || !in.U8(&noteBytes) ||
        !in.Text(noteBytes, &imported.note) || !in.U32(&texture) || !in.U8(&carries) || !in.U32(&verts))
      return Damaged(meshes, refusal, "a mesh cut short");
    if (imported.name.find('\0') != std::string::npos) return Damaged(meshes, refusal, "a name holding a NUL");
    if (imported.note.find('\0') != std::string::npos) return Damaged(meshes, refusal, "a note holding a NUL");
    if ((carries & ~(kHasNormals | kHasUv)) != 0) return Damaged(meshes, refusal, "a mesh of an unknown kind");
    if (texture != kNoTexture) {
      // Textures are numbered in the order the meshes first use them.
      if (texture > texturesUsed || texture >= textures.size())
        return Damaged(meshes, refusal, "a mesh naming a texture out of its order");
      if (texture == texturesUsed) ++texturesUsed;
      imported.texture = textures[texture];
    }
    // Positions take 12 bytes, normals 12 more and coordinates 8, so a vertex costs from 12 to 32
    // bytes. Dividing the bytes left by this bounds the vertex count before the three arrays are
    // sized.
    const size_t bytesPerVertex = 12 + ((carries & kHasNormals) ? 12 : 0) + ((carries & kHasUv) ? 8 : 0);
    if (verts > in.Left() / bytesPerVertex) return Damaged(meshes, refusal, "a mesh cut short");
    imported.colour = colour;
    imported.mesh.verts.resize(verts);
    for (Point3& p : imported.mesh.verts) {
      in.Float(&p.x);
      in.Float(&p.y);
      in.Float(&p.z);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return Damaged(meshes, refusal, "a vertex that is not a number");
    }
    if (carries & kHasNormals) {
      imported.normals.resize(verts);
      for (Point3& n : imported.normals) {
        in.Float(&n.x);
        in.Float(&n.y);
        in.Float(&n.z);
        // The squared length is compared, which spares a square root. The negated form also
        // refuses a NaN, for which every comparison is false.
        if (!(std::fabs(n.x * n.x + n.y * n.y + n.z * n.z - 1.0f) < 1e-3f))
          return Damaged(meshes, refusal, "a normal that is not of unit length");
      }
    }
    if (carries & kHasUv) {
      imported.uv.resize(2 * static_cast<size_t>(verts));
      for (float& t : imported.uv) {
        in.Float(&t);
        if (!std::isfinite(t)) return Damaged(meshes, refusal, "a texture coordinate that is not a number");
      }
    }
    if (!in.U32(&faces) || faces > in.Left() / 12) return Damaged(meshes, refusal, "a mesh cut short");
    if (faces == 0) return Damaged(meshes, refusal, "a mesh without triangles");
    // The importer sends only vertices its triangles use.
    if (verts > 3 * static_cast<size_t>(faces)) return Damaged(meshes, refusal, "unused vertices");
    // Added up over all meshes, as the cap is for the whole import and not for one mesh.
    triangles += faces;
    if (triangles > limits.triangles) return Damaged(meshes, refusal, "too many triangles");
    imported.mesh.faces.resize(faces);
    for (Face& f : imported.mesh.faces) {
      for (uint32_t& v : f.v) {
        in.U32(&v);
        // This also refuses a mesh with no vertices, since it has at least one face and no index
        // is below zero.
        if (v >= verts) return Damaged(meshes, refusal, "a triangle naming a vertex its mesh does not have");
      }
    }
    meshes->push_back(std::move(imported));
  }
  // Together with the order test above, this means each texture sent is named by at least one
  // mesh.
  if (texturesUsed != textures.size()) return Damaged(meshes, refusal, "a texture no mesh uses");
  if (in.Left() != 0) return Damaged(meshes, refusal, "bytes after the meshes");
  // The magic read at the start is still in refusal and must not reach the caller as a reason.
  refusal->clear();
  return ImportReply::Meshes;
}

}  // namespace host
