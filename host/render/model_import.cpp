#include "host/render/model_import.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <strings.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <filesystem>

namespace host {
namespace {

unsigned ColourByte(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

WireColor MaterialColour(const aiMaterial* material) {
  aiColor4D colour(0.6f, 0.6f, 0.6f, 1.0f);
  if (material && material->Get(AI_MATKEY_BASE_COLOR, colour) != AI_SUCCESS)
    material->Get(AI_MATKEY_COLOR_DIFFUSE, colour);
  return RGBColor(ColourByte(colour.r), ColourByte(colour.g), ColourByte(colour.b));
}

bool FileIsYUp(const aiScene* scene, const std::string& path) {
  if (scene->mMetaData) {
    int32_t axis = 0;
    if (scene->mMetaData->Get("UpAxis", axis)) return axis == 1;
  }
  const std::string extension = std::filesystem::path(path).extension().string();
  for (const char* yUp : {".gltf", ".glb", ".dae"})
    if (strcasecmp(extension.c_str(), yUp) == 0) return true;
  return false;
}

class Flattener {
 public:
  Flattener(const aiScene* scene, const aiMatrix4x4& toWorld, std::vector<ImportedMesh>* out)
      : scene_(scene), toWorld_(toWorld), out_(out) {}

  void Visit(const aiNode* node, const aiMatrix4x4& parent, int depth) {
    if (!node || depth > 256) return;
    const aiMatrix4x4 global = parent * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      if (node->mMeshes[i] >= scene_->mNumMeshes) continue;
      Add(scene_->mMeshes[node->mMeshes[i]], global, node->mName.C_Str());
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i) Visit(node->mChildren[i], global, depth + 1);
  }

 private:
  void Add(const aiMesh* source, const aiMatrix4x4& global, const char* nodeName) {
    if (!source || !source->mVertices) return;
    ImportedMesh imported;
    imported.name = nodeName && *nodeName ? nodeName : source->mName.C_Str();
    const aiMatrix4x4 place = toWorld_ * global;
    imported.mesh.verts.reserve(source->mNumVertices);
    for (unsigned v = 0; v < source->mNumVertices; ++v) {
      const aiVector3D p = place * source->mVertices[v];
      imported.mesh.verts.push_back(Point3(p.x, p.y, p.z));
    }
    for (unsigned f = 0; f < source->mNumFaces; ++f) {
      const aiFace& face = source->mFaces[f];
      if (face.mNumIndices != 3 || !face.mIndices) continue;  // points and lines do not render
      bool inside = true;
      for (unsigned k = 0; k < 3; ++k) inside = inside && face.mIndices[k] < source->mNumVertices;
      if (!inside) continue;
      Face triangle;
      triangle.setVerts(face.mIndices[0], face.mIndices[1], face.mIndices[2]);
      imported.mesh.faces.push_back(triangle);
    }
    if (imported.mesh.faces.empty()) return;
    imported.colour = MaterialColour(
        source->mMaterialIndex < scene_->mNumMaterials ? scene_->mMaterials[source->mMaterialIndex] : nullptr);
    out_->push_back(std::move(imported));
  }

  const aiScene* scene_;
  aiMatrix4x4 toWorld_;
  std::vector<ImportedMesh>* out_;
};

}  // namespace

bool ReadModelFile(const std::string& path, ModelUpAxis up, std::vector<ImportedMesh>* meshes, std::string* error) {
  meshes->clear();
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) {
    *error = "Can't open the model file: " + path;
    return false;
  }
  Assimp::Importer importer;
  // Points and lines are dropped; the rest becomes triangles.
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  const aiScene* scene = nullptr;
  try {
    scene = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_ValidateDataStructure |
                                        aiProcess_JoinIdenticalVertices);
  } catch (...) {
    scene = nullptr;
  }
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
    const char* reason = importer.GetErrorString();
    *error = "Can't read the model file: " + path + (reason && *reason ? std::string(" (") + reason + ")" : "");
    return false;
  }
  const bool yUp = up == ModelUpAxis::YUp || (up == ModelUpAxis::Auto && FileIsYUp(scene, path));
  // +Y up to +Z up: (x, y, z) becomes (x, -z, y).
  const aiMatrix4x4 toWorld = yUp ? aiMatrix4x4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1) : aiMatrix4x4();
  Flattener(scene, toWorld, meshes).Visit(scene->mRootNode, aiMatrix4x4(), 0);
  if (meshes->empty()) {
    *error = "The model file holds no triangles: " + path;
    return false;
  }
  return true;
}

}  // namespace host
