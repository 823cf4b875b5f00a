/*
 * Turns a list of meshes, or a reason for having none, into one flat little-endian byte string and
 * back. Both forms open with the same four bytes and a kind byte, by which the decoder chooses its
 * path. The encoders cut over-long text instead of failing, while the decoder returns at the first
 * thing out of place and hands out no partial list. Encoders and decoder must change together, as
 * nothing in the bytes carries a format version.
 */
#include "host/render/imported_meshes_codec.h"

#include <cmath>
#include <cstring>

#include "host/render/little_endian.h"

namespace host {
namespace {

constexpr char kMagic[4] = {'S', 'K', 'I', 'M'};
constexpr uint8_t kMeshes = 'M';
constexpr uint8_t kRefusal = 'E';
constexpr size_t kMostRefusalBytes = 1024;
constexpr size_t kMostNameBytes = 255;

void AppendFloat(Bytes* out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  AppendU32(out, bits);
}

// A cursor over bytes it does not own. Each read checks what is left before it moves, so at_ never
// passes end_ and a failed read leaves both the position and the output as they were.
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

// Drops meshes already decoded, so a reply that goes wrong in its third mesh does not leave the
// first two behind.
ImportReply Damaged(std::vector<ImportedMesh>* meshes, std::string* refusal, const char* what) {
  meshes->clear();
  *refusal = what;
  return ImportReply::Damaged;
}

}  // namespace

// A mesh named A with three vertices and one face takes 1 + 1 + 4 + 4 + 36 + 4 + 12 = 62 bytes,
// after a header of 9.
std::vector<uint8_t> EncodeImportedMeshes(const std::vector<ImportedMesh>& meshes) {
  Bytes out;
  AppendFourCC(&out, kMagic);
  AppendU8(&out, kMeshes);
  AppendU32(&out, static_cast<uint32_t>(meshes.size()));
  for (const ImportedMesh& imported : meshes) {
    // The length goes out as one byte, so a name of 300 bytes is cut to 255.
    const size_t nameBytes = std::min(imported.name.size(), kMostNameBytes);
    AppendU8(&out, static_cast<unsigned>(nameBytes));
    out.insert(out.end(), imported.name.begin(), imported.name.begin() + static_cast<std::ptrdiff_t>(nameBytes));
    AppendU32(&out, imported.colour);
    AppendU32(&out, static_cast<uint32_t>(imported.mesh.verts.size()));
    for (const Point3& p : imported.mesh.verts) {
      AppendFloat(&out, p.x);
      AppendFloat(&out, p.y);
      AppendFloat(&out, p.z);
    }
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
  // The size is tested first so that memcmp never reads past a short reply.
  if (size < sizeof kMagic || std::memcmp(data, kMagic, sizeof kMagic) != 0)
    return Damaged(meshes, refusal, "no reply");
  // Only moves the reader past the four bytes; refusal is overwritten or cleared on every way out.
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
  uint32_t count = 0;
  if (!in.U32(&count)) return Damaged(meshes, refusal, "a reply cut short");
  // Each mesh takes at least 13 bytes: the count cannot claim more meshes than the bytes hold.
  if (count > limits.meshes || count > in.Left() / 13) return Damaged(meshes, refusal, "too many meshes");
  size_t triangles = 0;
  meshes->reserve(count);
  for (uint32_t m = 0; m < count; ++m) {
    ImportedMesh imported;
    uint32_t nameBytes = 0, colour = 0, verts = 0, faces = 0;
    if (!in.U8(&nameBytes) || !in.Text(nameBytes, &imported.name) || !in.U32(&colour) || !in.U32(&verts))
      return Damaged(meshes, refusal, "a mesh cut short");
    if (imported.name.find('\0') != std::string::npos) return Damaged(meshes, refusal, "a name holding a NUL");
    // Dividing what is left cannot overflow as verts * 12 could, and it bounds the resize. It also
    // means the Float calls below cannot run short, which is why their results are not looked at.
    if (verts > in.Left() / 12) return Damaged(meshes, refusal, "a mesh cut short");
    imported.colour = colour;
    imported.mesh.verts.resize(verts);
    for (Point3& p : imported.mesh.verts) {
      in.Float(&p.x);
      in.Float(&p.y);
      in.Float(&p.z);
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
        return Damaged(meshes, refusal, "a vertex that is not a number");
    }
    if (!in.U32(&faces) || faces > in.Left() / 12) return Damaged(meshes, refusal, "a mesh cut short");
    if (faces == 0) return Damaged(meshes, refusal, "a mesh without triangles");
    // The importer sends only vertices its triangles use.
    if (verts > 3 * static_cast<size_t>(faces)) return Damaged(meshes, refusal, "unused vertices");
    // Summed over the meshes, since the cap is for the whole reply.
    triangles += faces;
    if (triangles > limits.triangles) return Damaged(meshes, refusal, "too many triangles");
    imported.mesh.faces.resize(faces);
    for (Face& f : imported.mesh.faces) {
      for (uint32_t& v : f.v) {
        in.U32(&v);
        // With a vertex count of zero every index fails this test, so a mesh with faces but no
        // vertices ends here too.
        if (v >= verts) return Damaged(meshes, refusal, "a triangle naming a vertex its mesh does not have");
      }
    }
    meshes->push_back(std::move(imported));
  }
  if (in.Left() != 0) return Damaged(meshes, refusal, "bytes after the meshes");
  refusal->clear();
  return ImportReply::Meshes;
}

}  // namespace host
