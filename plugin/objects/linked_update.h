// The update Rails and Vista Points run before every display, and the refresh that asks for one.
#pragma once

#include <cstdint>

#include "host/sdk/node.h"
#include "plugin/objects/linked_object.h"

namespace skelvane {

// Names the node after the gates the object joins, where it has another name.
void NameNodeAfterGates(SceneNode* node, int32_t start, int32_t end, void (*formatName)(int32_t, int32_t, char*));

// Keeps the node at the identity. An object not valid, or with no mesh of its own yet, is recomputed, and
// once valid names its node after the gates found.
template <class Object>
void UpdateLinkedNode(Object* object, TimeValue t, SceneNode* node, bool (*recompute)(Object*, int32_t*, int32_t*),
                      void (*formatName)(int32_t, int32_t, char*)) {
  node->SetNodeTM(t, Matrix3());
  if (object->state.valid && object->mesh.getNumVerts() > 2) return;
  int32_t start = -1, end = -1;
  if (recompute(object, &start, &end)) NameNodeAfterGates(node, start, end, formatName);
}

// Marks the object invalid and has the host draw the views again, which recomputes it.
void RefreshLinkedObject(LinkedObject* object);

}  // namespace skelvane
