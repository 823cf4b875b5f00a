#include "plugin/modeling/vista_tools.h"

#include "host/sdk/interface.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/modeling/link_creation.h"
#include "plugin/objects/rail_object.h"
#include "plugin/objects/vista_point_object.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/scene_node_list.h"

namespace skelvane {

namespace {

// Only the first two selection entries are looked at.
constexpr int kVistaSelectionEntries = 2;

void FillVistaLinks(LinkOwner& vista) {
  FillGateSlots(CollectSelection(kVistaSelectionEntries, kVistaLinkSlots), LinkFilterKind::VistaGate, vista);
}

// The link slots of the Rail or Vista Point on the node; none for any other node.
struct LinkSlots {
  LinkOwner* owner = nullptr;
  int count = 0;
};

LinkSlots LinkSlotsOf(SceneNode* node) {
  if (auto* rail = dynamic_cast<RailObject*>(FindObjectOfClass(node, RAIL_CLASS_ID))) return {rail, kRailLinkSlots};
  if (auto* vista = dynamic_cast<VistaPointObject*>(FindObjectOfClass(node, VISTA_POINT_CLASS_ID)))
    return {vista, kVistaLinkSlots};
  return {};
}

SceneNode* NodeOfSlot(HostInterface* core, const char* slot) { return slot[0] ? core->GetNodeByName(slot) : nullptr; }

// Walks the scene node list with grow(core, node) for each node, inside the busy cursor; false with the
// message when the scene has no node.
bool GrowSelection(void (*grow)(HostInterface* core, SceneNode* node)) {
  BusyCursor busy;
  HostInterface* core = GetCOREInterface();
  SceneNodeList list(core);
  if (!list.Built() || list.Count() == 0) {
    ShowMessage(core ? core->GetMainWindow() : nullptr, kMessageError, "%s", LoadText(kTextNoRailNodes));
    return false;
  }
  for (int i = 0; i < list.Count(); ++i) grow(core, list.Item(i));
  core->RedrawViews(core->GetTime());
  return true;
}

void AddNamedNodes(HostInterface* core, SceneNode* node) {
  if (!node->Selected()) return;
  const LinkSlots links = LinkSlotsOf(node);
  for (int slot = 0; slot < links.count; ++slot) {
    SceneNode* named = NodeOfSlot(core, links.owner->LinkSlot(slot));
    if (named && !named->Selected()) core->SelectNode(named, false);
  }
}

void AddNamingNode(HostInterface* core, SceneNode* node) {
  if (node->Selected()) return;
  const LinkSlots links = LinkSlotsOf(node);
  for (int slot = 0; slot < links.count; ++slot) {
    SceneNode* named = NodeOfSlot(core, links.owner->LinkSlot(slot));
    // Added once: the host adds only nodes that are not selected yet.
    if (named && named->Selected()) {
      core->SelectNode(node, false);
      return;
    }
  }
}

}  // namespace

bool CreateVistaPoint() { return CreateLinkedNode("Vista Point", VISTA_POINT_CLASS_ID, FillVistaLinks); }

bool SelectLinkedGatesPasses() { return GrowSelection(AddNamedNodes); }

bool SelectLinkedRails() { return GrowSelection(AddNamingNode); }

}  // namespace skelvane
