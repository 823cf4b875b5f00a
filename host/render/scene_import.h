// Importing a world model into the host scene: one triangle-mesh node per mesh of the file.
#pragma once

#include <string>
#include <vector>

#include "host/render/model_import.h"
#include "host/sdk/interface.h"

namespace host {

// Each mesh becomes a node holding a triangle-mesh object, named after the file's node (made unique when
// the scene already has that name; the file's name when it has none), coloured with its material's
// colour, at the identity transform. Nothing is added when the file cannot be read.
bool ImportModel(HostInterface& host, const std::string& path, ModelUpAxis up, std::vector<SceneNode*>* nodes,
                 std::string* error);

}  // namespace host
