// Reading world models (Wavefront OBJ, glTF, COLLADA and the other formats the model library knows) into
// plain meshes with names and colours, in the world's coordinates (+Z up).
#pragma once

#include <string>
#include <vector>

#include "host/core/limited_child.h"
#include "host/sdk/mesh.h"

namespace host {

enum class ModelUpAxis {
  Auto,      // from the file where it says so (glTF and COLLADA are +Y up), else as stored
  AsStored,  // the file's coordinates as they are
  YUp,       // the file is +Y up: turn it so that its +Y becomes +Z
};

struct ImportedMesh {
  std::string name;
  Mesh mesh;  // triangles, in world coordinates
  WireColor colour = 0;
};

// What an import may take and make. The model library reads outside files in a child process held to
// these limits, so that its crash, endless loop or memory bomb is the import's error, not the program's.
struct ModelImportLimits {
  ChildLimits child;
  size_t meshes = 100000;      // mesh instances, one node each
  size_t triangles = 5000000;  // over all of them
  size_t nodes = 1000000;      // of the file's node tree, visited to place the meshes
};

// False with the reason when the file cannot be read, holds no triangles or more than the limits allow.
bool ReadModelFile(const std::string& path, ModelUpAxis up, std::vector<ImportedMesh>* meshes, std::string* error,
                   const ModelImportLimits& limits = ModelImportLimits());

}  // namespace host
