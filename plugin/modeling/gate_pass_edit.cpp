/*
 * Creates Gate and Pass nodes from a numeric record and writes such records back into existing
 * nodes. Both commands fill workingGatePassEdit, usually from a selected node by way of
 * scratchGatePassEdit, let the modal dialog change it, and then apply it. NewGatePass goes through
 * CreateOrUpdateGatePass, which decides by name whether to make, update or replace a node;
 * AssignTaggedFields calls ApplyGatePassEdit for each listed node. Both records are globals, so
 * the values stored by one dialog run are still there when the next one starts.
 */
#include "plugin/modeling/gate_pass_edit.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/sdk/interface.h"
#include "host/sdk/window.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/leading_number.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/common/text_format.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/scene_node_list.h"
#include "plugin/trajectory/frame.h"

namespace skelvane {

GatePassEdit workingGatePassEdit;
GatePassEdit scratchGatePassEdit;

namespace {

using namespace gate_pass_parameters_controls;

// A value of the record with its tag and the two controls of dialog 111 that show them.
struct FieldControls {
  float GatePassEdit::*value;
  bool GatePassTags::*tag;
  int edit;
  int check;
};

// This table drives both the filling and the storing of the dialog. A field added here also needs
// its own take call and block write in ApplyGatePassEdit, its block write in MakeGatePassObject
// unless it belongs to the transform, and a line in EditFromSnapshot. The name and the multiply
// flag are handled outside the table.
constexpr FieldControls kFields[] = {
    {&GatePassEdit::x, &GatePassTags::x, kControlXEdit, kControlXTag},
    {&GatePassEdit::y, &GatePassTags::y, kControlYEdit, kControlYTag},
    {&GatePassEdit::z, &GatePassTags::z, kControlZEdit, kControlZTag},
    {&GatePassEdit::roll, &GatePassTags::roll, kControlRollEdit, kControlRollTag},
    {&GatePassEdit::pitch, &GatePassTags::pitch, kControlPitchEdit, kControlPitchTag},
    {&GatePassEdit::yaw, &GatePassTags::yaw, kControlYawEdit, kControlYawTag},
    {&GatePassEdit::speed, &GatePassTags::speed, kControlSpeedEdit, kControlSpeedTag},
    {&GatePassEdit::tensionBackward, &GatePassTags::tensionBackward, kControlTensionBackwardEdit,
     kControlTensionBackwardTag},
    {&GatePassEdit::tensionForward, &GatePassTags::tensionForward, kControlTensionForwardEdit,
     kControlTensionForwardTag},
    {&GatePassEdit::forcedPitch, &GatePassTags::forcedPitch, kControlForcedPitchEdit, kControlForcedPitchTag},
    {&GatePassEdit::displaySize, &GatePassTags::displaySize, kControlDisplaySizeEdit, kControlDisplaySizeTag},
};

constexpr int kValueTextSize = 256;  // a value's edit is read up to 255 characters
constexpr int kNameTextSize = 255;   // the name's edit up to 254

void RedrawAll(HostInterface* host) { host->RedrawViews(host->GetTime()); }

// The Pass read runs only after the Gate read has failed, so a successful Gate read is what the
// snapshot holds.
bool ReadEitherKind(SceneNode* node, GatePassSnapshot* snapshot) {
  return ReadGatePass(node, GatePassKind::Gate, snapshot) || ReadGatePass(node, GatePassKind::Pass, snapshot);
}

bool HoldsGateOrPass(SceneNode* node) { return HoldsObject(node, GATE_CLASS_ID) || HoldsObject(node, PASS_CLASS_ID); }

// A Gate with a Gate name or a Pass with a Pass name.
bool IsNamedGateOrPass(SceneNode* node) {
  return (HoldsObject(node, GATE_CLASS_ID) && ParseGateName(node->GetName())) ||
         (HoldsObject(node, PASS_CLASS_ID) && IsPassName(node->GetName()));
}

Matrix3 TransformOf(const GatePassEdit& edit) {
  return FrameFromAngles(Point3(edit.x, edit.y, edit.z), edit.roll, edit.pitch, edit.yaw);
}

// A new Gate (for a Gate name) or Pass object with the record's parameters; null after its message.
Object* MakeGatePassObject(HostInterface* host, const GatePassEdit& edit, bool isGate) {
  Object* object = host->CreateInstance(GEOMOBJECT_CLASS_ID, isGate ? GATE_CLASS_ID : PASS_CLASS_ID);
  IParamBlock* block = object != nullptr ? object->GetParamBlock() : nullptr;
  if (block == nullptr) {
    // No node owns the object yet, so it has to be deleted here when it has no parameter block to
    // fill.
    if (object != nullptr) object->DeleteThis();
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantCreateGatePassObject), edit.name);
    return nullptr;
  }
  // Only these five values live in the parameter block; position and angles go into the node's
  // transform in PlaceGatePassNode.
  block->SetValue(kGatePassSpeed, 0, edit.speed);
  block->SetValue(kGatePassForcedPitch, 0, edit.forcedPitch);
  block->SetValue(kGatePassTensionBackward, 0, edit.tensionBackward);
  block->SetValue(kGatePassTensionForward, 0, edit.tensionForward);
  block->SetValue(kGatePassDisplaySize, 0, edit.displaySize);
  return object;
}

// The object's node, named and placed from the record; null after its message.
SceneNode* PlaceGatePassNode(HostInterface* host, Object* object, const GatePassEdit& edit,
                             std::optional<WireColor> wireColour, bool redraw) {
  SceneNode* node = host->CreateObjectNode(object);
  if (node == nullptr) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantCreateGatePassNode), edit.name);
    return nullptr;
  }
  node->SetName(edit.name);
  node->SetNodeTM(host->GetTime(), TransformOf(edit));
  if (wireColour) node->SetWireColor(*wireColour);
  if (redraw) RedrawAll(host);
  return node;
}

}  // namespace

GatePassEdit EditFromSnapshot(const GatePassSnapshot& snapshot) {
  GatePassEdit edit;
  edit.x = snapshot.x;
  edit.y = snapshot.y;
  edit.z = snapshot.z;
  edit.roll = snapshot.roll;
  edit.pitch = snapshot.pitch;
  edit.yaw = snapshot.yaw;
  edit.speed = snapshot.speed;
  edit.tensionBackward = snapshot.tensionBackward;
  edit.tensionForward = snapshot.tensionForward;
  edit.forcedPitch = snapshot.forcedPitch;
  edit.displaySize = snapshot.displaySize;
  CopyText(edit.name, sizeof edit.name, snapshot.name);
  return edit;
}

bool ReadFirstSelectedGatePass(GatePassEdit* record) {
  HostInterface* host = GetCOREInterface();
  if (host == nullptr) return false;
  for (int i = 0; i < host->GetSelNodeCount(); ++i) {
    GatePassSnapshot snapshot;
    if (ReadEitherKind(host->GetSelNode(i), &snapshot)) {
      *record = EditFromSnapshot(snapshot);
      return true;
    }
  }
  return false;
}

bool CreateOrUpdateGatePass(const GatePassEdit& edit, OverwriteMode mode, std::optional<WireColor> wireColour,
                            bool redraw) {
  HostInterface* host = GetCOREInterface();
  // The name alone decides the kind, with the Gate form tested first. An illegal name is refused
  // before anything in the scene is touched.
  bool isGate = ParseGateName(edit.name);
  if (!isGate && !IsPassName(edit.name)) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantCreateGatePassIllegalName), edit.name);
    return false;
  }
  if (host == nullptr) return false;

  // Each node of the name that holds something else is deleted in turn, each after its own question,
  // until the name is free or names a Gate or Pass. The new object is made before the first deletion, so
  // that an object the host cannot make costs no node.
  Object* made = nullptr;
  // Until a node takes the object, it belongs to this function, so each exit that does not place
  // it must delete it. Clearing the pointer makes a second call harmless.
  auto dropMade = [&made] {
    if (made != nullptr) made->DeleteThis();
    made = nullptr;
  };
  // With two foreign nodes of the same name, the first round makes the object and deletes the
  // first node, the second round reuses that object and deletes the second node, and the third
  // round finds the name free and places the object. In Silent mode the same rounds run without
  // questions.
  for (;;) {
    SceneNode* existing = host->GetNodeByName(edit.name);
    if (existing == nullptr) {
      if (made == nullptr) made = MakeGatePassObject(host, edit, isGate);
      return made != nullptr && PlaceGatePassNode(host, made, edit, wireColour, redraw) != nullptr;
    }
    if (mode == OverwriteMode::Ask) {
      int answer = ShowMessage(HostMainWindow(), kMessageWarning, LoadText(kTextNameNotUnique), edit.name);
      // The answer concerns only the node found in this round. No and Cancel both give up the
      // unplaced object but differ in the result, and nodes deleted in earlier rounds stay
      // deleted.
      if (answer != IDYES) dropMade();
      if (answer == IDCANCEL) return false;
      if (answer == IDNO) return true;
    }
    if (HoldsGateOrPass(existing)) {
      dropMade();
      // The node keeps its class even when the name is of the other kind.
      if (wireColour) existing->SetWireColor(*wireColour);
      // With tagsOnly false the record's tags and speedMultiply play no part, and its speed is
      // taken as an absolute value.
      return ApplyGatePassEdit(existing, edit, false, redraw);
    }
    // The object is made at most once and kept across rounds. The failing return comes before
    // DeleteNode, so the node found in this round survives.
    if (made == nullptr && (made = MakeGatePassObject(host, edit, isGate)) == nullptr) return false;
    host->DeleteNode(existing);
  }
}

bool ApplyGatePassEdit(SceneNode* node, const GatePassEdit& edit, bool tagsOnly, bool redraw) {
  HostInterface* host = GetCOREInterface();
  if (host == nullptr || node == nullptr) return false;
  GatePassSnapshot asGate, asPass;
  bool isGate = ReadGatePass(node, GatePassKind::Gate, &asGate);
  bool isPass = ReadGatePass(node, GatePassKind::Pass, &asPass);
  // Exactly one of the two reads must succeed, since the result picks the class whose parameter
  // block is written below. Neither or both is refused before the node is changed.
  if (isGate == isPass) return false;
  // The node's own values are the starting point, because the transform is built from all six
  // placement values even when only one is tagged. Tagging just z keeps x, y and the angles as
  // they were read.
  GatePassEdit result = EditFromSnapshot(isGate ? asGate : asPass);

  bool shapeChanged = false;
  // The last argument marks values that call for a redraw. It is set for placement and display
  // size, while the tensions, forced pitch and speed leave shapeChanged alone.
  auto take = [&](float GatePassEdit::*value, bool GatePassTags::*tag, bool shape) {
    if (tagsOnly && !(edit.tags.*tag)) return;
    result.*value = edit.*value;
    if (shape) shapeChanged = true;
  };
  take(&GatePassEdit::x, &GatePassTags::x, true);
  take(&GatePassEdit::y, &GatePassTags::y, true);
  take(&GatePassEdit::z, &GatePassTags::z, true);
  take(&GatePassEdit::roll, &GatePassTags::roll, true);
  take(&GatePassEdit::pitch, &GatePassTags::pitch, true);
  take(&GatePassEdit::yaw, &GatePassTags::yaw, true);
  take(&GatePassEdit::displaySize, &GatePassTags::displaySize, true);
  take(&GatePassEdit::tensionBackward, &GatePassTags::tensionBackward, false);
  take(&GatePassEdit::tensionForward, &GatePassTags::tensionForward, false);
  take(&GatePassEdit::forcedPitch, &GatePassTags::forcedPitch, false);
  // Speed stands apart from take because a tagged speed can be a factor. For a node with speed 20
  // and a record speed of 1.5, the result is 30 with speedMultiply and 1.5 without it; untagged,
  // it stays 20.
  if (!tagsOnly) {
    result.speed = edit.speed;
  } else if (edit.tags.speed) {
    result.speed = edit.speedMultiply ? edit.speed * result.speed : edit.speed;
  }

  node->SetNodeTM(host->GetTime(), TransformOf(result));
  Object* object = FindObjectOfClass(node, isGate ? GATE_CLASS_ID : PASS_CLASS_ID);
  if (IParamBlock* block = object->GetParamBlock()) {
    block->SetValue(kGatePassDisplaySize, 0, result.displaySize);
    block->SetValue(kGatePassSpeed, 0, result.speed);
    block->SetValue(kGatePassForcedPitch, 0, result.forcedPitch);
    block->SetValue(kGatePassTensionBackward, 0, result.tensionBackward);
    block->SetValue(kGatePassTensionForward, 0, result.tensionForward);
  }
  // AssignTaggedFields passes redraw as false and redraws once after its loop, instead of once for
  // each node.
  if (shapeChanged && redraw) RedrawAll(host);
  return true;
}

namespace {

// Handed to the dialog by address. It lives on the stack of EditGatePassDialog, which is enough
// because the modal call returns only after the dialog has ended.
struct DialogRequest {
  GatePassDialogMode mode;
  const char* caption;
};

void InitGatePassDialog(WindowHandle dialog, const DialogRequest& request) {
  const GatePassEdit& record = workingGatePassEdit;
  CenterWindowOnScreen(dialog);
  for (const FieldControls& field : kFields) {
    CheckDlgButton(dialog, field.check, record.tags.*field.tag ? 1 : 0);
    SetItemFloat(dialog, field.edit, record.*field.value);
  }
  CheckDlgButton(dialog, kControlSpeedMultiply, record.speedMultiply ? 1 : 0);
  SetDlgItemText(dialog, kControlCaption, request.caption);
  // A new node has no earlier speed to multiply, so Create disables that box. Assign can write to
  // several nodes and never writes a name, so there the name controls are disabled instead.
  if (request.mode == GatePassDialogMode::Create) {
    SetDlgItemText(dialog, kControlName, record.name);
    EnableWindow(GetDlgItem(dialog, kControlSpeedMultiply), false);
  } else {
    EnableWindow(GetDlgItem(dialog, kControlNameLabel), false);
    EnableWindow(GetDlgItem(dialog, kControlName), false);
  }
}

void StoreGatePassDialog(WindowHandle dialog, const DialogRequest& request) {
  GatePassEdit& record = workingGatePassEdit;
  // The tags are read before the values, because the next loop uses the fresh tags to decide which
  // edits to parse.
  for (const FieldControls& field : kFields) record.tags.*field.tag = IsDlgButtonChecked(dialog, field.check) != 0;
  record.speedMultiply = IsDlgButtonChecked(dialog, kControlSpeedMultiply) != 0;
  bool create = request.mode == GatePassDialogMode::Create;
  for (const FieldControls& field : kFields) {
    // In Assign mode an untagged edit is ignored whatever was typed into it, and the record keeps
    // its earlier value. Create reads each edit, since a new node needs all the values.
    if (!create && !(record.tags.*field.tag)) continue;
    char text[kValueTextSize] = {};
    GetDlgItemText(dialog, field.edit, text, sizeof text);
    record.*field.value = static_cast<float>(ParseLeadingReal(text));
  }
  if (create) {
    char name[kNameTextSize] = {};
    GetDlgItemText(dialog, kControlName, name, sizeof name);
    CopyText(record.name, sizeof record.name, name);
  }
}

intptr_t GatePassDialogProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t lParam) {
  if (message == WM_INITDIALOG) {
    // Only WM_INITDIALOG carries the request in lParam. It is kept in the window's user data so
    // that the later OK command can find it.
    SetWindowUserData(dialog, lParam);
    InitGatePassDialog(dialog, *reinterpret_cast<const DialogRequest*>(lParam));
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  auto* request = reinterpret_cast<const DialogRequest*>(GetWindowUserData(dialog));
  int control = CommandControl(wParam);
  if (control == kControlOk && request != nullptr) {
    // The controls must be read while the dialog still exists, so the store comes before
    // EndDialog. The cancel path skips it, which leaves the working record unchanged.
    StoreGatePassDialog(dialog, *request);
    EndDialog(dialog, IDOK);
    return 1;
  }
  if (EndsAsCancelled(dialog, message, wParam, kControlCancel)) return 1;
  return 0;
}

}  // namespace

bool EditGatePassDialog(GatePassDialogMode mode, const char* caption) {
  DialogRequest request{mode, caption != nullptr ? caption : ""};
  intptr_t result = DialogBoxParam(moduleInstance, kDialogGatePassParameters, HostMainWindow(), GatePassDialogProc,
                                   reinterpret_cast<intptr_t>(&request));
  return result == IDOK;
}

bool NewGatePass() {
  char caption[kTextBufferSize];
  CopyText(caption, sizeof caption, LoadText(kTextNewGatePassCaption));
  // The whole record is copied, so tags and the multiply flag from an earlier dialog are cleared
  // too. With no Gate or Pass selected, the working record keeps its last values and tags, and the
  // dialog shows those again.
  if (ReadFirstSelectedGatePass(&scratchGatePassEdit)) workingGatePassEdit = scratchGatePassEdit;
  // Keeping the selected node's name would lead straight to the overwrite question for that very
  // node.
  workingGatePassEdit.name[0] = '\0';
  if (!EditGatePassDialog(GatePassDialogMode::Create, caption)) return false;
  return CreateOrUpdateGatePass(workingGatePassEdit, OverwriteMode::Ask, std::nullopt, true);
}

bool AssignTaggedFields() {
  HostInterface* host = GetCOREInterface();
  if (host == nullptr) return false;
  if (host->GetSelNodeCount() == 0) {
    ShowMessage(HostMainWindow(), kMessageError, "%s", LoadText(kTextNoGatePassSelected));
    return false;
  }
  // The nodes are gathered before the dialog opens, so the count in its caption and the nodes
  // written after OK come from the same list.
  std::vector<SceneNode*> listed;
  bool read = false;
  for (int i = 0; i < host->GetSelNodeCount(); ++i) {
    SceneNode* node = host->GetSelNode(i);
    // Stricter than ReadFirstSelectedGatePass: a node counts only when its name fits the class it
    // holds.
    if (node == nullptr || !IsNamedGateOrPass(node)) continue;
    listed.push_back(node);
    GatePassSnapshot snapshot;
    // The first readable node supplies the values the dialog starts with. Later nodes are still
    // listed, and one that cannot be read is listed as well.
    if (!read && ReadEitherKind(node, &snapshot)) {
      scratchGatePassEdit = EditFromSnapshot(snapshot);
      read = true;
    }
  }
  if (!read) {
    ShowMessage(HostMainWindow(), kMessageError, "%s", LoadText(kTextNoGatePassSelected));
    return false;
  }
  workingGatePassEdit = scratchGatePassEdit;
  workingGatePassEdit.name[0] = '\0';
  char caption[kTextBufferSize];
  FormatText(caption, sizeof caption, LoadText(kTextAssignTaggedFieldsCaption), static_cast<int>(listed.size()));
  if (!EditGatePassDialog(GatePassDialogMode::Assign, caption)) return false;
  // The results are not looked at: a node that ApplyGatePassEdit refuses is passed over and the
  // others still get their values. With speedMultiply set, the factor applies to each node's own
  // speed.
  for (SceneNode* node : listed) ApplyGatePassEdit(node, workingGatePassEdit, true, false);
  RedrawAll(host);
  return true;
}

}  // namespace skelvane
