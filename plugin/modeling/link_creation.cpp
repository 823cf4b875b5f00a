/*
 * Builds a linked object from the current selection. CreateLinkedNode creates the object, passes
 * it to the caller's fill callback and only then wraps it in a node. A callback can gather nodes
 * with CollectSelection and pass them to FillGateSlots, which stores node names in slots 0 and 1.
 * Filling has to come before the final selection step, which replaces the selection being read.
 */
#include "plugin/modeling/link_creation.h"

#include <string>

#include "host/sdk/interface.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/objects/linked_object.h"
#include "plugin/resources/text_ids.h"

namespace skelvane {

namespace {

// The host command the creation commands end with; what it does is the host's.
constexpr int kHostCommandAfterCreation = 19;

}  // namespace

std::vector<SceneNode*> CollectSelection(int entries, int limit) {
  std::vector<SceneNode*> nodes;
  HostInterface* core = GetCOREInterface();
  if (!core) return nodes;
  int count = core->GetSelNodeCount();
  // Null entries use up `entries` but not `limit`: with entries 2 and a null first entry, at most
  // one node is returned.
  if (entries >= 0 && entries < count) count = entries;
  for (int i = 0; i < count && static_cast<int>(nodes.size()) < limit; ++i) {
    if (SceneNode* node = core->GetSelNode(i)) nodes.push_back(node);
  }
  return nodes;
}

void FillGateSlots(const std::vector<SceneNode*>& nodes, LinkFilterKind kind, LinkOwner& owner) {
  if (nodes.empty()) return;
  if (LinkNodeAccepted(kind, nodes.back())) SetLinkSlot(owner.LinkSlot(1), nodes.back()->GetName());
  if (LinkNodeAccepted(kind, nodes.front())) SetLinkSlot(owner.LinkSlot(0), nodes.front()->GetName());
}

bool CreateLinkedNode(const char* baseName, Class_ID classId, void (*fill)(LinkOwner& owner)) {
  HostInterface* core = GetCOREInterface();
  if (!core) {
    ShowMessage(nullptr, kMessageError, LoadText(kTextCantCreateRail), baseName);
    return false;
  }
  const std::string name = core->MakeNameUnique(baseName);

  Object* object = core->CreateInstance(GEOMOBJECT_CLASS_ID, classId);
  // The cast also yields null for a null object. An object of another type is deleted here, as no
  // node holds it yet.
  auto* linked = dynamic_cast<LinkedObject*>(object);
  if (!linked) {
    if (object) object->DeleteThis();
    ShowMessage(core->GetMainWindow(), kMessageError, LoadText(kTextCantCreateRail), name.c_str());
    return false;
  }
  fill(*linked);

  SceneNode* node = core->CreateObjectNode(object);
  if (!node) {
    ShowMessage(core->GetMainWindow(), kMessageError, LoadText(kTextCantCreateRailNode), name.c_str());
    return false;
  }
  node->SetName(name.c_str());
  node->SetNodeTM(0, Matrix3());
  core->RedrawViews(core->GetTime());

  // Only the selection change lies inside this undo step; the node already exists.
  theHold.Begin();
  core->SelectNode(node, true);
  theHold.Accept(LoadText(kTextSelectUndo));

  core->ExecuteCommand(kHostCommandAfterCreation);
  return true;
}

}  // namespace skelvane
