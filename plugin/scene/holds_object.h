// Which object a node holds, looking through wrapping layers (super class 2).
#pragma once

#include "host/sdk/node.h"
#include "host/sdk/object.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

// The node's object of that class, beneath any wrapping layers; null when it holds none.
Object* FindObjectOfClass(SceneNode* node, Class_ID classId);

}  // namespace skelvane
