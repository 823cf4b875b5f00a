/*
 * Steps down from a node's object through wrappers until the class matches, another kind of object
 * ends the search, or nothing lies beneath.
 */
#include "plugin/scene/holds_object.h"

namespace skelvane {

Object* FindObjectOfClass(SceneNode* node, Class_ID classId) {
  if (node == nullptr) return nullptr;
  Object* object = node->GetObjectRef();
  while (object != nullptr) {
    // Tested before the wrapper check, so a wrapper can itself be the match.
    if (object->ClassID() == classId) return object;
    if (object->SuperClassID() != WRAPPER_CLASS_ID) return nullptr;
    object = object->GetObjectBeneath();
  }
  return nullptr;
}

bool HoldsObject(SceneNode* node, Class_ID classId) { return FindObjectOfClass(node, classId) != nullptr; }

}  // namespace skelvane
