#include "host/render/model_import.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <strings.h>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <new>
#include <optional>

#include "host/render/imported_meshes_codec.h"

namespace host {
namespace {

// The finite test comes first because clamp passes NaN through and lround has no defined result
// for it. 0.6 gives 153.
unsigned ColourByte(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

WireColor MaterialColour(const aiMaterial* material) {
  // This grey stays when there is no material or it has neither colour.
  aiColor4D colour(0.6f, 0.6f, 0.6f, 1.0f);
  if (material && material->Get(AI_MATKEY_BASE_COLOR, colour) != AI_SUCCESS)
    material->Get(AI_MATKEY_COLOR_DIFFUSE, colour);
  return RGBColor(ColourByte(colour.r), ColourByte(colour.g), ColourByte(colour.b));
}

bool FileIsYUp(const aiScene* scene, const std::string& path) {
  if (scene->mMetaData) {
    int32_t axis = 0;
    // An axis stated in the file outranks the extension.
    if (scene->mMetaData->Get("UpAxis", axis)) return axis == 1;
  }
  const std::string extension = std::filesystem::path(path).extension().string();
  // Case does not matter, so .GLB counts too. Any other extension is taken as not Y up.
  for (const char* yUp : {".gltf", ".glb", ".dae"})
    if (strcasecmp(extension.c_str(), yUp) == 0) return true;
  return false;
}

// A mesh of the file as its instances share it: the triangles, numbered over the vertices they use.
struct UsedMesh {
  std::vector<uint32_t> vertices;  // of the file's mesh, in the order the triangles first use them
  std::vector<Face> faces;
  WireColor colour = 0;
  std::shared_ptr<const TextureImage> texture;
  std::string note;
};

// Notes stay short: a model's names may be of any length.
std::string Shortened(const std::string& text, size_t most) {
  return text.size() > most ? text.substr(0, most) + "..." : text;
}

// The bytes of a file, at most limit of them. False with the reason.
bool ReadFileBytes(const std::filesystem::path& path, size_t limit, std::vector<uint8_t>* bytes, std::string* error) {
  std::error_code code;
  const uintmax_t size = std::filesystem::file_size(path, code);
  if (code || !std::filesystem::is_regular_file(path, code)) {
    *error = "no such file";
    return false;
  }
  if (size > limit) {
    *error = "a file of more than " + std::to_string(limit) + " bytes";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (!in.good() && !in.eof()) {
    *error = "the file cannot be read";
    return false;
  }
  return true;
}

// Where a texture named by the model lies: beside the model, or in a folder below the model's. A name
// that is absolute or climbs out of the model's folder is looked for by its file name alone beside the
// model, so that a model cannot make the import read files elsewhere.
std::filesystem::path TexturePath(const std::filesystem::path& modelFolder, std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  const std::filesystem::path named = std::filesystem::path(name).lexically_normal();
  if (named.empty() || named.is_absolute() || *named.begin() == "..") return modelFolder / named.filename();
  return modelFolder / named;
}

// Loads the base colour textures of materials, once per material.
class MaterialTextures {
 public:
  MaterialTextures(const aiScene* scene, const std::string& modelPath, const ModelImportLimits& limits)
      : scene_(scene), folder_(std::filesystem::path(modelPath).parent_path()), limits_(limits) {}

  // The material's texture, or null with the reason in *note (empty when the material has no texture).
  std::shared_ptr<const TextureImage> Of(unsigned material, std::string* note) {
    auto found = loaded_.find(material);
    if (found == loaded_.end()) found = loaded_.emplace(material, Load(material)).first;
    *note = found->second.note;
    return found->second.texture;
  }

 private:
  struct Loaded {
    std::shared_ptr<const TextureImage> texture;
    std::string note;
  };

  Loaded Load(unsigned index) {
    Loaded loaded;
    if (index >= scene_->mNumMaterials || !scene_->mMaterials[index]) return loaded;
    const aiMaterial* material = scene_->mMaterials[index];
    aiString name;
    if (material->GetTexture(aiTextureType_BASE_COLOR, 0, &name) != AI_SUCCESS &&
        material->GetTexture(aiTextureType_DIFFUSE, 0, &name) != AI_SUCCESS)
      return loaded;
    std::string reason;
    auto image = std::make_shared<TextureImage>();
    if (Decode(name.C_Str(), image.get(), &reason)) {
      if (textures_ >= limits_.textures) {
        reason = "the model has more than " + std::to_string(limits_.textures) + " textures";
      } else if (texels_ + image->texels.size() > limits_.texels) {
        reason = "the model's textures have more than " + std::to_string(limits_.texels) + " texels";
      } else {
        ++textures_;
        texels_ += image->texels.size();
        loaded.texture = std::move(image);
        return loaded;
      }
    }
    loaded.note = "the texture " + Shortened(name.C_Str(), 80) + " of material " +
                  Shortened(material->GetName().C_Str(), 60) + " is not drawn (" + reason + ")";
    return loaded;
  }

  bool Decode(const std::string& name, TextureImage* image, std::string* reason) {
    if (const aiTexture* embedded = scene_->GetEmbeddedTexture(name.c_str())) {
      if (!embedded->pcData) {
        *reason = "an embedded image without data";
        return false;
      }
      if (embedded->mHeight == 0)
        return DecodeTextureImage(reinterpret_cast<const uint8_t*>(embedded->pcData), embedded->mWidth, image, reason);
      // Texels as the library holds them, blue first.
      if (embedded->mWidth > kMostTextureSide || embedded->mHeight > kMostTextureSide ||
          static_cast<size_t>(embedded->mWidth) * embedded->mHeight > kMostTextureTexels) {
        *reason = "an embedded image beyond the size of textures";
        return false;
      }
      image->width = static_cast<int>(embedded->mWidth);
      image->height = static_cast<int>(embedded->mHeight);
      image->texels.resize(static_cast<size_t>(image->width) * image->height);
      for (size_t i = 0; i < image->texels.size(); ++i) {
        const aiTexel& t = embedded->pcData[i];
        image->texels[i] = t.r | (t.g << 8) | (t.b << 16) | (static_cast<uint32_t>(t.a) << 24);
      }
      return true;
    }
    if (!name.empty() && name[0] == '*') {
      *reason = "the model has no such embedded image";
      return false;
    }
    std::vector<uint8_t> bytes;
    // A compressed image of the largest size texels can take is well within this.
    if (!ReadFileBytes(TexturePath(folder_, name), 256u << 20, &bytes, reason)) return false;
    return DecodeTextureImage(bytes.data(), bytes.size(), image, reason);
  }

  const aiScene* scene_;
  std::filesystem::path folder_;
  const ModelImportLimits& limits_;
  std::map<unsigned, Loaded> loaded_;
  size_t textures_ = 0, texels_ = 0;
};

class Flattener {
 public:
  Flattener(const aiScene* scene, const std::string& path, const aiMatrix4x4& toWorld, const ModelImportLimits& limits,
            std::vector<ImportedMesh>* out)
      : scene_(scene),
        toWorld_(toWorld),
        limits_(limits),
        out_(out),
        used_(scene->mNumMeshes),
        textures_(scene, path, limits) {}

  // False with the reason at the first limit the model goes past.
  bool Visit(const aiNode* node, const aiMatrix4x4& parent, int depth, std::string* error) {
    // Bounds the recursion: the root is depth 0, and nodes deeper than 256 are left out without
    // failing the import.
    if (!node || depth > 256) return true;
    if (++nodesVisited_ > limits_.nodes) {
      *error = "it has more than " + std::to_string(limits_.nodes) + " nodes";
      return false;
    }
    // The node's own transform acts first, then those of its ancestors.
    const aiMatrix4x4 global = parent * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      if (!node->mMeshes || node->mMeshes[i] >= scene_->mNumMeshes) continue;
      if (!Add(node->mMeshes[i], global, node->mName.C_Str(), error)) return false;
    }
    for (unsigned i = 0; i < node->mNumChildren; ++i)
      if (node->mChildren && !Visit(node->mChildren[i], global, depth + 1, error)) return false;
    return true;
  }

 private:
  const UsedMesh& Used(unsigned index) {
    std::optional<UsedMesh>& used = used_[index];
    if (used) return *used;
    used.emplace();
    const aiMesh* source = scene_->mMeshes[index];
    if (!source || !source->mVertices || !source->mFaces) return *used;
    std::vector<uint32_t> renumbered(source->mNumVertices, UINT32_MAX);
    for (unsigned f = 0; f < source->mNumFaces; ++f) {
      const aiFace& face = source->mFaces[f];
      if (face.mNumIndices != 3 || !face.mIndices) continue;  // points and lines do not render
      bool inside = true;
      for (unsigned k = 0; k < 3; ++k) inside = inside && face.mIndices[k] < source->mNumVertices;
      if (!inside) continue;
      uint32_t corners[3];
      for (unsigned k = 0; k < 3; ++k) {
        uint32_t& number = renumbered[face.mIndices[k]];
        if (number == UINT32_MAX) {
          number = static_cast<uint32_t>(used->vertices.size());
          used->vertices.push_back(face.mIndices[k]);
        }
        corners[k] = number;
      }
      Face triangle;
      triangle.setVerts(corners[0], corners[1], corners[2]);
      used->faces.push_back(triangle);
    }
    used->colour = MaterialColour(
        source->mMaterialIndex < scene_->mNumMaterials ? scene_->mMaterials[source->mMaterialIndex] : nullptr);
    // A texture is drawn only through texture coordinates.
    if (source->mTextureCoords[0]) {
      used->texture = textures_.Of(source->mMaterialIndex, &used->note);
    } else if (source->mMaterialIndex < scene_->mNumMaterials && scene_->mMaterials[source->mMaterialIndex]) {
      const aiMaterial* material = scene_->mMaterials[source->mMaterialIndex];
      if (material->GetTextureCount(aiTextureType_BASE_COLOR) + material->GetTextureCount(aiTextureType_DIFFUSE) > 0)
        used->note = "the texture of material " + Shortened(material->GetName().C_Str(), 60) +
                     " is not drawn (its mesh has no texture coordinates)";
    }
    return *used;
  }

  bool Add(unsigned index, const aiMatrix4x4& global, const char* nodeName, std::string* error) {
    const UsedMesh& used = Used(index);
    if (used.faces.empty()) return true;
    if (out_->size() >= limits_.meshes) {
      *error = "it places more than " + std::to_string(limits_.meshes) + " meshes";
      return false;
    }
    triangles_ += used.faces.size();
    if (triangles_ > limits_.triangles) {
      *error = "it has more than " + std::to_string(limits_.triangles) + " triangles";
      return false;
    }
    const aiMesh* source = scene_->mMeshes[index];
    ImportedMesh imported;
    imported.name = nodeName && *nodeName ? nodeName : source->mName.C_Str();
    const aiMatrix4x4 place = toWorld_ * global;
    imported.mesh.verts.reserve(used.vertices.size());
    for (uint32_t v : used.vertices) {
      const aiVector3D p = place * source->mVertices[v];
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        *error = "a vertex of " + imported.name + " is not a finite number";
        return false;
      }
      imported.mesh.verts.push_back(Point3(p.x, p.y, p.z));
    }
    imported.mesh.faces = used.faces;
    imported.colour = used.colour;
    imported.note = used.note;
    if (source->mNormals) {
      // Normals go through the inverse transpose, which keeps them across a transform that does not keep angles.
      aiMatrix3x3 turn(place);
      turn.Inverse().Transpose();
      imported.normals.reserve(used.vertices.size());
      for (uint32_t v : used.vertices) {
        aiVector3D n = turn * source->mNormals[v];
        const float length = n.Length();
        if (!(length > 0) || !std::isfinite(length)) {
          imported.normals.clear();  // a mesh with normals that point nowhere is shaded by its faces
          break;
        }
        n /= length;
        imported.normals.push_back(Point3(n.x, n.y, n.z));
      }
    }
    if (used.texture) {
      imported.texture = used.texture;
      imported.uv.reserve(2 * used.vertices.size());
      for (uint32_t v : used.vertices) {
        const aiVector3D t = source->mTextureCoords[0][v];
        const bool finite = std::isfinite(t.x) && std::isfinite(t.y);
        imported.uv.push_back(finite ? t.x : 0.0f);
        imported.uv.push_back(finite ? t.y : 0.0f);
      }
    }
    out_->push_back(std::move(imported));
    return true;
  }

  const aiScene* scene_;
  aiMatrix4x4 toWorld_;
  const ModelImportLimits& limits_;
  std::vector<ImportedMesh>* out_;
  std::vector<std::optional<UsedMesh>> used_;
  MaterialTextures textures_;
  size_t nodesVisited_ = 0;
  size_t triangles_ = 0;
};

// The reading itself, done in the child. False with the model library's reason, or the limit passed.
bool ReadHere(const std::string& path, ModelUpAxis up, const ModelImportLimits& limits,
              std::vector<ImportedMesh>* meshes, std::string* reason) {
  Assimp::Importer importer;
  // Points and lines are dropped; the rest becomes triangles.
  importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
  const aiScene* scene = nullptr;
  try {
    scene = importer.ReadFile(path, aiProcess_Triangulate | aiProcess_SortByPType | aiProcess_ValidateDataStructure |
                                        aiProcess_JoinIdenticalVertices);
  } catch (const std::bad_alloc&) {
    throw;  // the child's memory limit
  } catch (...) {
    scene = nullptr;
  }
  if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
    const std::string text = importer.GetErrorString();
    // The library catches running out of memory itself; it is the child's memory limit all the same.
    if (text.find("bad_alloc") != std::string::npos) throw std::bad_alloc();
    *reason = text.empty() ? "the model library cannot read it" : text;
    return false;
  }
  const bool yUp = up == ModelUpAxis::YUp || (up == ModelUpAxis::Auto && FileIsYUp(scene, path));
  // +Y up to +Z up: (x, y, z) becomes (x, -z, y).
  const aiMatrix4x4 toWorld = yUp ? aiMatrix4x4(1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1) : aiMatrix4x4();
  return Flattener(scene, path, toWorld, limits, meshes).Visit(scene->mRootNode, aiMatrix4x4(), 0, reason);
}

}  // namespace

bool ReadModelFile(const std::string& path, ModelUpAxis up, std::vector<ImportedMesh>* meshes, std::string* error,
                   const ModelImportLimits& limits) {
  meshes->clear();
  std::error_code code;
  if (!std::filesystem::is_regular_file(path, code)) {
    *error = "Can't open the model file: " + path;
    return false;
  }
  ModelImportLimits childLimits = limits;
  // What a reply holding the most the caps allow takes: per mesh a name, a note, a texture number and the
  // counts, per triangle its three vertex numbers and at most three vertices with normals and texture
  // coordinates, per texture its size and texels.
  childLimits.child.replyBytes =
      64 + limits.meshes * (2 * 256 + 32) + limits.triangles * (12 + 3 * 32) + limits.textures * 8 + limits.texels * 4;
  const ChildResult child = RunInLimitedChild(childLimits.child, [&](int fd) {
    std::vector<ImportedMesh> read;
    std::string reason;
    const std::vector<uint8_t> reply =
        ReadHere(path, up, limits, &read, &reason) ? EncodeImportedMeshes(read) : EncodeImportRefusal(reason);
    return WriteAllTo(fd, reply.data(), reply.size()) ? 0 : 1;
  });
  std::string reason;
  if (child.end != ChildEnd::Replied) {
    *error = "The model could not be read: " + path + " (the model library " +
             DescribeChildEnd(child, childLimits.child) + ")";
    return false;
  }
  switch (DecodeImportReply(child.reply.data(), child.reply.size(), limits, meshes, &reason)) {
    case ImportReply::Meshes:
      break;
    case ImportReply::Refused:
      *error = "The model could not be read: " + path + " (" + reason + ")";
      return false;
    case ImportReply::Damaged:
      *error = "The model could not be read: " + path + " (the importer's answer is damaged: " + reason + ")";
      return false;
  }
  if (meshes->empty()) {
    *error = "The model file holds no triangles: " + path;
    return false;
  }
  return true;
}

}  // namespace host
