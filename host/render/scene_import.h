// Importing a world model into the host scene: one triangle-mesh node per mesh of the file.
#pragma once

#include <string>
#include <vector>

#include "host/render/model_import.h"
#include "host/sdk/interface.h"

namespace host {

// Each mesh becomes a node holding a triangle-mesh object, named after the file's node (made unique when
// the scene already has that name; the file's name when it has none), coloured with its material's
// colour (the base colour its texture is drawn in), with its normals and texture, at the identity
// transform. Nothing is added when the file cannot be read. *notes, when given, gets each distinct note
// of the import (a texture that is not drawn, and why).
bool ImportModel(HostInterface& host, const std::string& path, ModelUpAxis up, std::vector<SceneNode*>* nodes,
                 std::string* error, std::vector<std::string>* notes = nullptr);

}  // namespace host
