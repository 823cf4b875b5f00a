/*
 * Turns the meshes of a model file into named, coloured nodes, one after the other. When the host
 * refuses a node the import ends there, and the nodes made before it stay listed in *nodes.
 */
#include "host/render/scene_import.h"

#include <filesystem>

#include "host/render/mesh_object.h"

namespace host {

bool ImportModel(HostInterface& host, const std::string& path, ModelUpAxis up, std::vector<SceneNode*>* nodes,
                 std::string* error) {
  nodes->clear();
  std::vector<ImportedMesh> meshes;
  if (!ReadModelFile(path, up, &meshes, error)) return false;
  const std::string fallbackName = std::filesystem::path(path).stem().string();
  for (ImportedMesh& imported : meshes) {
    SceneNode* node = host.CreateObjectNode(new MeshObject(std::move(imported.mesh)));
    if (!node) {
      *error = "The host refused a node for the model: " + path;
      return false;
    }
    std::string name = imported.name.empty() ? fallbackName : imported.name;
    // Cut before the lookup, so that the name tested for a clash is the one the node would get.
    if (name.size() > 251) name.resize(251);  // node names hold 255 bytes, numbering included
    if (host.GetNodeByName(name.c_str())) name = host.MakeNameUnique(name);
    node->SetName(name.c_str());
    node->SetWireColor(imported.colour);
    nodes->push_back(node);
  }
  return true;
}

}  // namespace host
