/*
 * Connects the Vista Point rollup to the object being edited, with two parameter controls and
 * buttons for the two gate links, refresh, attributes and About. BeginLinkedEdit obtains the map
 * from CreateVistaPointRollup when none is kept and gives it a new VistaPointRollupProc for the
 * object. Commands that touch the object need theVistaPointClass.editing to be set. A changed link
 * is followed by rewriting the name fields and then refreshing, which marks the object invalid so
 * that the next draw recomputes it.
 */
#include "plugin/objects/vista_point_rollup.h"

#include <cstdio>
#include <iterator>

#include "host/sdk/interface.h"
#include "plugin/common/about_box.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/objects/linked_object.h"
#include "plugin/objects/vista_point_object.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/param_tables.h"

namespace skelvane {

namespace {

static_assert(std::size(kVistaNameFields) == kVistaLinkSlots, "one name field a slot");

const ParamUIDesc kVistaControls[] = {
    ParamUIDesc::CheckBox(kVistaRefreshSelected, vista_point_rollup_controls::kRefreshSelectedCheck),
    TableSpinner(VistaPointParamTable()[kVistaFrames], vista_point_rollup_controls::kFramesEdit,
                 vista_point_rollup_controls::kFramesSpinner),
};

// Both slots take the same kind, a Gate whose name parses as a vista gate, so the slot number goes
// unused; it is there to fit the callback ShowLinkNames takes.
bool SlotResolves(const char* name, int) {
  HostInterface* core = GetCOREInterface();
  SceneNode* node = core && name[0] ? core->GetNodeByName(name) : nullptr;
  return node && HoldsObject(node, GATE_CLASS_ID) && ParseVistaGateName(name);
}

// Needs theVistaPointClass.ip set, which DlgProc checks before calling.
void ShowAttributes(VistaPointObject& vista) {
  const VistaPointState& s = vista.state;
  const int32_t none[4] = {-1, -1, -1, -1};
  // Exits held by an invalid Vista Point may be out of date, so four times -1 is shown in their
  // place, with 0 for the frames.
  const int32_t* exits = s.valid ? s.exits : none;
  char format[kTextBufferSize];
  // Copied because LoadText is called again for the yes or no text, which would be loaded over the
  // format.
  std::snprintf(format, sizeof format, "%s", LoadText(kTextVistaPointAttributes));
  ShowMessage(theVistaPointClass.ip->GetMainWindow(), kMessageInformation, format,
              LoadText(s.valid ? kTextYes : kTextNo), s.valid ? static_cast<int>(s.frames) : 0,
              static_cast<int>(exits[0]), static_cast<int>(exits[1]), static_cast<int>(exits[2]),
              static_cast<int>(exits[3]));
}

// Serves one Vista Point through a reference, so it must not be called once that object is gone;
// each object edited gets its own.
class VistaPointRollupProc : public ParamMapUserDlgProc {
 public:
  explicit VistaPointRollupProc(VistaPointObject& vista) : vista_(vista) {}

  intptr_t DlgProc(TimeValue t, IParamMap*, WindowHandle page, unsigned message, uintptr_t wParam, intptr_t) override {
    if (message == WM_INITDIALOG) {
      ShowVistaPointNames(&vista_);
      int refreshSelected = 0;
      vista_.pblock->GetValue(kVistaRefreshSelected, t, refreshSelected);
      if (refreshSelected == 1 || !vista_.state.valid) RefreshVistaPoint(&vista_);
      return 1;
    }
    if (message != WM_COMMAND) return 0;
    const int id = CommandControl(wParam);
    // Read once for all the buttons. About is the one that works without it; the others fall
    // through to the final return 0.
    const bool editing = theVistaPointClass.editing != nullptr;
    if (id == kVistaRefreshButton && editing) {
      ShowVistaPointNames(&vista_);
      RefreshVistaPoint(&vista_);
      return 1;
    }
    if (id == kVistaAttributesButton && editing && theVistaPointClass.ip) {
      ShowAttributes(vista_);
      return 1;
    }
    if (id == kVistaAboutButton) {
      ShowAboutBox(theVistaPointClass.ip ? theVistaPointClass.ip->GetMainWindow() : page);
      return 1;
    }
    for (int slot = 0; slot < kVistaLinkSlots; ++slot) {
      if (id != kVistaPickButtons[slot] || !editing) continue;
      // False covers both a viewport pick that has only begun and a slot left as it was, so there
      // is nothing to redraw yet.
      if (StartVistaPointPick(&vista_, slot, slot == 0 ? "Select Start Gate" : "Select End Gate")) {
        ShowVistaPointNames(&vista_);
        RefreshVistaPoint(&vista_);
      }
      return 1;
    }
    return 0;
  }
  // Matches the new in NewVistaPointRollupProc; the object is gone after this call.
  void DeleteThis() override { delete this; }

 private:
  VistaPointObject& vista_;
};

}  // namespace

std::span<const ParamUIDesc> VistaPointRollupControls() { return kVistaControls; }

// Only the first object's block is bound here. While the class keeps the map, BeginLinkedEdit
// gives it the next object's block and does not call this again.
IParamMap* CreateVistaPointRollup(VistaPointObject& vista, IObjParam* ip) {
  return CreateCPParamMap(kVistaControls, static_cast<int>(std::size(kVistaControls)), vista.pblock, ip, moduleInstance,
                          kVistaPointDialog, "Vista Point Parameters", 0);
}

ParamMapUserDlgProc* NewVistaPointRollupProc(VistaPointObject& vista) { return new VistaPointRollupProc(vista); }

void ShowVistaPointNames(VistaPointObject* vista) {
  ShowLinkNames(theVistaPointClass, vista, kVistaNameFields, SlotResolves);
}

bool StartVistaPointPick(VistaPointObject* vista, int slot, const char* prompt) {
  // The pick mode is the Vista Point class's own, so a pick here does not take over the state of a
  // Rail's pick.
  return StartLinkPick(theVistaPointClass.ip, theVistaPointClass.pickMode, *vista, slot, LinkFilterKind::VistaGate,
                       prompt);
}

}  // namespace skelvane
