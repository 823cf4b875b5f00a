// The modal dialogs 109 to 116: all owned by the host's main window and centred on the screen.
#include "plugin/resources/control_ids.h"
#include "plugin/resources/dialog_builder.h"
#include "plugin/resources/resource_parts.h"

namespace skelvane {

using namespace resources;

// Puts one template per dialog number into the map. Assigning through the index replaces an entry
// that is already there and leaves the others alone, so a second call changes nothing. A template
// states the size of its box and its controls in order, but no positions, so moving a line in a
// list changes what the builder has to go by. A control that code must reach needs a number; a
// label without one has a fixed text.
void AddModalDialogs(std::map<int, DialogTemplate>& dialogs) {
  // The version line is filled in when the box opens.
  dialogs[kDialogAbout] = Dialog(kDialogAbout, "About Skelvane", 180, 80,
                                 {
                                     Label("Skelvane camera-route networks"),
                                     Label("", about_controls::kVersionText),
                                     DefaultButton(kAboutCloseButton, "Close"),
                                 });

  // Shows the camera values for confirmation only: the fields are read-only and the check boxes
  // disabled, so the two buttons are all that the user can operate. The values themselves have to
  // be put in by control number when the dialog opens, since the template holds none. The list
  // follows the reading order and not the numbers: the cone and horizon boxes, 1137 and 1138, come
  // after the far clip field, 1150. A control moved in the list therefore keeps its number.
  dialogs[kDialogCameraProperties] =
      Dialog(kDialogCameraProperties, "Set Camera Properties", 220, 200,
             {
                 Label("Width"),
                 ReadOnlyEdit(camera_properties_controls::kWidthField),
                 Label("Height"),
                 ReadOnlyEdit(camera_properties_controls::kHeightField),
                 Label("FoV"),
                 ReadOnlyEdit(camera_properties_controls::kFieldOfViewField),
                 Label("Aspect"),
                 ReadOnlyEdit(camera_properties_controls::kAspectField),
                 Label("Frame Rate"),
                 ReadOnlyEdit(camera_properties_controls::kFrameRateField),
                 Label("Above"),
                 ReadOnlyEdit(camera_properties_controls::kAboveField),
                 Label("Minimal speed"),
                 ReadOnlyEdit(camera_properties_controls::kMinimalSpeedField),
                 Label("Gravitation"),
                 ReadOnlyEdit(camera_properties_controls::kGravitationField),
                 Group("Environment Ranges"),
                 DisabledCheck(camera_properties_controls::kEnvRangesCheck, "Show"),
                 Label("Near Range"),
                 ReadOnlyEdit(camera_properties_controls::kEnvNearField),
                 Label("Far Range"),
                 ReadOnlyEdit(camera_properties_controls::kEnvFarField),
                 Group("Clipping Planes"),
                 DisabledCheck(camera_properties_controls::kClipManuallyCheck, "Clip Manually"),
                 Label("Near Clip"),
                 ReadOnlyEdit(camera_properties_controls::kClipNearField),
                 Label("Far Clip"),
                 ReadOnlyEdit(camera_properties_controls::kClipFarField),
                 DisabledCheck(camera_properties_controls::kShowConeCheck, "Show Cone"),
                 DisabledCheck(camera_properties_controls::kShowHorizonCheck, "Show Horizon"),
                 DefaultButton(camera_properties_controls::kPropertiesOk, "OK"),
                 Button(camera_properties_controls::kPropertiesCancel, "Cancel"),
             });

  // Each transform and parameter value is a check box followed by its edit field, and the check
  // box carries the caption, so these rows have no label. The name row is the exception, with a
  // plain label and no box to tick. The "by" box belongs to the speed field before it and has no
  // field of its own. The caption label starts out empty but has a number, through which its text
  // can be set; the group boxes and the name label are numbered as well, so code can reach them
  // too.
  dialogs[kDialogGatePassParameters] =
      Dialog(kDialogGatePassParameters, "Gate/Pass parameters", 220, 230,
             {
                 Label("", gate_pass_parameters_controls::kControlCaption),
                 Group("Transform", gate_pass_parameters_controls::kControlTransformGroup),
                 Check(gate_pass_parameters_controls::kControlXTag, "X"),
                 Edit(gate_pass_parameters_controls::kControlXEdit),
                 Check(gate_pass_parameters_controls::kControlYTag, "Y"),
                 Edit(gate_pass_parameters_controls::kControlYEdit),
                 Check(gate_pass_parameters_controls::kControlZTag, "Z"),
                 Edit(gate_pass_parameters_controls::kControlZEdit),
                 Check(gate_pass_parameters_controls::kControlRollTag, "Roll"),
                 Edit(gate_pass_parameters_controls::kControlRollEdit),
                 Check(gate_pass_parameters_controls::kControlPitchTag, "Pitch"),
                 Edit(gate_pass_parameters_controls::kControlPitchEdit),
                 Check(gate_pass_parameters_controls::kControlYawTag, "Yaw"),
                 Edit(gate_pass_parameters_controls::kControlYawEdit),
                 Group("Parameters", gate_pass_parameters_controls::kControlParametersGroup),
                 Check(gate_pass_parameters_controls::kControlSpeedTag, "Speed"),
                 Edit(gate_pass_parameters_controls::kControlSpeedEdit),
                 Check(gate_pass_parameters_controls::kControlSpeedMultiply, "by"),
                 Check(gate_pass_parameters_controls::kControlTensionBackwardTag, "Tension Backward"),
                 Edit(gate_pass_parameters_controls::kControlTensionBackwardEdit),
                 Check(gate_pass_parameters_controls::kControlTensionForwardTag, "Tension Forward"),
                 Edit(gate_pass_parameters_controls::kControlTensionForwardEdit),
                 Check(gate_pass_parameters_controls::kControlForcedPitchTag, "Forced pitch"),
                 Edit(gate_pass_parameters_controls::kControlForcedPitchEdit),
                 Check(gate_pass_parameters_controls::kControlDisplaySizeTag, "Display size"),
                 Edit(gate_pass_parameters_controls::kControlDisplaySizeEdit),
                 Label("Name", gate_pass_parameters_controls::kControlNameLabel),
                 Edit(gate_pass_parameters_controls::kControlName),
                 DefaultButton(gate_pass_parameters_controls::kControlOk, "OK"),
                 Button(gate_pass_parameters_controls::kControlCancel, "Cancel"),
             });

  // Only the base speed can be typed in; the name of the base Gate or Pass and the gravitation are
  // there for reading. The labels have plain numbers, 1067, 1069 and 1070, which lie among those
  // of the fields, 1068, 1071 and 1072. They appear in no enum, so whoever adds a control to this
  // dialog has to look here as well as in set_speed_controls for a free number.
  dialogs[kDialogSetSpeed] = Dialog(kDialogSetSpeed, "Set speed in selected Gates/Passes", 180, 90,
                                    {
                                        Label("Base Gate/Pass", 1067),
                                        ReadOnlyEdit(set_speed_controls::kBaseNameEdit),
                                        Label("Base Speed", 1069),
                                        Edit(set_speed_controls::kBaseSpeedEdit),
                                        Label("Gravitation", 1070),
                                        ReadOnlyEdit(set_speed_controls::kGravitationEdit),
                                        DefaultButton(set_speed_controls::kOkButton, "OK"),
                                        Button(set_speed_controls::kCancelButton, "Cancel"),
                                    });

  // A row begins with its Tag check box, which carries the caption, and the value follows. For the
  // gravitation and the two cameras the value is itself a check box, with an empty text because
  // the caption is already there; the two boxes are independent, so four combinations can occur.
  // The segmentation type and value have Tags without text, since the radio buttons and the
  // group's title explain them. The three radio buttons stand together with no other control
  // between them, and should stay so to read as one choice.
  dialogs[kDialogRailParameters] =
      Dialog(kDialogRailParameters, "Rail parameters", 180, 190,
             {
                 Label("", rail_parameters_controls::kCaptionLabel),
                 Check(rail_parameters_controls::kRadiusTag, "Radius:"),
                 Edit(rail_parameters_controls::kRadiusEdit),
                 Check(rail_parameters_controls::kSidesTag, "Sides:"),
                 Edit(rail_parameters_controls::kSidesEdit),
                 Group("Segmentation", 1044),
                 Check(rail_parameters_controls::kSegmentationTypeTag, ""),
                 Radio(rail_parameters_controls::kNumberRadio, "Number"),
                 Radio(rail_parameters_controls::kLengthRadio, "Length"),
                 Radio(rail_parameters_controls::kAngleRadio, "Angle"),
                 Check(rail_parameters_controls::kSegmentationValueTag, ""),
                 Edit(rail_parameters_controls::kSegmentationValueEdit),
                 Check(rail_parameters_controls::kGravitationExcludedTag, "No gravitation:"),
                 Check(rail_parameters_controls::kGravitationExcludedCheck, ""),
                 Check(rail_parameters_controls::kForwardCameraTag, "Forward Camera:"),
                 Check(rail_parameters_controls::kForwardCameraCheck, ""),
                 Check(rail_parameters_controls::kBackwardCameraTag, "Backward Camera:"),
                 Check(rail_parameters_controls::kBackwardCameraCheck, ""),
                 DefaultButton(rail_parameters_controls::kOkButton, "OK"),
                 Button(rail_parameters_controls::kCancelButton, "Cancel"),
             });

  // Read along a row, labels and fields spell out the formula: world = scale * text + bias, for
  // each axis by itself. With a scale of 2 and a bias of 10, a text coordinate of 5 is 20 in the
  // world. The way back is (20 - 10) / 2 = 5, which has no answer for a scale of 0. The scale
  // field must therefore stay before the "* text +" label and the bias after it, or the row states
  // another formula than the names of the fields.
  dialogs[kDialogTextTransform] = Dialog(kDialogTextTransform, "World <-> Text Coordinate Transform", 220, 90,
                                         {
                                             Label("X world =", 1034),
                                             Edit(text_transform_controls::kScaleXEdit),
                                             Label("*  X text  +", 1036),
                                             Edit(text_transform_controls::kBiasXEdit),
                                             Label("Y world =", 1038),
                                             Edit(text_transform_controls::kScaleYEdit),
                                             Label("*  Y text  +", 1040),
                                             Edit(text_transform_controls::kBiasYEdit),
                                             Label("Z world =", 1042),
                                             Edit(text_transform_controls::kScaleZEdit),
                                             Label("*  Z text  +", 1044),
                                             Edit(text_transform_controls::kBiasZEdit),
                                             DefaultButton(text_transform_controls::kControlSave, "Save"),
                                             Button(text_transform_controls::kControlCancel, "Cancel"),
                                         });

  // A summary to accept or decline: no field can be edited, so the values come from elsewhere and
  // have to be filled in when the dialog opens. The fields use the kPrepare names while the
  // buttons come from prepare_rendering_controls, so a change of numbers has to consider both sets
  // to keep them distinct within the dialog.
  dialogs[kDialogPrepareRendering] = Dialog(kDialogPrepareRendering, "Prepare Image Rendering Data", 220, 120,
                                            {
                                                Label("Project Folder"),
                                                ReadOnlyEdit(kPrepareProjectFolder),
                                                Label("Width"),
                                                ReadOnlyEdit(kPrepareWidth),
                                                Label("Height"),
                                                ReadOnlyEdit(kPrepareHeight),
                                                Label("Aspect Ratio"),
                                                ReadOnlyEdit(kPrepareAspectRatio),
                                                Label("Field of View"),
                                                ReadOnlyEdit(kPrepareFieldOfView),
                                                DefaultButton(prepare_rendering_controls::kPrepareOk, "OK"),
                                                Button(prepare_rendering_controls::kPrepareCancel, "Cancel"),
                                            });

  dialogs[kDialogImageRendering] =
      Dialog(kDialogImageRendering, "Image Rendering", 220, 140,
             {
                 Label("Project Folder"),
                 ReadOnlyEdit(kRenderingProjectFolder),
                 Label("Width"),
                 ReadOnlyEdit(kRenderingWidth),
                 Label("Height"),
                 ReadOnlyEdit(kRenderingHeight),
                 Label("Aspect Ratio"),
                 ReadOnlyEdit(kRenderingAspectRatio),
                 Check(image_rendering_controls::kSkipExistingBox, "Skip existing movies"),
                 Check(image_rendering_controls::kHideRailsBox, "Hide Rail???to??? objects"),
                 DisabledCheck(1129, "Hide ZShell* objects"),
                 DefaultButton(image_rendering_controls::kRenderButton, "Render"),
                 Button(image_rendering_controls::kCancelButton, "Cancel"),
             });
}

}  // namespace skelvane
