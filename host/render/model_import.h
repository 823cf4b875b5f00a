// Reading world models (Wavefront OBJ, glTF, COLLADA and the other formats the model library knows) into
// plain meshes with names and colours, in the world's coordinates (+Z up).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/core/limited_child.h"
#include "host/render/texture_image.h"
#include "host/sdk/mesh.h"

namespace host {

enum class ModelUpAxis {
  Auto,      // from the file where it says so (glTF and COLLADA are +Y up), else as stored
  AsStored,  // the file's coordinates as they are
  YUp,       // the file is +Y up: turn it so that its +Y becomes +Z
};

struct ImportedMesh {
  std::string name;
  Mesh mesh;                    // triangles, in world coordinates
  WireColor colour = 0;         // the material's base colour (the factor its texture is multiplied by)
  std::vector<Point3> normals;  // per vertex, of unit length, in world coordinates; none when the file has none
  std::vector<float> uv;        // per vertex u and v (v upwards, 0 at the image's bottom); none without a texture
  std::shared_ptr<const TextureImage> texture;  // the base colour texture, shared by the meshes that use it
  std::string note;                             // why the material's texture is not drawn (missing, damaged), or empty
};

// What an import may take and make. The model library reads outside files in a child process held to
// these limits, so that its crash, endless loop or memory bomb is the import's error, not the program's.
struct ModelImportLimits {
  ChildLimits child;
  size_t meshes = 100000;            // mesh instances, one node each
  size_t triangles = 5000000;        // over all of them
  size_t nodes = 1000000;            // of the file's node tree, visited to place the meshes
  size_t textures = 1024;            // distinct images of the materials
  size_t texels = size_t{64} << 20;  // over all of them (each also within kMostTextureTexels)
};

// False with the reason when the file cannot be read, holds no triangles or more than the limits allow. A
// material's texture that cannot be used (missing, damaged, beyond the caps) leaves its meshes in the base
// colour with a note; it does not fail the import.
bool ReadModelFile(const std::string& path, ModelUpAxis up, std::vector<ImportedMesh>* meshes, std::string* error,
                   const ModelImportLimits& limits = ModelImportLimits());

}  // namespace host
