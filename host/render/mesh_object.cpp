/*
 * Saves a triangle mesh as chunks and loads it back. Vertices and faces are required; normals, and
 * texture coordinates with their texture, are optional. Load collects everything in local objects,
 * checks the chunks against each other once all are read, and only then replaces the mesh, while a
 * failed load leaves it empty. Each load takes a new version number, whatever its outcome. The
 * record layouts in Save and Load must change together.
 */
#include "host/render/mesh_object.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "host/core/scene.h"
#include "host/render/little_endian.h"

namespace host {
namespace {

constexpr uint32_t kVertexBytes = 12;
// Three vertex numbers and the smoothing group of 4 bytes each, then one byte of edge flags: 3 * 4
// + 4 + 1 = 17.
constexpr uint32_t kFaceBytes = 17;
// Far more than any world model; keeps a damaged count from asking for gigabytes.
constexpr uint32_t kMaxElements = 1u << 26;

// A short write counts as a failure even when the writer reports Ok.
bool WriteAll(ChunkWriter& writer, const Bytes& bytes) {
  uint32_t written = 0;
  return writer.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written) == IOResult::Ok &&
         written == bytes.size();
}

void AppendFloat(Bytes* out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  AppendU32(out, bits);
}

float FloatAt(const uint8_t* p) {
  const uint32_t bits = GetU32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Reads a count and then exactly count records of the given size, and nothing more. The records are read
// a block at a time, so that what is held grows with the bytes that are there, never with what a damaged
// count claims.
bool ReadRecords(ChunkReader& reader, uint32_t recordBytes, Bytes* records, uint32_t* count) {
  constexpr size_t kBlockBytes = 1 << 16;
  uint8_t head[4];
  uint32_t read = 0;
  if (reader.Read(head, 4, &read) != IOResult::Ok || read != 4) return false;
  *count = GetU32(head);
  if (*count > kMaxElements) return false;
  // Cannot wrap: the largest case, 2^26 faces of 17 bytes, is 1140850688 bytes.
  const size_t total = static_cast<size_t>(*count) * recordBytes;
  records->clear();
  while (records->size() < total) {
    const size_t at = records->size();
    const size_t block = std::min(kBlockBytes, total - at);
    records->resize(at + block);
    if (reader.Read(records->data() + at, static_cast<uint32_t>(block), &read) != IOResult::Ok || read != block)
      return false;
  }
  uint8_t extra;
  // One more byte is asked for, and the read has to fail with nothing read. A chunk longer than
  // its count says is therefore refused.
  return reader.Read(&extra, 1, &read) != IOResult::Ok && read == 0;
}

class MeshObjectClassDesc final : public ClassDesc {
 public:
  bool IsPublic() const override { return false; }
  Object* Create(bool) override { return new MeshObject(); }
  std::string ClassName() const override { return "Mesh"; }
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() const override { return triObjectClassID; }
  std::string Category() const override { return "Standard"; }
};

}  // namespace

uint64_t MeshObject::NewVersion() {
  // Besides giving out the number, this reports a scene edit, so each call has that side effect.
  NoteSceneEdit();
  static std::atomic<uint64_t> last{0};
  // The counter is shared by all mesh objects and atomic, so no two calls get the same number,
  // even on different threads. The first is 1, so 0 is never given out.
  return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

bool MeshObject::Save(ChunkWriter& writer) {
  Bytes bytes;
  AppendU32(&bytes, static_cast<uint32_t>(mesh_.verts.size()));
  for (const Point3& p : mesh_.verts) {
    AppendFloat(&bytes, p.x);
    AppendFloat(&bytes, p.y);
    AppendFloat(&bytes, p.z);
  }
  writer.BeginChunk(kMeshVerticesChunk);
  // The result is kept and not returned at once, so the chunk is closed and the faces are still
  // written after a failure.
  const bool vertsOk = WriteAll(writer, bytes);
  writer.EndChunk();

  bytes.clear();
  AppendU32(&bytes, static_cast<uint32_t>(mesh_.faces.size()));
  for (const Face& f : mesh_.faces) {
    for (uint32_t v : f.v) AppendU32(&bytes, v);
    AppendU32(&bytes, f.smGroup);
    // Bits 0, 1 and 2 stand for the three edges: with the first and third visible the byte is 5.
    AppendU8(&bytes, (f.edgeVis[0] ? 1 : 0) | (f.edgeVis[1] ? 2 : 0) | (f.edgeVis[2] ? 4 : 0));
  }
  writer.BeginChunk(kMeshFacesChunk);
  bool ok = WriteAll(writer, bytes) && vertsOk;
  writer.EndChunk();
  if (!surface_) return ok;

  auto chunk = [&](uint16_t id, const Bytes& content) {
    writer.BeginChunk(id);
    // The write stands before the test of ok, so one failed chunk does not stop the later ones
    // from being written, yet the failure is still reported.
    ok = WriteAll(writer, content) && ok;
    writer.EndChunk();
  };
  if (!surface_->normals.empty()) {
    bytes.clear();
    AppendU32(&bytes, static_cast<uint32_t>(surface_->normals.size()));
    for (const Point3& n : surface_->normals) {
      AppendFloat(&bytes, n.x);
      AppendFloat(&bytes, n.y);
      AppendFloat(&bytes, n.z);
    }
    chunk(kMeshNormalsChunk, bytes);
  }
  // Coordinates are saved only along with a texture, because Load refuses either one without the
  // other.
  if (surface_->texture && !surface_->texture->levels.empty()) {
    bytes.clear();
    AppendU32(&bytes, static_cast<uint32_t>(surface_->uv.size() / 2));
    for (float t : surface_->uv) AppendFloat(&bytes, t);
    chunk(kMeshUvChunk, bytes);
    // Only the first level is stored; Load builds the others again from it.
    const TextureImage& image = surface_->texture->levels[0];
    bytes.clear();
    // The height is not written, as Load gets it by dividing the texel count by the width.
    AppendU32(&bytes, static_cast<uint32_t>(image.width));
    AppendU32(&bytes, static_cast<uint32_t>(image.texels.size()));
    for (uint32_t texel : image.texels) AppendU32(&bytes, texel);
    chunk(kMeshTextureChunk, bytes);
  }
  return ok;
}

IOResult MeshObject::Load(ChunkReader& reader) {
  // Taken before anything is read, because even a failed load empties the mesh, and whatever was
  // kept under the old version no longer fits.
  version_ = NewVersion();  // every way out changes the mesh
  surface_ = nullptr;
  Mesh mesh;
  MeshSurface surface;
  TextureImage image;
  bool sawVerts = false, sawFaces = false, sawNormals = false, sawUv = false, sawTexture = false;
  IOResult result;
  while ((result = reader.OpenChunk()) == IOResult::Ok) {
    const uint16_t id = reader.CurChunkID();
    Bytes records;
    uint32_t count = 0;
    bool ok = true;
    // Reads records of the given number of floats and hands each to take, which stores it and
    // returns whether it is valid. The first invalid record ends the loop and fails the chunk.
    auto points = [&](uint32_t floats, auto take) {
      ok = ReadRecords(reader, 4 * floats, &records, &count);
      for (uint32_t i = 0; ok && i < count; ++i) {
        const uint8_t* p = records.data() + static_cast<size_t>(i) * 4 * floats;
        ok = take(p);
      }
    };
    // The chunks may come in any order but only once each: a second of the same kind falls through
    // to the last branch and fails the load.
    if (id == kMeshVerticesChunk && !sawVerts) {
      ok = ReadRecords(reader, kVertexBytes, &records, &count);
      for (uint32_t i = 0; ok && i < count; ++i) {
        const uint8_t* p = records.data() + static_cast<size_t>(i) * kVertexBytes;
        mesh.verts.push_back(Point3(FloatAt(p), FloatAt(p + 4), FloatAt(p + 8)));
      }
      sawVerts = true;
    } else if (id == kMeshFacesChunk && !sawFaces) {
      ok = ReadRecords(reader, kFaceBytes, &records, &count);
      for (uint32_t i = 0; ok && i < count; ++i) {
        const uint8_t* p = records.data() + static_cast<size_t>(i) * kFaceBytes;
        Face f;
        f.setVerts(GetU32(p), GetU32(p + 4), GetU32(p + 8));
        f.setSmGroup(GetU32(p + 12));
        f.setEdgeVisFlags(p[16] & 1, p[16] & 2, p[16] & 4);
        // Only three flag bits are defined, so a byte with any higher bit set is refused.
        if (p[16] > 7) ok = false;
        mesh.faces.push_back(f);
      }
      sawFaces = true;
    } else if (id == kMeshNormalsChunk && !sawNormals) {
      points(3, [&](const uint8_t* p) {
        const Point3 n(FloatAt(p), FloatAt(p + 4), FloatAt(p + 8));
        surface.normals.push_back(n);
        // A NaN fails this comparison, so it is refused together with normals of the wrong length.
        return std::fabs(n.x * n.x + n.y * n.y + n.z * n.z - 1.0f) < 1e-3f;
      });
      sawNormals = true;
    } else if (id == kMeshUvChunk && !sawUv) {
      points(2, [&](const uint8_t* p) {
        surface.uv.push_back(FloatAt(p));
        surface.uv.push_back(FloatAt(p + 4));
        return std::isfinite(surface.uv.end()[-2]) && std::isfinite(surface.uv.back());
      });
      sawUv = true;
    } else if (id == kMeshTextureChunk && !sawTexture) {
      uint8_t head[4];
      uint32_t read = 0;
      ok = reader.Read(head, 4, &read) == IOResult::Ok && read == 4;
      const uint32_t width = ok ? GetU32(head) : 0;
      // The width is checked before it divides the count. With width 4, 12 texels make 3 rows,
      // while 10 are refused for leaving 2 over. An empty texture fails on having less than one
      // row.
      ok = ok && width >= 1 && width <= kMostTextureSide && ReadRecords(reader, 4, &records, &count) &&
           count % width == 0 && count / width >= 1 && count / width <= kMostTextureSide && count <= kMostTextureTexels;
      if (ok) {
        image.width = static_cast<int>(width);
        image.height = static_cast<int>(count / width);
        image.texels.resize(count);
        for (uint32_t i = 0; i < count; ++i) image.texels[i] = GetU32(records.data() + 4 * static_cast<size_t>(i));
      }
      sawTexture = true;
    } else {
      ok = false;  // unknown or repeated chunk
    }
    // Closed before ok is looked at, so a refused chunk is not left open on the reader.
    reader.CloseChunk();
    if (!ok) {
      mesh_.FreeAll();
      return IOResult::Error;
    }
  }
  // The loop ends on any result but Ok; a result other than Error is taken as the end of the
  // chunks.
  if (result == IOResult::Error || !sawVerts || !sawFaces) {
    mesh_.FreeAll();
    return IOResult::Error;
  }
  // Vertex numbers can be checked only now, since the face chunk may have come before the
  // vertices.
  for (const Face& f : mesh.faces)
    for (uint32_t v : f.v)
      if (v >= mesh.verts.size()) {
        mesh_.FreeAll();
        return IOResult::Error;
      }
  // Normals are per vertex; coordinates and their texture come together, per vertex.
  if ((sawNormals && surface.normals.size() != mesh.verts.size()) || sawUv != sawTexture ||
      (sawUv && surface.uv.size() != 2 * mesh.verts.size())) {
    mesh_.FreeAll();
    return IOResult::Error;
  }
  // From here nothing is refused any more, so the object takes the new contents as a whole.
  mesh_ = std::move(mesh);
  // The image is moved into the mipmaps and the texture set before the surface itself is moved
  // into its shared, constant form.
  if (sawTexture) surface.texture = std::make_shared<const MipmappedTexture>(MakeMipmaps(std::move(image)));
  if (sawNormals || sawTexture) surface_ = std::make_shared<const MeshSurface>(std::move(surface));
  return IOResult::Ok;
}

ClassDesc* GetMeshObjectClassDesc() {
  // One descriptor serves the whole process and is made on first use, so the pointer stays valid
  // after registration.
  static MeshObjectClassDesc desc;
  return &desc;
}

}  // namespace host
