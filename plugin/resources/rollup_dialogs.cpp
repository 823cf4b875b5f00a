// The parameter rollups of the four object classes (dialogs 102 to 105). Their titles are given when the
// rollup is made, so the templates carry none.
#include "plugin/resources/control_ids.h"
#include "plugin/resources/dialog_builder.h"
#include "plugin/resources/resource_parts.h"

namespace skelvane {

using namespace resources;

// Describes the controls of four parameter rollups and stores the templates in the caller's map
// under their dialog ids. It builds data alone: no parameter is read and no click is handled here.
// Two patterns recur: a number is an edit followed by its spinner, and a linked node is a
// read-only name followed by a pick button. The four assignments do not depend on one another, so
// their order is free, and a repeated call replaces the same four entries. Control ids come from
// one namespace per dialog, so a new control belongs in the namespace of its own dialog.
void AddRollupDialogs(std::map<int, DialogTemplate>& dialogs) {
  // One template serves Gates and Passes, since GatePassParamIndex describes the block of either
  // kind. Its five edit and spinner pairs stand in the order of that enum: speed is 0, forced
  // pitch 1, backward tension 2, forward tension 3 and display size 4. Nothing in the template
  // records these indices, so a new parameter needs its enum entry as well as its pair here. The
  // "Tension:" label is a heading for the two pairs after it and has no field itself.
  // ReadGatePass() later takes the same five values from the block, without rounding them.
  dialogs[kDialogGatePassRollup] = Dialog(kDialogGatePassRollup, "", 108, 124,
                                          {
                                              Label("Speed"),
                                              Edit(gate_pass_rollup_controls::kSpeedEdit),
                                              Spinner(gate_pass_rollup_controls::kSpeedSpinner),
                                              Label("Forced pitch"),
                                              Edit(gate_pass_rollup_controls::kForcedPitchEdit),
                                              Spinner(gate_pass_rollup_controls::kForcedPitchSpinner),
                                              Label("Tension:"),
                                              Label("Backward"),
                                              Edit(gate_pass_rollup_controls::kTensionBackwardEdit),
                                              Spinner(gate_pass_rollup_controls::kTensionBackwardSpinner),
                                              Label("Forward"),
                                              Edit(gate_pass_rollup_controls::kTensionForwardEdit),
                                              Spinner(gate_pass_rollup_controls::kTensionForwardSpinner),
                                              Label("Display size"),
                                              Edit(gate_pass_rollup_controls::kDisplaySizeEdit),
                                              Spinner(gate_pass_rollup_controls::kDisplaySizeSpinner),
                                              Picture(gate_pass_rollup_controls::kAboutButton, kBitmapAbout),
                                          });

  // These fields have no counterpart in GatePassParamIndex, so none of them can be loaded from or
  // stored to a block by index as the fields of the rollup above can. The position of an existing
  // Gate or Pass comes from its node instead: ReadGatePass() takes x, y and z from the translation
  // of the node's matrix and rounds them to the position step. The Create button passes a third
  // argument, its text, which the other picture buttons here leave to the default. It shares
  // kBitmapCreate with buttons of the modeling page, so the id tells them apart.
  dialogs[kDialogGatePassKeyboard] =
      Dialog(kDialogGatePassKeyboard, "", 108, 97,
             {
                 Label("X"),
                 Edit(gate_pass_keyboard_controls::kXEdit),
                 Spinner(gate_pass_keyboard_controls::kXSpinner),
                 Label("Y"),
                 Edit(gate_pass_keyboard_controls::kYEdit),
                 Spinner(gate_pass_keyboard_controls::kYSpinner),
                 Label("Z"),
                 Edit(gate_pass_keyboard_controls::kZEdit),
                 Spinner(gate_pass_keyboard_controls::kZSpinner),
                 Label("Length"),
                 Edit(gate_pass_keyboard_controls::kLengthEdit),
                 Spinner(gate_pass_keyboard_controls::kLengthSpinner),
                 Picture(gate_pass_keyboard_controls::kCreateButton, kBitmapCreate, "Create"),
             });

  // Eight read-only names stand for the slots of RailLinks: start gate 0, end gate 1, then Pass 1
  // to Pass 6 in slots 2 to 7. ResolveRail() needs both gates but skips a Pass that does not
  // resolve. It also puts the lower gate number first: with gates 7 and 3 picked as start and end,
  // slot 0 ends up with gate 3, so names shown earlier can be out of date. The other fields follow
  // RailParamIndex, 0 to 19. The three segmentation radios, in the order of SegmentationType,
  // share one value edit. Three labels read "Tension"; their edits differ by id.
  dialogs[kDialogRailRollup] = Dialog(kDialogRailRollup, "", 108, 466,
                                      {
                                          Check(rail_rollup_controls::kRefreshSelectedCheck, "Refresh selected"),
                                          Group("Start Gate"),
                                          ReadOnlyEdit(rail_rollup_controls::kStartGateName),
                                          Picture(rail_rollup_controls::kStartGatePick, kBitmapPick),
                                          Check(rail_rollup_controls::kFromForwardCheck, "Forward"),
                                          Check(rail_rollup_controls::kFromCapCheck, "Cap"),
                                          Label("Tension"),
                                          Edit(rail_rollup_controls::kFromTensionEdit),
                                          Spinner(rail_rollup_controls::kFromTensionSpinner),
                                          Group("End Gate"),
                                          ReadOnlyEdit(rail_rollup_controls::kEndGateName),
                                          Picture(rail_rollup_controls::kEndGatePick, kBitmapPick),
                                          Check(rail_rollup_controls::kToForwardCheck, "Forward"),
                                          Check(rail_rollup_controls::kToCapCheck, "Cap"),
                                          Label("Tension"),
                                          Edit(rail_rollup_controls::kToTensionEdit),
                                          Spinner(rail_rollup_controls::kToTensionSpinner),
                                          Group("Passes"),
                                          ReadOnlyEdit(rail_rollup_controls::kPass1Name),
                                          Picture(rail_rollup_controls::kPass1Pick, kBitmapPick),
                                          ReadOnlyEdit(rail_rollup_controls::kPass2Name),
                                          Picture(rail_rollup_controls::kPass2Pick, kBitmapPick),
                                          ReadOnlyEdit(rail_rollup_controls::kPass3Name),
                                          Picture(rail_rollup_controls::kPass3Pick, kBitmapPick),
                                          ReadOnlyEdit(rail_rollup_controls::kPass4Name),
                                          Picture(rail_rollup_controls::kPass4Pick, kBitmapPick),
                                          ReadOnlyEdit(rail_rollup_controls::kPass5Name),
                                          Picture(rail_rollup_controls::kPass5Pick, kBitmapPick),
                                          ReadOnlyEdit(rail_rollup_controls::kPass6Name),
                                          Picture(rail_rollup_controls::kPass6Pick, kBitmapPick),
                                          Label("Radius"),
                                          Edit(rail_rollup_controls::kRadiusEdit),
                                          Spinner(rail_rollup_controls::kRadiusSpinner),
                                          Label("Sides"),
                                          Edit(rail_rollup_controls::kSidesEdit),
                                          Spinner(rail_rollup_controls::kSidesSpinner),
                                          Group("Segmentation"),
                                          Radio(rail_rollup_controls::kNumberRadio, "Number"),
                                          Radio(rail_rollup_controls::kLengthRadio, "Length"),
                                          Radio(rail_rollup_controls::kAngleRadio, "Angle"),
                                          Edit(rail_rollup_controls::kSegmentationValueEdit),
                                          Spinner(rail_rollup_controls::kSegmentationValueSpinner),
                                          Label("Tension"),
                                          Edit(rail_rollup_controls::kDefaultTensionEdit),
                                          Spinner(rail_rollup_controls::kDefaultTensionSpinner),
                                          Check(rail_rollup_controls::kGravitationExcludedCheck, "No gravitation"),
                                          Check(rail_rollup_controls::kForwardCameraCheck, "Forward camera"),
                                          Check(rail_rollup_controls::kBackwardCameraCheck, "Backward camera"),
                                          Group("Forced roll"),
                                          Check(rail_rollup_controls::kForcedRollCheck, "On"),
                                          Label("Start"),
                                          Edit(rail_rollup_controls::kForcedRollStartEdit),
                                          Spinner(rail_rollup_controls::kForcedRollStartSpinner),
                                          Label("End"),
                                          Edit(rail_rollup_controls::kForcedRollEndEdit),
                                          Spinner(rail_rollup_controls::kForcedRollEndSpinner),
                                          Label("Peak in"),
                                          Edit(rail_rollup_controls::kForcedRollPeakAtEdit),
                                          Spinner(rail_rollup_controls::kForcedRollPeakAtSpinner),
                                          Label("Peak ="),
                                          Edit(rail_rollup_controls::kForcedRollPeakAngleEdit),
                                          Spinner(rail_rollup_controls::kForcedRollPeakAngleSpinner),
                                          Picture(rail_rollup_controls::kRefreshButton, kBitmapRefresh),
                                          Picture(rail_rollup_controls::kAttributesButton, kBitmapAttributes),
                                          Picture(rail_rollup_controls::kAboutButton, kBitmapAbout),
                                      });

  // The two read-only names match the two slots of VistaPointLinks, and the remaining fields its
  // two parameters, refresh selected (0) and frames (1). There are no Pass fields because the link
  // block has no slots for them. ResolveVistaPoint() needs both gates: an empty slot, the same
  // node in both or two equal numbers makes the Vista Point invalid. It tests names with
  // ParseVistaGateName, not the ParseGateName used for Rails, so the two rollups need not accept
  // the same Gates. With numbers 12 and 4 in the slots, resolving swaps them, and the start name
  // becomes that of gate 4.
  dialogs[kDialogVistaPointRollup] =
      Dialog(kDialogVistaPointRollup, "", 108, 117,
             {
                 Check(vista_point_rollup_controls::kRefreshSelectedCheck, "Refresh selected"),
                 Group("Start Gate"),
                 ReadOnlyEdit(vista_point_rollup_controls::kStartGateName),
                 Picture(vista_point_rollup_controls::kStartGatePick, kBitmapPick),
                 Group("End Gate"),
                 ReadOnlyEdit(vista_point_rollup_controls::kEndGateName),
                 Picture(vista_point_rollup_controls::kEndGatePick, kBitmapPick),
                 Label("Frames"),
                 Edit(vista_point_rollup_controls::kFramesEdit),
                 Spinner(vista_point_rollup_controls::kFramesSpinner),
                 Picture(vista_point_rollup_controls::kRefreshButton, kBitmapRefresh),
                 Picture(vista_point_rollup_controls::kAttributesButton, kBitmapAttributes),
                 Picture(vista_point_rollup_controls::kAboutButton, kBitmapAbout),
             });
}

}  // namespace skelvane
