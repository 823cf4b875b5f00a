// Any bytes as a triangle-mesh object's own chunks: its loader refuses or loads a mesh whose faces name
// only its own vertices, and what it loaded saves and loads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/core/chunk_io.h"
#include "host/render/mesh_object.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  host::MeshObject object;
  host::ChunkBufferReader reader(data, size);
  if (object.Load(reader) != IOResult::Ok) {
    if (!object.GetMesh().verts.empty() || !object.GetMesh().faces.empty()) std::abort();
    return 0;
  }
  for (const Face& f : object.GetMesh().faces)
    for (uint32_t v : f.v)
      if (v >= object.GetMesh().verts.size()) std::abort();
  std::vector<uint8_t> saved;
  host::ChunkBufferWriter writer(&saved);
  if (!object.Save(writer)) std::abort();
  host::MeshObject again;
  host::ChunkBufferReader back(saved.data(), saved.size());
  if (again.Load(back) != IOResult::Ok) std::abort();
  std::vector<uint8_t> twice;
  host::ChunkBufferWriter second(&twice);
  if (!again.Save(second) || twice != saved) std::abort();
  return 0;
}
