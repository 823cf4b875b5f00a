/*
 * Creates a Rail from the selected nodes and edits the parameters of several selected Rails at
 * once. CreateRail leaves the object and node work to CreateLinkedNode and supplies FillRailLinks
 * as the step that writes the links. EditSelectedRails loads the first selected Rail's values into
 * theRailBatchEdit, lets the modal dialog change that record and its tags, and then writes only
 * the tagged values into each selected Rail, so the others keep their own settings.
 */
#include "plugin/modeling/rail_tools.h"

#include <cstdio>
#include <vector>

#include "host/sdk/interface.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/leading_number.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/modeling/link_creation.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

RailBatchEdit theRailBatchEdit;

namespace {

constexpr int kMaxRailNodes = kRailLinkSlots;
constexpr int kFirstPassSlot = 2;

using namespace rail_parameters_controls;

// The edits of dialog 113 are read up to 255 characters.
constexpr int kEditTextSize = 256;

// The selection order gives the roles: the ends go to the gate slots and the nodes between them to
// the pass slots. Node k lands in slot k + 1, so of five nodes, numbers 1, 2 and 3 take slots 2, 3
// and 4. Capping the selection at kRailLinkSlots keeps the highest index inside the slots. The
// loop test adds 1 to k rather than subtracting from the unsigned size, which would wrap for an
// empty selection.
void FillRailLinks(LinkOwner& rail) {
  const std::vector<SceneNode*> nodes = CollectSelection(-1, kMaxRailNodes);
  FillGateSlots(nodes, LinkFilterKind::Gate, rail);
  // A middle node that is no Pass leaves its slot empty; the next one still takes the next slot.
  for (size_t k = 1; k + 1 < nodes.size(); ++k) {
    if (LinkNodeAccepted(LinkFilterKind::Pass, nodes[k]))
      SetLinkSlot(rail.LinkSlot(kFirstPassSlot + static_cast<int>(k) - 1), nodes[k]->GetName());
  }
}

// Gives null for a node that holds no Rail. ReadBatchValues and WriteTagged both accept that, so a
// mixed selection needs no separate test when writing.
IParamBlock* RailBlockOf(SceneNode* node) {
  Object* rail = FindObjectOfClass(node, RAIL_CLASS_ID);
  return rail ? rail->GetParamBlock() : nullptr;
}

void ReadBatchValues(IParamBlock* block, RailBatchEdit& edit) {
  if (!block) return;
  block->GetValue(kRailRadius, 0, edit.radius);
  block->GetValue(kRailSides, 0, edit.sides);
  block->GetValue(kRailSegmentationType, 0, edit.segmentationType);
  block->GetValue(kRailSegmentationValue, 0, edit.segmentationValue);
  block->GetValue(kRailGravitationExcluded, 0, edit.gravitationExcluded);
  block->GetValue(kRailForwardCamera, 0, edit.forwardCamera);
  block->GetValue(kRailBackwardCamera, 0, edit.backwardCamera);
}

bool AnyTag(const RailBatchEdit& edit) {
  return edit.radiusTag || edit.sidesTag || edit.segmentationTypeTag || edit.segmentationValueTag ||
         edit.gravitationExcludedTag || edit.forwardCameraTag || edit.backwardCameraTag;
}

void WriteTagged(IParamBlock* block, const RailBatchEdit& edit) {
  if (!block) return;
  if (edit.radiusTag) block->SetValue(kRailRadius, 0, edit.radius);
  if (edit.sidesTag) block->SetValue(kRailSides, 0, static_cast<int>(edit.sides));
  if (edit.segmentationTypeTag) block->SetValue(kRailSegmentationType, 0, static_cast<int>(edit.segmentationType));
  if (edit.segmentationValueTag) block->SetValue(kRailSegmentationValue, 0, edit.segmentationValue);
  if (edit.gravitationExcludedTag)
    block->SetValue(kRailGravitationExcluded, 0, static_cast<int>(edit.gravitationExcluded));
  if (edit.forwardCameraTag) block->SetValue(kRailForwardCamera, 0, static_cast<int>(edit.forwardCamera));
  if (edit.backwardCameraTag) block->SetValue(kRailBackwardCamera, 0, static_cast<int>(edit.backwardCamera));
}

// Travels to the dialog procedure by address. Both pointers refer to data that outlives the modal
// call: the global record and the caller's caption buffer.
struct RailParametersDialog {
  RailBatchEdit* edit;
  const char* caption;
};

bool Checked(WindowHandle dialog, int id) { return IsDlgButtonChecked(dialog, id) != 0; }

// Returns the caller's own buffer, which the next call with that buffer overwrites, so each text
// must be parsed before the next edit is read.
const char* EditText(WindowHandle dialog, int id, char (&text)[kEditTextSize]) {
  GetDlgItemText(dialog, id, text, kEditTextSize);
  return text;
}

// The tags start cleared on each run, so nothing is written unless the person ticks a field this
// time.
void ShowBatchEdit(WindowHandle dialog, const RailParametersDialog& shown) {
  const RailBatchEdit& edit = *shown.edit;
  for (int tag : {kRadiusTag, kSidesTag, kSegmentationTypeTag, kSegmentationValueTag, kGravitationExcludedTag,
                  kForwardCameraTag, kBackwardCameraTag})
    CheckDlgButton(dialog, tag, 0);
  SetItemFloat(dialog, kRadiusEdit, edit.radius);
  SetItemInt(dialog, kSidesEdit, edit.sides);
  SetItemFloat(dialog, kSegmentationValueEdit, edit.segmentationValue);
  // The radio button is found by adding the type to the first id, so the three ids must be
  // consecutive and in the order of the types. A type outside 0 to 2 selects no button here, as
  // the sum would name a control outside the group.
  if (edit.segmentationType >= 0 && edit.segmentationType <= 2)
    CheckRadioButton(dialog, kNumberRadio, kAngleRadio, kNumberRadio + edit.segmentationType);
  CheckDlgButton(dialog, kGravitationExcludedCheck, edit.gravitationExcluded != 0);
  CheckDlgButton(dialog, kForwardCameraCheck, edit.forwardCamera != 0);
  CheckDlgButton(dialog, kBackwardCameraCheck, edit.backwardCamera != 0);
  SetDlgItemText(dialog, kCaptionLabel, shown.caption);
}

// Values are stored whether tagged or not; WriteTagged does the filtering later.
void StoreBatchEdit(WindowHandle dialog, RailBatchEdit& edit) {
  edit.radiusTag = Checked(dialog, kRadiusTag);
  edit.sidesTag = Checked(dialog, kSidesTag);
  edit.segmentationTypeTag = Checked(dialog, kSegmentationTypeTag);
  edit.segmentationValueTag = Checked(dialog, kSegmentationValueTag);
  edit.gravitationExcludedTag = Checked(dialog, kGravitationExcludedTag);
  edit.forwardCameraTag = Checked(dialog, kForwardCameraTag);
  edit.backwardCameraTag = Checked(dialog, kBackwardCameraTag);
  edit.gravitationExcluded = Checked(dialog, kGravitationExcludedCheck);
  edit.forwardCamera = Checked(dialog, kForwardCameraCheck);
  edit.backwardCamera = Checked(dialog, kBackwardCameraCheck);
  // Angle is also the result when no button is checked. That reaches the Rails only if the type's
  // tag is set.
  edit.segmentationType = Checked(dialog, kNumberRadio)   ? static_cast<int32_t>(SegmentationType::Number)
                          : Checked(dialog, kLengthRadio) ? static_cast<int32_t>(SegmentationType::Length)
                                                          : static_cast<int32_t>(SegmentationType::Angle);
  char text[kEditTextSize];
  edit.radius = static_cast<float>(ParseLeadingReal(EditText(dialog, kRadiusEdit, text)));
  edit.sides = ParseLeadingInt(EditText(dialog, kSidesEdit, text));
  edit.segmentationValue = static_cast<float>(ParseLeadingReal(EditText(dialog, kSegmentationValueEdit, text)));
}

intptr_t RailParametersProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_INITDIALOG) {
    // The later OK command does not carry this pointer, so it is kept in the window's user data
    // and read back there.
    SetWindowUserData(dialog, lParam);
    CenterWindowOnScreen(dialog);
    ShowBatchEdit(dialog, *reinterpret_cast<const RailParametersDialog*>(lParam));
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  const int id = CommandControl(wParam);
  if (id == kOkButton) {
    auto* shown = reinterpret_cast<RailParametersDialog*>(GetWindowUserData(dialog));
    StoreBatchEdit(dialog, *shown->edit);
    EndDialog(dialog, IDOK);
    return 1;
  }
  if (EndsAsCancelled(dialog, message, wParam, kCancelButton)) return 1;
  return 0;
}

}  // namespace

bool CreateRail() { return CreateLinkedNode("Rail", RAIL_CLASS_ID, FillRailLinks); }

bool EditSelectedRails() {
  HostInterface* core = GetCOREInterface();
  if (!core) {
    // Without the host interface there is no main window to ask for, so the message has no owner.
    ShowMessage(nullptr, kMessageError, "%s", LoadText(kTextNoRailsSelected));
    return false;
  }

  int railCount = 0;
  SceneNode* firstRail = nullptr;
  {
    // The inner scope ends the busy cursor before a message or the dialog appears.
    BusyCursor busy;
    for (int i = 0; i < core->GetSelNodeCount(); ++i) {
      SceneNode* node = core->GetSelNode(i);
      if (!HoldsObject(node, RAIL_CLASS_ID)) continue;
      if (!firstRail) firstRail = node;
      ++railCount;
    }
  }
  if (!firstRail) {
    ShowMessage(core->GetMainWindow(), kMessageError, "%s", LoadText(kTextNoRailsSelected));
    return false;
  }

  char caption[kTextBufferSize];
  // A single Rail is announced by its name, several by their count. snprintf cuts a long name to
  // fit the caption buffer.
  if (railCount == 1)
    std::snprintf(caption, sizeof caption, LoadText(kTextOneRailCaption), firstRail->GetName());
  else
    std::snprintf(caption, sizeof caption, LoadText(kTextSelectedRailsCaption), railCount);

  // The record is global, so it is reset first. A Rail without a parameter block then shows the
  // defaults rather than values from an earlier run.
  theRailBatchEdit = RailBatchEdit();
  ReadBatchValues(RailBlockOf(firstRail), theRailBatchEdit);

  RailParametersDialog shown{&theRailBatchEdit, caption};
  const intptr_t result = DialogBoxParam(moduleInstance, kDialogRailParameters, core->GetMainWindow(),
                                         RailParametersProc, reinterpret_cast<intptr_t>(&shown));
  // OK without a single tag counts as no change: it returns false and skips the redraw.
  if (result != IDOK || !AnyTag(theRailBatchEdit)) return false;

  BusyCursor busy;
  // The selection is walked again, and nodes that hold no Rail are passed over through their null
  // block. One redraw after the loop covers all the changes.
  for (int i = 0; i < core->GetSelNodeCount(); ++i) WriteTagged(RailBlockOf(core->GetSelNode(i)), theRailBatchEdit);
  core->RedrawViews(core->GetTime());
  return true;
}

}  // namespace skelvane
