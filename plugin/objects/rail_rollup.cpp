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
#include "plugin/resources/text_ids.h"
#include "plugin/scene/param_tables.h"

namespace skelvane {

namespace {

static_assert(std::size(kRailNameFields) == kRailLinkSlots, "one name field a slot");

const std::vector<ParamUIDesc>& RailControls() {
  static const std::vector<ParamUIDesc> controls = [] {
    auto t = RailParamTable();
    return std::vector<ParamUIDesc>{
        ParamUIDesc::CheckBox(kRailRefreshSelected, 1060),
        ParamUIDesc::CheckBox(kRailFromForward, 1001),
        ParamUIDesc::CheckBox(kRailFromCap, 1002),
        TableSpinner(t[kRailFromTension], 1004, 1005),
        ParamUIDesc::CheckBox(kRailToForward, 1008),
        ParamUIDesc::CheckBox(kRailToCap, 1009),
        TableSpinner(t[kRailToTension], 1011, 1012),
        TableSpinner(t[kRailRadius], 1014, 1015),
        TableSpinner(t[kRailSides], 1017, 1018),
        ParamUIDesc::RadioButtons(kRailSegmentationType, {1020, 1021, 1022}, {0, 1, 2}),
        TableSpinner(t[kRailSegmentationValue], 1023, 1024),
        TableSpinner(t[kRailDefaultTension], 1034, 1035),
        ParamUIDesc::CheckBox(kRailGravitationExcluded, 1031),
        ParamUIDesc::CheckBox(kRailForwardCamera, 1036),
        ParamUIDesc::CheckBox(kRailBackwardCamera, 1037),
        ParamUIDesc::CheckBox(kRailForcedRollOn, 1039),
        TableSpinner(t[kRailForcedRollStart], 1041, 1042),
        TableSpinner(t[kRailForcedRollEnd], 1044, 1045),
        TableSpinner(t[kRailForcedRollPeakAt], 1047, 1048),
        TableSpinner(t[kRailForcedRollPeakAngle], 1050, 1051),
    };
  }();
  return controls;
}

bool SlotResolves(const char* name, int slot) {
  HostInterface* core = GetCOREInterface();
  SceneNode* node = core && name[0] ? core->GetNodeByName(name) : nullptr;
  if (!node || !(HoldsObject(node, GATE_CLASS_ID) || HoldsObject(node, PASS_CLASS_ID))) return false;
  return slot < 2 ? ParseGateName(name) : IsPassName(name);
}

void ShowAttributes(RailObject& rail) {
  const bool valid = rail.state.valid;
  // The format is kept before the next text is loaded over it.
  char format[kTextBufferSize];
  std::snprintf(format, sizeof format, "%s", LoadText(kTextRailAttributes));
  ShowMessage(theRailClass.ip->GetMainWindow(), kMessageInformation, format, LoadText(valid ? kTextYes : kTextNo),
              valid ? static_cast<int>(rail.state.frames) : 0);
}

class RailRollupProc : public ParamMapUserDlgProc {
 public:
  explicit RailRollupProc(RailObject& rail) : rail_(rail) {}

  intptr_t DlgProc(TimeValue t, IParamMap*, WindowHandle page, unsigned message, uintptr_t wParam, intptr_t) override {
    if (message == WM_INITDIALOG) {
      ShowRailNames(&rail_);
      int refreshSelected = 0;
      rail_.pblock->GetValue(kRailRefreshSelected, t, refreshSelected);
      if (refreshSelected == 1 || !rail_.state.valid) RefreshRail(&rail_);
      return 1;
    }
    if (message != WM_COMMAND || !theRailClass.editing) return 0;
    const int id = CommandControl(wParam);
    if (id == kRailRefreshButton) {
      ShowRailNames(&rail_);
      RefreshRail(&rail_);
      return 1;
    }
    for (int slot = 0; slot < kRailLinkSlots; ++slot) {
      if (id != kRailPickButtons[slot]) continue;
      char prompt[64];
      if (slot == 0)
        std::snprintf(prompt, sizeof prompt, "Select Start Gate");
      else if (slot == 1)
        std::snprintf(prompt, sizeof prompt, "Select End Gate");
      else
        std::snprintf(prompt, sizeof prompt, "Select Pass #%d", slot - 1);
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
      ShowAboutBox(theRailClass.ip ? theRailClass.ip->GetMainWindow() : page);
      return 1;
    }
    return 0;
  }
  void DeleteThis() override { delete this; }

 private:
  RailObject& rail_;
};

}  // namespace

std::span<const ParamUIDesc> RailRollupControls() { return RailControls(); }

IParamMap* CreateRailRollup(RailObject& rail, IObjParam* ip) {
  return CreateCPParamMap(RailControls().data(), static_cast<int>(RailControls().size()), rail.pblock, ip,
                          moduleInstance, kRailDialog, "Rail Parameters", 0);
}

ParamMapUserDlgProc* NewRailRollupProc(RailObject& rail) { return new RailRollupProc(rail); }

void ShowRailNames(RailObject* rail) { ShowLinkNames(theRailClass, rail, kRailNameFields, SlotResolves); }

bool StartRailPick(RailObject* rail, int slot, const char* prompt) {
  LinkFilterKind kind = slot < 2 ? LinkFilterKind::Gate : LinkFilterKind::Pass;
  return StartLinkPick(theRailClass.ip, theRailClass.pickMode, *rail, slot, kind, prompt);
}

}  // namespace skelvane
