/*
 * Renames a node when its gate numbers are in ascending order, and redraws the views after
 * invalidating an object.
 */
#include "plugin/objects/linked_update.h"

#include <cstring>

#include "host/sdk/interface.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

namespace {

constexpr int kRedrawCommand = 71;

}  // namespace

void NameNodeAfterGates(SceneNode* node, int32_t start, int32_t end, void (*formatName)(int32_t, int32_t, char*)) {
  if (start < 0 || start >= end) return;
  char name[kLinkSlotSize];
  formatName(start, end, name);
  // An equal name is not set again, so repeated recomputes leave the node untouched.
  if (std::strcmp(node->GetName(), name) != 0) node->SetName(name);
}

void RefreshLinkedObject(LinkedObject* object) {
  HostInterface* core = GetCOREInterface();
  if (!core) return;
  object->MarkInvalid();
  core->ExecuteCommand(kRedrawCommand);
}

}  // namespace skelvane
