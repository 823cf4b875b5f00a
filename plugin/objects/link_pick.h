// Picking the node a link slot of a Rail or Vista Point names: at once (Ctrl empties the slot), in the
// select-by-name dialog (Shift), or in a viewport pick mode.
#pragma once

#include "host/sdk/obj_param.h"
#include "host/sdk/pick_mode.h"
#include "host/sdk/select_by_name.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

enum class LinkFilterKind { Gate, Pass, VistaGate };

// Gate: a Gate object under a Gate name; Pass: a Pass object under a Pass name; VistaGate: a Gate object
// under a vista gate name.
bool LinkNodeAccepted(LinkFilterKind kind, SceneNode* node);

class LinkNodeFilter : public PickNodeCallback {
 public:
  bool Filter(SceneNode* node) override { return LinkNodeAccepted(kind, node); }
  LinkFilterKind kind = LinkFilterKind::Gate;
};

// The object whose slots a pick fills.
class LinkOwner {
 public:
  virtual ~LinkOwner() = default;
  virtual char* LinkSlot(int slot) = 0;
  // A picked name went into a slot: show the names again and recompute.
  virtual void LinkPicked() = 0;
};

// The one pick mode of a class (all Rails share one, all Vista Points another).
class LinkPickMode : public PickModeCallback {
 public:
  bool HitTest(IObjParam* ip, ViewExp* vpt, IPoint2 screen, int flags) override;
  bool Pick(IObjParam* ip, ViewExp* vpt) override;
  bool RightClick(IObjParam*, ViewExp*) override;
  void ExitMode(IObjParam*) override { owner = nullptr; }
  PickNodeCallback* GetFilter() override { return &filter; }
  // The owner goes away: the mode no longer works for it.
  void Forget(LinkOwner* gone) {
    if (owner == gone) owner = nullptr;
  }

  LinkOwner* owner = nullptr;
  int slot = 0;
  LinkNodeFilter filter;
};

// Copies a node name into a slot, cut to what the slot holds.
void SetLinkSlot(char* slot, const char* name);

// Returns true when the slot changed at once (Ctrl, or another node chosen by name); false when a
// viewport pick was started or the select-by-name dialog chose the slot's node or was cancelled.
bool StartLinkPick(IObjParam* ip, LinkPickMode& mode, LinkOwner& owner, int slot, LinkFilterKind kind,
                   const char* prompt);

}  // namespace skelvane
