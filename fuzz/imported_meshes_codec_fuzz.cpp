// Any bytes as the import child's reply: the parent takes meshes or a refusal only when the reply encodes
// back to exactly those bytes, and never allocates beyond what the bytes hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/render/imported_meshes_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const host::ModelImportLimits limits;
  std::vector<host::ImportedMesh> meshes;
  std::string refusal;
  switch (host::DecodeImportReply(data, size, limits, &meshes, &refusal)) {
    case host::ImportReply::Meshes:
      if (host::EncodeImportedMeshes(meshes) != std::vector<uint8_t>(data, data + size)) std::abort();
      break;
    case host::ImportReply::Refused:
      if (!meshes.empty() || host::EncodeImportRefusal(refusal) != std::vector<uint8_t>(data, data + size))
        std::abort();
      break;
    case host::ImportReply::Damaged:
      if (!meshes.empty() || refusal.empty()) std::abort();
      break;
  }
  return 0;
}
