/*
 * Gives the selected Gates and Passes the speeds that follow from one base among them.
 * SetSpeedByGravitation checks the selection and starts the viewport pick; the pick hands its node
 * to AssignSpeedsFromBase, which reads the base, shows the dialog and, after OK, writes one speed
 * per node through GravitationSpeed. The two steps are joined by the global pick object, whose
 * active flag must be set for a pick to count, and baseSpeed keeps the base's speed after the run.
 */
#include "plugin/modeling/speed_by_gravitation.h"

#include <cmath>

#include "host/sdk/interface.h"
#include "host/sdk/viewport.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/objects/link_pick.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/network_model.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/settings_dialog.h"

namespace skelvane {

float baseSpeed = 1.0f;
BaseGatePassPick theBaseGatePassPick;

namespace {

// Speeds are in km/h, heights in metres: 3.6 turns km/h into m/s, and this is 1 / (2 * 3.6^2).
constexpr double kKineticEnergyPerSquaredSpeed = 0.03858025;
constexpr double kMetresPerSecondToSpeed = 3.6;
constexpr double kUnreachable = 1e-8;

using namespace set_speed_controls;

struct SetSpeedDialog {
  const char* baseName;
  float baseSpeed;
  float gravitation;
};

bool IsGateOrPass(SceneNode* node) {
  return LinkNodeAccepted(LinkFilterKind::Gate, node) || LinkNodeAccepted(LinkFilterKind::Pass, node);
}

// A null core counts as an empty selection, so a caller that goes on after a count above 0 may use
// core without a further test.
int CountSelectedGatesPasses(HostInterface* core) {
  if (!core) return 0;
  BusyCursor busy;
  int count = 0;
  for (int i = 0; i < core->GetSelNodeCount(); ++i) count += IsGateOrPass(core->GetSelNode(i)) ? 1 : 0;
  return count;
}

void ShowNoGatePassSelected(HostInterface* core) {
  ShowMessage(core ? core->GetMainWindow() : nullptr, kMessageError, "%s", LoadText(kTextNoGatePassSelected));
}

// The snapshot of a Gate, or else of a Pass, with the kind it was read as.
bool ReadAnyGatePass(SceneNode* node, GatePassSnapshot* snapshot, GatePassKind* kind) {
  // Gate is tried first, and kind is written only when a read succeeds; on false the caller's kind
  // is unchanged.
  for (GatePassKind tried : {GatePassKind::Gate, GatePassKind::Pass}) {
    if (ReadGatePass(node, tried, snapshot)) {
      *kind = tried;
      return true;
    }
  }
  return false;
}

// The SetSpeedDialog behind lParam is read only in WM_INITDIALOG, where its values are copied into
// the controls. OK with entries that ValidateSettings rejects closes the dialog as a cancel, so no
// speed is written.
intptr_t SetSpeedProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_INITDIALOG) {
    const auto* shown = reinterpret_cast<const SetSpeedDialog*>(lParam);
    CenterWindowOnScreen(dialog);
    SetDlgItemText(dialog, kBaseNameEdit, shown->baseName);
    SetItemFloat(dialog, kBaseSpeedEdit, shown->baseSpeed);
    SetItemFloat(dialog, kGravitationEdit, shown->gravitation);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = CommandControl(wParam);
  if (id == kOkButton) {
    // The Base Speed edit is shown only: the base's own speed is the one used.
    EndDialog(dialog, ValidateSettings(dialog) ? IDOK : IDCANCEL);
    return 1;
  }
  if (EndsAsCancelled(dialog, message, wParam, kCancelButton)) return 1;
  return 0;
}

}  // namespace

float GravitationSpeed(float base, float baseZ, float z, float g) {
  const double energy =
      static_cast<double>(base) * base * kKineticEnergyPerSquaredSpeed + static_cast<double>(baseZ) * g;
  // Energy is per unit of mass. With base 36, baseZ 10, z 5 and g 10, the energy is 50 + 100, the
  // remainder at z is 100, squared is 200 and the speed is about 14.14 * 3.6 = 50.9.
  const double squared = (energy - static_cast<double>(z) * g) * 2;
  // The threshold keeps a negative value out of the square root: 6 m above that base, the
  // remainder would be -10 and the speed is 0.
  return squared > kUnreachable ? static_cast<float>(std::sqrt(squared) * kMetresPerSecondToSpeed) : 0.0f;
}

bool BaseGatePassPick::Filter(SceneNode* node) { return node && node->Selected() && IsGateOrPass(node); }

// PickNode gets this object as its filter, so Filter decides which nodes count as a hit.
bool BaseGatePassPick::HitTest(IObjParam* ip, ViewExp* vpt, IPoint2 screen, int) {
  return ip && ip->PickNode(vpt, screen, this) != nullptr;
}

bool BaseGatePassPick::Pick(IObjParam*, ViewExp* vpt) {
  // A right click or ExitMode clears active, and a pick arriving after that assigns nothing.
  if (active) {
    if (SceneNode* base = vpt ? vpt->GetClosestHit() : nullptr) AssignSpeedsFromBase(base);
  }
  return true;
}

bool BaseGatePassPick::RightClick(IObjParam*, ViewExp*) {
  active = false;
  return true;
}

bool SetSpeedByGravitation(IObjParam* ip) {
  HostInterface* core = GetCOREInterface();
  if (CountSelectedGatesPasses(core) == 0) {
    ShowNoGatePassSelected(core);
    return false;
  }
  if (!ip) return false;
  // Pressed again while waiting for the pick: the mode starts afresh.
  if (theBaseGatePassPick.active) {
    theBaseGatePassPick.active = false;
    if (ip->GetCurPickMode() == &theBaseGatePassPick) ip->ClearPickMode();
  }
  // Set after the clearing above, because ExitMode resets the flag.
  theBaseGatePassPick.active = true;
  ip->SetPickMode(&theBaseGatePassPick);
  return true;
}

bool AssignSpeedsFromBase(SceneNode* base) {
  HostInterface* core = GetCOREInterface();
  // Counted again because the selection can change between the start of the pick and the pick
  // itself.
  if (CountSelectedGatesPasses(core) == 0) {
    ShowNoGatePassSelected(core);
    return false;
  }
  if (!base) return false;
  GatePassSnapshot snapshot;
  GatePassKind kind = GatePassKind::Gate;
  if (!ReadAnyGatePass(base, &snapshot, &kind)) {
    ShowMessage(core->GetMainWindow(), kMessageError, LoadText(kTextIllegalUseOfGatePassName), base->GetName());
    return false;
  }
  // Stored before the dialog opens, so it stays the last base's speed even when the dialog is
  // cancelled.
  baseSpeed = snapshot.speed;
  const float baseZ = snapshot.z;
  const float g = theSettings.gravitation;

  SetSpeedDialog shown{snapshot.name, baseSpeed, g};
  if (DialogBoxParam(moduleInstance, kDialogSetSpeed, core->GetMainWindow(), SetSpeedProc,
                     reinterpret_cast<intptr_t>(&shown)) != IDOK)
    return false;

  BusyCursor busy;
  int set = 0;
  for (int i = 0; i < core->GetSelNodeCount(); ++i) {
    SceneNode* node = core->GetSelNode(i);
    GatePassSnapshot read;
    // Other selected nodes are skipped. A successful read also sets kind, which picks the class
    // looked up next.
    if (!ReadAnyGatePass(node, &read, &kind)) continue;
    Object* object = FindObjectOfClass(node, kind == GatePassKind::Gate ? GATE_CLASS_ID : PASS_CLASS_ID);
    IParamBlock* block = object ? object->GetParamBlock() : nullptr;
    if (!block) continue;
    // The base is selected too and gets its own speed back, apart from rounding. Height and speed
    // of the base were taken before the loop, so the order of the nodes doesn't matter.
    block->SetValue(kGatePassSpeed, 0, GravitationSpeed(baseSpeed, baseZ, read.z, g));
    // A node that cannot be reached is written with speed 0 and still counts as set.
    ++set;
  }
  return set > 0;
}

}  // namespace skelvane
