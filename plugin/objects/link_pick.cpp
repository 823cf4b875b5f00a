/*
 * Fills a link slot with a node's name in one of three ways, chosen by the keys held down when the
 * pick starts. Ctrl and the name dialog finish inside StartLinkPick; a viewport pick only starts
 * there and ends later in Pick, which writes the slot and tells the owner. The dialog and the
 * viewport accept nodes by the same test. Slots hold names, not node pointers, so a node is looked
 * up again when it is needed.
 */
#include "plugin/objects/link_pick.h"

#include <cstring>
#include <string>

#include "host/sdk/interface.h"
#include "host/sdk/keyboard.h"
#include "host/sdk/viewport.h"

namespace skelvane {

namespace {

SceneNode* NodeOfName(const char* name) {
  HostInterface* core = GetCOREInterface();
  return core && name[0] ? core->GetNodeByName(name) : nullptr;
}

class LinkByNameRequest : public SelectByNameRequest {
 public:
  LinkByNameRequest(std::string title, LinkFilterKind kind, SceneNode* current)
      : title_(std::move(title)), kind_(kind), current_(current) {}
  std::string Title() override { return title_; }
  std::string ButtonText() override { return "Select"; }
  bool SingleSelection() override { return true; }
  bool Accepts(SceneNode* node) override { return LinkNodeAccepted(kind_, node); }
  bool Highlighted(SceneNode* node) override { return node == current_; }
  // An empty choice leaves taken null, which StartLinkPick turns into an empty slot if the slot
  // named a node before.
  void Chosen(const std::vector<SceneNode*>& nodes) override { taken = nodes.empty() ? nullptr : nodes.front(); }

  SceneNode* taken = nullptr;

 private:
  std::string title_;
  LinkFilterKind kind_;
  SceneNode* current_;
};

}  // namespace

// Both the object's class and the node's name must fit, so a Gate renamed to something that is not
// a Gate name is refused.
bool LinkNodeAccepted(LinkFilterKind kind, SceneNode* node) {
  if (!node) return false;
  switch (kind) {
    case LinkFilterKind::Gate:
      return HoldsObject(node, GATE_CLASS_ID) && ParseGateName(node->GetName());
    case LinkFilterKind::Pass:
      return HoldsObject(node, PASS_CLASS_ID) && IsPassName(node->GetName());
    case LinkFilterKind::VistaGate:
      return HoldsObject(node, GATE_CLASS_ID) && ParseVistaGateName(node->GetName());
  }
  return false;
}

void SetLinkSlot(char* slot, const char* name) {
  size_t length = name ? std::strlen(name) : 0;
  // One place is kept for the terminator, so a longer name is cut to kLinkSlotSize - 1 characters.
  // A null name has length 0, skips the copy and empties the slot.
  if (length > kLinkSlotSize - 1) length = kLinkSlotSize - 1;
  if (length) std::memcpy(slot, name, length);
  slot[length] = '\0';
}

bool LinkPickMode::HitTest(IObjParam* ip, ViewExp* vpt, IPoint2 screen, int) {
  return ip && ip->PickNode(vpt, screen, &filter) != nullptr;
}

bool LinkPickMode::Pick(IObjParam*, ViewExp* vpt) {
  SceneNode* node = vpt ? vpt->GetClosestHit() : nullptr;
  if (owner && node) {
    LinkOwner* picked = owner;
    SetLinkSlot(picked->LinkSlot(slot), node->GetName());
    picked->LinkPicked();
  }
  return true;
}

bool LinkPickMode::RightClick(IObjParam*, ViewExp*) {
  owner = nullptr;
  return true;
}

bool StartLinkPick(IObjParam* ip, LinkPickMode& mode, LinkOwner& owner, int slot, LinkFilterKind kind,
                   const char* prompt) {
  uint8_t keys[256] = {};
  GetKeyboardState(keys);
  char* name = owner.LinkSlot(slot);

  // Ctrl is tested before ip and before Shift, so it empties the slot even without an interface
  // and wins when both keys are down.
  if (keys[VK_CONTROL] & KEY_DOWN) {
    name[0] = '\0';
    return true;
  }
  if (!ip) return false;

  if (!(keys[VK_SHIFT] & KEY_DOWN)) {
    // Leaving the running mode forgets the object it worked for.
    if (ip->GetCurPickMode() == &mode) ip->ClearPickMode();
    // These must follow ClearPickMode: leaving the mode runs ExitMode, which sets owner to null,
    // and Pick would then find no owner and write nothing.
    mode.owner = &owner;
    mode.slot = slot;
    mode.filter.kind = kind;
    ip->SetPickMode(&mode);
    return false;
  }

  // This is null when the slot is empty or names no node; the title then shows the prompt alone
  // and no entry is highlighted.
  SceneNode* current = NodeOfName(name);
  std::string title = prompt;
  if (current) title += std::string(" <") + name + ">";
  LinkByNameRequest request(title, kind, current);
  // A cancelled dialog takes no node and changes nothing.
  if (!ip->DoSelectByName(request)) return false;
  if (request.taken == current) return false;
  SetLinkSlot(name, request.taken ? request.taken->GetName() : "");
  return true;
}

}  // namespace skelvane
