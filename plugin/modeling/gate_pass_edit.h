// Gates and Passes made and edited numerically: the edit record with its tags, the dialog "Gate/Pass
// parameters" (111), and the operations that create a node from a record or write a record into a node.
// The scene text reader builds its Gates and Passes through the same operations.
#pragma once

#include <optional>

#include "host/sdk/node.h"
#include "host/sdk/values.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

// One tag per value: which fields AssignTaggedFields writes.
struct GatePassTags {
  bool x = false, y = false, z = false;
  bool roll = false, pitch = false, yaw = false;
  bool speed = false;
  bool tensionBackward = false, tensionForward = false, forcedPitch = false, displaySize = false;
};

// The values of a Gate or Pass snapshot, with their tags and the speed multiply flag.
struct GatePassEdit {
  float x = 0, y = 0, z = 0;           // world units
  float roll = 0, pitch = 0, yaw = 0;  // degrees
  float speed = 0;
  // With speed tagged in AssignTaggedFields: speed is a factor of each node's own speed.
  bool speedMultiply = false;
  float tensionBackward = 0, tensionForward = 0;
  float forcedPitch = 0;  // degrees
  float displaySize = 0;  // world units
  char name[256] = {};
  GatePassTags tags;
};

// The record the dialog shows and edits, and into which the scene text reader reads Gates and Passes.
extern GatePassEdit workingGatePassEdit;
// The record a node is read into; its tags and speedMultiply are never set.
extern GatePassEdit scratchGatePassEdit;

// What CreateOrUpdateGatePass does when a node of the name exists.
enum class OverwriteMode { Ask, Silent };

enum class GatePassDialogMode { Create, Assign };

// Values and name of a snapshot; tags and speedMultiply cleared.
GatePassEdit EditFromSnapshot(const GatePassSnapshot& snapshot);

// The first selected node (in selection order) that holds a Gate or a Pass fills the record; names are
// not tested. False when there is none.
bool ReadFirstSelectedGatePass(GatePassEdit* record);

// Makes the Gate or Pass node that the record describes, or updates the Gate or Pass node of that name
// (all fields). A node of the name that holds anything else is replaced: the new node is made first,
// so a failed creation leaves it in place. True on success and when the person declines to overwrite.
bool CreateOrUpdateGatePass(const GatePassEdit& edit, OverwriteMode mode, std::optional<WireColor> wireColour,
                            bool redraw);

// Writes all fields, or only the tagged ones, into a node that holds a Gate or a Pass. The node's
// transform is always set again from the resulting (rounded and clamped) angles. False for any other node.
bool ApplyGatePassEdit(SceneNode* node, const GatePassEdit& edit, bool tagsOnly, bool redraw);

// Dialog 111 over the working record; caption is the one-line text of label 1004. True for OK, which
// stores the tags and the values (in assign mode only the tagged ones) into the working record.
bool EditGatePassDialog(GatePassDialogMode mode, const char* caption);

// The two commands of the modeling panel (buttons 1000 and 1002). True when the scene was changed or
// the person declined an overwrite.
bool NewGatePass();
bool AssignTaggedFields();

}  // namespace skelvane
