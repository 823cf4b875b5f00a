/*
 * Reads a model file into meshes, then turns them one by one into named, coloured nodes of the
 * host scene. Geometry, normals and texture coordinates are moved out of each imported mesh, while
 * its texture stays for later meshes to share. If the host refuses a node, the import stops and
 * the nodes already made remain listed in *nodes.
 */
#include "host/render/scene_import.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "host/render/mesh_object.h"

namespace host {
namespace {

// The surface of an imported mesh, its texture's mipmaps made once for all meshes that share it.
std::shared_ptr<const MeshSurface> SurfaceOf(
    ImportedMesh& imported, std::map<const TextureImage*, std::shared_ptr<const MipmappedTexture>>* mipmaps) {
  if (imported.normals.empty() && !imported.texture) return nullptr;
  auto surface = std::make_shared<MeshSurface>();
  surface->normals = std::move(imported.normals);
  if (imported.texture) {
    // The reference is to the map's own entry, null on first use, so filling it below serves later
    // meshes. Keys are addresses, which stay unique because the imported meshes keep their
    // textures until the import ends.
    std::shared_ptr<const MipmappedTexture>& texture = (*mipmaps)[imported.texture.get()];
    if (!texture) texture = std::make_shared<const MipmappedTexture>(MakeMipmaps(*imported.texture));
    surface->texture = texture;
    surface->uv = std::move(imported.uv);
  }
  return surface;
}

}  // namespace

bool ImportModel(HostInterface& host, const std::string& path, ModelUpAxis up, std::vector<SceneNode*>* nodes,
                 std::string* error, std::vector<std::string>* notes) {
  nodes->clear();
  if (notes) notes->clear();
  std::vector<ImportedMesh> meshes;
  if (!ReadModelFile(path, up, &meshes, error)) return false;
  const std::string fallbackName = std::filesystem::path(path).stem().string();
  std::map<const TextureImage*, std::shared_ptr<const MipmappedTexture>> mipmaps;
  for (ImportedMesh& imported : meshes) {
    if (notes && !imported.note.empty() && std::find(notes->begin(), notes->end(), imported.note) == notes->end())
      notes->push_back(imported.note);
    SceneNode* node = host.CreateObjectNode(new MeshObject(std::move(imported.mesh), SurfaceOf(imported, &mipmaps)));
    if (!node) {
      *error = "The host refused a node for the model: " + path;
      return false;
    }
    std::string name = imported.name.empty() ? fallbackName : imported.name;
    // Cut before the lookup, so that the name tested is the one the node would get.
    if (name.size() > 251) name.resize(251);  // node names hold 255 bytes, numbering included
    // Looked up before the node is named, or it could find itself; a second mesh of the same name
    // finds the first.
    if (host.GetNodeByName(name.c_str())) name = host.MakeNameUnique(name);
    node->SetName(name.c_str());
    node->SetWireColor(imported.colour);
    nodes->push_back(node);
  }
  return true;
}

}  // namespace host
