// What creating a Rail and creating a Vista Point share: the object and its node made from the
// selection, with the gate slots filled from the first and the last selected node.
#pragma once

#include <vector>

#include "host/sdk/node.h"
#include "plugin/objects/link_pick.h"

namespace skelvane {

// The selected nodes in selection order, empty entries skipped: of the first `entries` entries (all
// when negative), at most `limit`.
std::vector<SceneNode*> CollectSelection(int entries, int limit);

// The last node's name into the end slot, then the first node's into the start slot, each only when
// the node passes the filter; a single node goes into both.
void FillGateSlots(const std::vector<SceneNode*>& nodes, LinkFilterKind kind, LinkOwner& owner);

// Makes an object of the class under a name the host makes unique from baseName, lets fill write its
// slots, gives it a node at the identity, selects that node alone in one undo step and runs host
// command 19. False, with the message shown, when the object or its node cannot be had.
bool CreateLinkedNode(const char* baseName, Class_ID classId, void (*fill)(LinkOwner& owner));

}  // namespace skelvane
