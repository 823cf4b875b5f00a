// Reading world models (Wavefront OBJ, glTF, COLLADA and the other formats the model library knows) into
// plain meshes with names and colours, in the world's coordinates (+Z up).
#pragma once

#include <string>
#include <vector>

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

// False with the reason when the file cannot be read or holds no triangles.
bool ReadModelFile(const std::string& path, ModelUpAxis up, std::vector<ImportedMesh>* meshes, std::string* error);

}  // namespace host
