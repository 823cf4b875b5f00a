// Any bytes as a model file, read the way the program reads one: by the model library in a limited child
// process, its reply checked by the parent. Whatever the library does with the bytes, the import gives
// checked meshes or its own message. The first byte chooses the format the file is named as.
//
// The library runs in the child, whose coverage the fuzzer does not see: it is guided by the parent's
// side, and the seeds in fuzz/corpus carry it into the library's readers.
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/render/model_import.h"

namespace {

const char* const kExtensions[] = {".obj", ".gltf", ".glb", ".dae", ".ply", ".stl", ".off", ".3ds", ".fbx", ".x"};

bool StartsWith(const std::string& text, const char* start) { return text.rfind(start, 0) == 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const std::filesystem::path folder = [] {
    char pattern[] = "/tmp/model_import_fuzz.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    return std::filesystem::path(pattern);
  }();
  const std::string path = (folder / (std::string("model") + kExtensions[data[0] % std::size(kExtensions)])).string();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));

  host::ModelImportLimits limits;
  // A file of the corpus's size reads in milliseconds: what takes longer is looping, and costs the run.
  limits.child.memoryBytes = size_t{256} << 20;
  limits.child.seconds = 1;
  limits.meshes = 1000;
  limits.triangles = 200000;
  limits.nodes = 20000;
  std::vector<host::ImportedMesh> meshes;
  std::string error;
  if (!host::ReadModelFile(path, host::ModelUpAxis::Auto, &meshes, &error, limits)) {
    if (!meshes.empty()) std::abort();
    if (!StartsWith(error, "The model could not be read: ") &&
        !StartsWith(error, "The model file holds no triangles: "))
      std::abort();
    return 0;
  }
  if (meshes.empty() || meshes.size() > limits.meshes) std::abort();
  size_t triangles = 0;
  for (const host::ImportedMesh& imported : meshes) {
    if (imported.mesh.faces.empty()) std::abort();
    triangles += imported.mesh.faces.size();
    for (const Point3& p : imported.mesh.verts)
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) std::abort();
    for (const Face& f : imported.mesh.faces)
      for (uint32_t v : f.v)
        if (v >= imported.mesh.verts.size()) std::abort();
    const size_t verts = imported.mesh.verts.size();
    if (!imported.normals.empty() && imported.normals.size() != verts) std::abort();
    if (imported.texture &&
        (imported.uv.size() != 2 * verts ||
         imported.texture->texels.size() != static_cast<size_t>(imported.texture->width) * imported.texture->height))
      std::abort();
  }
  if (triangles > limits.triangles) std::abort();
  return 0;
}
