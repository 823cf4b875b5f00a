// Named nodes holding any object, for tests that need odd scenes (wrapped Gates, Passes on Gate names).
#pragma once

#include "host/core/host_interface.h"
#include "tests/support/network_nodes.h"

namespace testing_support {

// A Gate or Pass stand-in object with a default parameter block.
inline TestObject* GatePassObject(Class_ID id) {
  return new TestObject(id, GEOMOBJECT_CLASS_ID, nullptr, MakeDefaultBlock(GatePassParamTable()));
}

// A node of that name holding the object (taken over), at the transform.
inline SceneNode* PlaceNode(host::Host& host, const char* name, Object* object, const Matrix3& tm = Matrix3()) {
  SceneNode* node = host.CreateObjectNode(object);
  node->SetName(name);
  node->SetNodeTM(0, tm);
  return node;
}

}  // namespace testing_support
