// The host's triangle-mesh object, and its storage in the scene file.
#include "host/sdk/tri_object.h"

#include <cstring>
#include <vector>

#include "host/sdk/node.h"

namespace {

// These ids and the record layouts in Save are the stored format; Load has to change along with
// them.
constexpr uint16_t kVerticesChunk = 0x0100;
constexpr uint16_t kFacesChunk = 0x0110;
constexpr int kHitBoxPixels = 4;

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  // Low byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
  for (int b = 0; b < 4; ++b) out.push_back(static_cast<uint8_t>(v >> (8 * b)));
}

void PutFloat(std::vector<uint8_t>& out, float f) {
  uint32_t v;
  // Copies the bit pattern rather than the value, so a float comes back exactly as it was saved.
  std::memcpy(&v, &f, 4);
  PutU32(out, v);
}

uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

float GetFloat(const uint8_t* p) {
  uint32_t v = GetU32(p);
  float f;
  std::memcpy(&f, &v, 4);
  return f;
}

void WriteBytes(ChunkWriter& writer, uint16_t id, const std::vector<uint8_t>& bytes) {
  uint32_t written = 0;
  writer.BeginChunk(id);
  writer.Write(bytes.data(), static_cast<uint32_t>(bytes.size()), &written);
  writer.EndChunk();
}

// The whole chunk's bytes: a count, then count records of the given size.
IOResult ReadRecords(ChunkReader& reader, size_t recordSize, std::vector<uint8_t>& bytes, uint32_t& count) {
  // The count is read first because the size of the second read depends on it.
  uint8_t head[4];
  uint32_t read = 0;
  if (reader.Read(head, 4, &read) != IOResult::Ok) return IOResult::Error;
  count = GetU32(head);
  // A count the chunk cannot hold is refused before anything is sized from it.
  constexpr uint32_t kMaxRecords = 1u << 24;
  // At the limit, 20-byte records come to 335,544,320 bytes, which still fits the 32-bit length
  // passed to Read.
  if (count > kMaxRecords) return IOResult::Error;
  bytes.resize(count * recordSize);
  // A count of 0 is a valid empty chunk; there is nothing more to read.
  if (bytes.empty()) return IOResult::Ok;
  return reader.Read(bytes.data(), static_cast<uint32_t>(bytes.size()), &read);
}

}  // namespace

// Copies the mesh together with its validity intervals; the new object belongs to the caller.
Object* TriObject::Clone() const {
  TriObject* copy = CreateNewTriObject();
  copy->mesh = mesh;
  copy->topologyValid = topologyValid;
  copy->geometryValid = geometryValid;
  return copy;
}

int TriObject::Display(TimeValue t, SceneNode* node, ViewExp* vpt, int) {
  GraphicsWindow* gw = vpt ? vpt->getGW() : nullptr;
  if (!gw || !node) return 0;
  gw->setTransform(node->GetObjectTM(t));
  gw->DrawMesh(mesh);
  return 0;
}

int TriObject::HitTest(TimeValue t, SceneNode* node, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) {
  GraphicsWindow* gw = vpt ? vpt->getGW() : nullptr;
  if (!gw || !node) return 0;
  // The transform has to be set before the test, as the mesh is in object space while the region
  // comes from points in the view.
  gw->setTransform(node->GetObjectTM(t));
  HitRegion region;
  MakeHitRegion(region, type, crossing, kHitBoxPixels, p);
  return gw->HitTestMesh(mesh, region, (flags & HIT_ABORTONHIT) != 0) ? 1 : 0;
}

// Writes two chunks, each a count followed by fixed records: 12 bytes for a vertex, 20 for a face.
// A single triangle gives 4 + 3 * 12 = 40 bytes of vertices and 4 + 20 = 24 bytes of faces.
bool TriObject::Save(ChunkWriter& writer) {
  std::vector<uint8_t> bytes;
  PutU32(bytes, static_cast<uint32_t>(mesh.verts.size()));
  for (const Point3& p : mesh.verts) {
    PutFloat(bytes, p.x);
    PutFloat(bytes, p.y);
    PutFloat(bytes, p.z);
  }
  WriteBytes(writer, kVerticesChunk, bytes);
  bytes.clear();
  PutU32(bytes, static_cast<uint32_t>(mesh.faces.size()));
  for (const Face& f : mesh.faces) {
    for (uint32_t v : f.v) PutU32(bytes, v);
    PutU32(bytes, f.smGroup);
    // The three edge flags share one word, bit 0 for the first edge: first and third visible,
    // second hidden gives 1 + 4 = 5.
    PutU32(bytes, static_cast<uint32_t>(f.edgeVis[0] | f.edgeVis[1] << 1 | f.edgeVis[2] << 2));
  }
  WriteBytes(writer, kFacesChunk, bytes);
  return true;
}

// Replaces the mesh with what the chunks hold. The loop ends when no further chunk opens or a read
// fails; chunks with other ids are closed unread, so they do no harm to the load. Faces may come
// before vertices, which is why the indices are checked after the loop.
IOResult TriObject::Load(ChunkReader& reader) {
  mesh.FreeAll();
  IOResult result = IOResult::Ok;
  while (result == IOResult::Ok && reader.OpenChunk() == IOResult::Ok) {
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    if (reader.CurChunkID() == kVerticesChunk) {
      result = ReadRecords(reader, 12, bytes, count);
      if (result == IOResult::Ok) {
        mesh.setNumVerts(static_cast<int>(count));
        for (uint32_t i = 0; i < count; ++i) {
          const uint8_t* p = &bytes[i * 12];
          // Three floats of 4 bytes each, in the order in which Save put them.
          mesh.verts[i] = {GetFloat(p), GetFloat(p + 4), GetFloat(p + 8)};
        }
      }
    } else if (reader.CurChunkID() == kFacesChunk) {
      result = ReadRecords(reader, 20, bytes, count);
      if (result == IOResult::Ok) {
        mesh.setNumFaces(static_cast<int>(count));
        for (uint32_t i = 0; i < count; ++i) {
          const uint8_t* p = &bytes[i * 20];
          Face& f = mesh.faces[i];
          f.setVerts(GetU32(p), GetU32(p + 4), GetU32(p + 8));
          f.setSmGroup(GetU32(p + 12));
          uint32_t vis = GetU32(p + 16);
          // The masks leave the second and third flag as 2 and 4, so what counts is zero or not
          // zero.
          f.setEdgeVisFlags(vis & 1, vis & 2, vis & 4);
        }
      }
    }
    // Runs after a failed read as well, so the opened chunk is closed in either case.
    reader.CloseChunk();
  }
  // Faces that name vertices the mesh does not have are dropped with the mesh.
  for (const Face& f : mesh.faces)
    for (uint32_t v : f.v)
      if (v >= mesh.verts.size()) {
        // Indices count from 0, so a mesh of 3 vertices allows 0 to 2. One bad index empties the
        // whole mesh.
        mesh.FreeAll();
        return IOResult::Error;
      }
  return result;
}

TriObject* CreateNewTriObject() { return new TriObject(); }
