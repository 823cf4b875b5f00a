// The host's command panel: the create panel with its pending object, the modify panel with the object
// whose rollups are open, the utility panel, and the viewport's pick mode. It is the IObjParam the host
// hands to objects and utilities.
#pragma once

#include <optional>
#include <string>

#include "host/core/host_interface.h"
#include "host/sdk/geom_object.h"
#include "host/sdk/obj_param.h"
#include "host/sdk/pick_mode.h"
#include "host/sdk/select_by_name.h"
#include "host/sdk/utility_object.h"
#include "host/ui/dialog_actions.h"
#include "host/ui/operator.h"

namespace host {

class CommandPanel final : public IObjParam, public SceneClearListener {
 public:
  CommandPanel() = default;
  ~CommandPanel() override;
  CommandPanel(const CommandPanel&) = delete;
  CommandPanel& operator=(const CommandPanel&) = delete;

  TimeValue GetTime() override;
  WindowHandle GetMainWindow() override;
  // Steps of the angle snap when it is on; the angle itself when off.
  float SnapAngle(float angle) override;
  // The pending object gets its node with that transform, as a finished mouse creation.
  void NonMouseCreate(const Matrix3& tm) override;
  void SetPickMode(PickModeCallback* mode) override;
  void ClearPickMode() override;
  PickModeCallback* GetCurPickMode() override { return pickMode_; }
  // The node the person aimed at when the filter accepts it; without one, of the nodes whose object lies
  // under the point, the one whose position shows nearest to it (the first in scene node list order of
  // equals). The viewport remembers it as its closest hit.
  SceneNode* PickNode(ViewExp* vpt, IPoint2 screen, PickNodeCallback* filter) override;
  // Offers the accepted nodes in scene node list order; the Operator chooses one or cancels.
  bool DoSelectByName(SelectByNameRequest& request) override;
  // The last select-by-name dialog as it was shown, and the node chosen (none: cancelled).
  struct SelectByNameShown {
    ByNameRequest shown;
    std::optional<std::string> chosen;
  };
  const std::optional<SelectByNameShown>& LastSelectByName() const { return lastByName_; }
  WindowHandle AddRollupPage(ModuleHandle module, int templateId, DialogProc proc, const char* title,
                             intptr_t param) override;
  void DeleteRollupPage(WindowHandle page) override;

  // Angle snap step in radians; 0 turns it off.
  void SetAngleSnap(float step) { angleSnap_ = step > 0 ? step : 0; }
  float AngleSnap() const { return angleSnap_; }

  // The create panel for a class: a pending object of it with its rollups, the keyboard rollup too.
  // False when no class descriptor makes such an object.
  bool OpenCreatePanel(SClass_ID superClass, Class_ID classId);
  GeomObject* PendingObject() const { return pending_; }
  // One mouse creation in the viewport: press at point 0, drag to point 1 and release there.
  // False when no creation is open; true also when the object aborted its creation.
  bool MouseCreate(const DragAnswer& drag);
  // The drag comes from the Operator; false when it cancels.
  bool MouseCreateFromOperator();
  // The node the last creation made, or null.
  SceneNode* LastCreated() const { return lastCreated_; }

  // The modify panel for the node's object (beneath any wrapping layer); the node becomes the selection.
  bool Modify(SceneNode* node);
  GeomObject* ModifiedObject() const { return modified_; }

  // The utility panel with that utility.
  bool OpenUtility(ClassDesc* desc);
  UtilityObj* OpenedUtility() const { return utility_; }

  // Every panel closed: rollups go, a pending object is dropped, a pick mode ends.
  void CloseAll();
  // The scene whose objects the panels hold is about to be emptied: every panel closes first, and the
  // viewport forgets its closest hit. Whatever resets or loads that host's scene comes through here.
  void SceneClearing(Host& host) override;

  // The person works in the viewport while a pick mode runs: the Operator names a node to click on, or
  // right-clicks. A click the mode refuses leaves it running and the Operator is asked again.
  void LetThePersonPick();
  // A click on the node (through the mode's hit test and pick) and a right click; false when no pick
  // mode runs or the click found nothing.
  bool ClickNode(SceneNode* node);
  // A click at a point of the viewport: the mode's own hit test finds the node; the node it took is
  // given in *taken.
  bool ClickAt(IPoint2 screen, SceneNode** taken = nullptr);
  bool RightClick();

  // The person operates an open rollup, then finishes any pick the action started.
  bool Operate(const DialogAction& action, std::string* whyRefused = nullptr);

 private:
  void CloseCreatePanel();
  void CloseModifyPanel();
  void CloseUtilityPanel();
  // The creation is over (made or aborted): the next pending object of the class takes the rollups.
  void NextPending(GeomObject* previous);
  void FinishCreation(const Matrix3& tm);
  void AbortCreation();
  // The panels are about to hold objects of this host's scene: they hear of its clearing. What they
  // held of another host's scene is let go first.
  void Watch(Host* host);

  GeomObject* pending_ = nullptr;
  ClassDesc* pendingClass_ = nullptr;
  SceneNode* lastCreated_ = nullptr;
  GeomObject* modified_ = nullptr;
  UtilityObj* utility_ = nullptr;
  PickModeCallback* pickMode_ = nullptr;
  SceneNode* aimedAt_ = nullptr;
  float angleSnap_ = 0;
  Host* watched_ = nullptr;
  std::optional<SelectByNameShown> lastByName_;
};

// The host's one command panel.
CommandPanel& Panels();

}  // namespace host
