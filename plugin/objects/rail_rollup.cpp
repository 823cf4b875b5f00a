/*
 * Connects the Rail rollup to the Rail being edited: its controls work on the parameter block, and
 * its buttons act on the links and the mesh. BeginLinkedEdit calls CreateRailRollup when no rollup
 * is kept, then installs a new RailRollupProc bound to the object. That procedure fills the name
 * fields, starts picks and asks for refreshes, while theRailClass supplies the host interface, the
 * pick mode and the object being edited. A slot's number decides its kind throughout: 0 and 1 are
 * the gates, 2 to 7 the passes.
 */
#include "plugin/objects/rail_rollup.h"

#include <cstdio>
#include <iterator>
#include <vector>

#include "host/sdk/interface.h"
#include "plugin/common/about_box.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/objects/linked_object.h"
#include "plugin/objects/rail_object.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/param_tables.h"

namespace skelvane {

namespace {

static_assert(std::size(kRailNameFields) == kRailLinkSlots, "one name field a slot");

// Built at the first call and kept in a static, so the parameter table is not read before then and
// the pointer and span handed out stay good.
const std::vector<ParamUIDesc>& RailControls() {
  static const std::vector<ParamUIDesc> controls = [] {
    auto t = RailParamTable();
    return std::vector<ParamUIDesc>{
        ParamUIDesc::CheckBox(kRailRefreshSelected, rail_rollup_controls::kRefreshSelectedCheck),
        ParamUIDesc::CheckBox(kRailFromForward, rail_rollup_controls::kFromForwardCheck),
        ParamUIDesc::CheckBox(kRailFromCap, rail_rollup_controls::kFromCapCheck),
        TableSpinner(t[kRailFromTension], rail_rollup_controls::kFromTensionEdit,
                     rail_rollup_controls::kFromTensionSpinner),
        ParamUIDesc::CheckBox(kRailToForward, rail_rollup_controls::kToForwardCheck),
        ParamUIDesc::CheckBox(kRailToCap, rail_rollup_controls::kToCapCheck),
        TableSpinner(t[kRailToTension], rail_rollup_controls::kToTensionEdit, rail_rollup_controls::kToTensionSpinner),
        TableSpinner(t[kRailRadius], rail_rollup_controls::kRadiusEdit, rail_rollup_controls::kRadiusSpinner),
        TableSpinner(t[kRailSides], rail_rollup_controls::kSidesEdit, rail_rollup_controls::kSidesSpinner),
        ParamUIDesc::RadioButtons(
            kRailSegmentationType,
            {rail_rollup_controls::kNumberRadio, rail_rollup_controls::kLengthRadio, rail_rollup_controls::kAngleRadio},
            {0, 1, 2}),
        TableSpinner(t[kRailSegmentationValue], rail_rollup_controls::kSegmentationValueEdit,
                     rail_rollup_controls::kSegmentationValueSpinner),
        TableSpinner(t[kRailDefaultTension], rail_rollup_controls::kDefaultTensionEdit,
                     rail_rollup_controls::kDefaultTensionSpinner),
        ParamUIDesc::CheckBox(kRailGravitationExcluded, rail_rollup_controls::kGravitationExcludedCheck),
        ParamUIDesc::CheckBox(kRailForwardCamera, rail_rollup_controls::kForwardCameraCheck),
        ParamUIDesc::CheckBox(kRailBackwardCamera, rail_rollup_controls::kBackwardCameraCheck),
        ParamUIDesc::CheckBox(kRailForcedRollOn, rail_rollup_controls::kForcedRollCheck),
        TableSpinner(t[kRailForcedRollStart], rail_rollup_controls::kForcedRollStartEdit,
                     rail_rollup_controls::kForcedRollStartSpinner),
        TableSpinner(t[kRailForcedRollEnd], rail_rollup_controls::kForcedRollEndEdit,
                     rail_rollup_controls::kForcedRollEndSpinner),
        TableSpinner(t[kRailForcedRollPeakAt], rail_rollup_controls::kForcedRollPeakAtEdit,
                     rail_rollup_controls::kForcedRollPeakAtSpinner),
        TableSpinner(t[kRailForcedRollPeakAngle], rail_rollup_controls::kForcedRollPeakAngleEdit,
                     rail_rollup_controls::kForcedRollPeakAngleSpinner),
    };
  }();
  return controls;
}

// The node may hold a Gate or a Pass; the form of its name then decides whether it suits the slot.
// An empty slot is never looked up and does not resolve.
bool SlotResolves(const char* name, int slot) {
  HostInterface* core = GetCOREInterface();
  SceneNode* node = core && name[0] ? core->GetNodeByName(name) : nullptr;
  if (!node || !(HoldsObject(node, GATE_CLASS_ID) || HoldsObject(node, PASS_CLASS_ID))) return false;
  return slot < 2 ? ParseGateName(name) : IsPassName(name);
}

// The caller must have checked theRailClass.ip, which is used here without a test. An invalid Rail
// reports 0 frames, whatever count its state still holds from a file or an earlier update.
void ShowAttributes(RailObject& rail) {
  const bool valid = rail.state.valid;
  // The format is kept before the next text is loaded over it.
  char format[kTextBufferSize];
  std::snprintf(format, sizeof format, "%s", LoadText(kTextRailAttributes));
  ShowMessage(theRailClass.ip->GetMainWindow(), kMessageInformation, format, LoadText(valid ? kTextYes : kTextNo),
              valid ? static_cast<int>(rail.state.frames) : 0);
}

// Bound to one Rail for life through a reference, which is why a kept rollup gets a new procedure
// for each object instead of having this one redirected. It must not be called after its Rail is
// gone. DlgProc returns 1 for what it handled and 0 for the rest.
class RailRollupProc : public ParamMapUserDlgProc {
 public:
  explicit RailRollupProc(RailObject& rail) : rail_(rail) {}

  intptr_t DlgProc(TimeValue t, IParamMap*, WindowHandle page, unsigned message, uintptr_t wParam, intptr_t) override {
    if (message == WM_INITDIALOG) {
      ShowRailNames(&rail_);
      int refreshSelected = 0;
      rail_.pblock->GetValue(kRailRefreshSelected, t, refreshSelected);
      // An invalid Rail is refreshed on opening even with the parameter off, so the rollup does
      // not open over an outdated mesh.
      if (refreshSelected == 1 || !rail_.state.valid) RefreshRail(&rail_);
      return 1;
    }
    // With no Rail being edited, every command is left unhandled, About included.
    if (message != WM_COMMAND || !theRailClass.editing) return 0;
    const int id = CommandControl(wParam);
    if (id == kRailRefreshButton) {
      ShowRailNames(&rail_);
      RefreshRail(&rail_);
      return 1;
    }
    for (int slot = 0; slot < kRailLinkSlots; ++slot) {
      if (id != kRailPickButtons[slot]) continue;
      // The two gates come first, so a pass is numbered slot - 1: slot 2 asks for Pass #1 and slot
      // 7 for Pass #6.
      char prompt[64];
      if (slot == 0)
        std::snprintf(prompt, sizeof prompt, "Select Start Gate");
      else if (slot == 1)
        std::snprintf(prompt, sizeof prompt, "Select End Gate");
      else
        std::snprintf(prompt, sizeof prompt, "Select Pass #%d", slot - 1);
      // True means the slot has already changed, so names and mesh follow at once. A pick still
      // running in the viewport gives false, and RailObject::LinkPicked does the same two steps
      // for it. The click counts as handled either way.
      if (StartRailPick(&rail_, slot, prompt)) {
        ShowRailNames(&rail_);
        RefreshRail(&rail_);
      }
      return 1;
    }
    if (id == kRailAttributesButton) {
      if (theRailClass.ip) ShowAttributes(rail_);
      return 1;
    }
    if (id == kRailAboutButton) {
      // The rollup's own page stands in as parent window when the class has no interface.
      ShowAboutBox(theRailClass.ip ? theRailClass.ip->GetMainWindow() : page);
      return 1;
    }
    return 0;
  }
  // NewRailRollupProc makes the object with new, so it is released through this call and must not
  // be used afterwards.
  void DeleteThis() override { delete this; }

 private:
  RailObject& rail_;
};

}  // namespace

std::span<const ParamUIDesc> RailRollupControls() { return RailControls(); }

IParamMap* CreateRailRollup(RailObject& rail, IObjParam* ip) {
  // The map starts on this Rail's block and is given no dialog procedure here; BeginLinkedEdit
  // sets one, and moves a kept map to another Rail's block with SetParamBlock.
  return CreateCPParamMap(RailControls().data(), static_cast<int>(RailControls().size()), rail.pblock, ip,
                          moduleInstance, kRailDialog, "Rail Parameters", 0);
}

ParamMapUserDlgProc* NewRailRollupProc(RailObject& rail) { return new RailRollupProc(rail); }

void ShowRailNames(RailObject* rail) { ShowLinkNames(theRailClass, rail, kRailNameFields, SlotResolves); }

bool StartRailPick(RailObject* rail, int slot, const char* prompt) {
  // The split must match SlotResolves, or a name could be picked that the rollup then shows as
  // unresolved.
  LinkFilterKind kind = slot < 2 ? LinkFilterKind::Gate : LinkFilterKind::Pass;
  return StartLinkPick(theRailClass.ip, theRailClass.pickMode, *rail, slot, kind, prompt);
}

}  // namespace skelvane
