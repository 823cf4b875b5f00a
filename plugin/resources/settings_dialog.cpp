// The settings dialog (122).
#include "plugin/resources/control_ids.h"
#include "plugin/resources/dialog_builder.h"
#include "plugin/resources/resource_parts.h"

namespace skelvane {

using namespace resources;

// Builds the settings template and stores it in the caller's map under kDialogSettings, replacing
// an entry already there. The controls form one flat list in which a label or group heading stands
// before the fields it describes, so moving an edit without its label changes what the user reads.
// The function does not touch the settings themselves; it gives the controls the ids by which
// other code can find them. Numbers are plain edits here, without the spinners of the rollups. The
// rounding steps that ReadGatePass() takes from theSettings have no field in this dialog.
void AddSettingsDialog(std::map<int, DialogTemplate>& dialogs) {
  // Some texts occur twice: "Near" and "Far" label the clip range first and the environment range
  // after it, so the ids, not the labels, tell the four edits apart. The segmentation edit comes
  // before its three radios, the reverse of the Rail rollup, and its number has to be read
  // together with the chosen radio. The "..." button, id 1249, is written out as a braced record
  // instead of through a helper. Its values go by position, so they must follow the member order
  // of the control record if that changes. The project folder is read-only and has a browse button
  // beside it.
  dialogs[kDialogSettings] = Dialog(kDialogSettings, "Skelvane Settings", 300, 260,
                                    {
                                        Label("Project Folder"),
                                        ReadOnlyEdit(settings_controls::kProjectFolderEdit),
                                        Picture(settings_controls::kBrowseButton, kBitmapFolder),
                                        Group("Gate / Pass"),
                                        Label("Size"),
                                        Edit(settings_controls::kGatePassSizeEdit),
                                        Label("Speed"),
                                        Edit(settings_controls::kGatePassSpeedEdit),
                                        Group("Rail / VP"),
                                        Label("Radius"),
                                        Edit(settings_controls::kRailRadiusEdit),
                                        Label("Sides"),
                                        Edit(settings_controls::kRailSidesEdit),
                                        Group("Segmentation"),
                                        Edit(settings_controls::kSegmentationValueEdit),
                                        Radio(settings_controls::kNumberRadio, "Number"),
                                        Radio(settings_controls::kLengthRadio, "Length"),
                                        Radio(settings_controls::kAngleRadio, "Angle"),
                                        Label("VP Frames"),
                                        Edit(settings_controls::kVistaFramesEdit),
                                        {1249, ControlKind::Button, "...", false, true, false, 0},
                                        Group("Trajectory / Animation"),
                                        Label("Above Rail Axis"),
                                        Edit(settings_controls::kAboveRailAxisEdit),
                                        Label("Frames per Second"),
                                        Edit(settings_controls::kFramesPerSecondEdit),
                                        Label("Minimal Speed"),
                                        Edit(settings_controls::kMinimalSpeedEdit),
                                        Group("Camera / Bitmap"),
                                        Label("Width"),
                                        Edit(settings_controls::kWidthEdit),
                                        Label("Height"),
                                        Edit(settings_controls::kHeightEdit),
                                        Label("Aspect Ratio"),
                                        Edit(settings_controls::kAspectRatioEdit),
                                        Label("Field of View"),
                                        Edit(settings_controls::kFieldOfViewEdit),
                                        Check(settings_controls::kShowConeCheck, "Show Cone"),
                                        Check(settings_controls::kShowHorizonCheck, "Show Horizon"),
                                        Check(settings_controls::kClipManuallyCheck, "Clip Manually"),
                                        Label("Near"),
                                        Edit(settings_controls::kClipNearEdit),
                                        Label("Far"),
                                        Edit(settings_controls::kClipFarEdit),
                                        Check(settings_controls::kEnvRangesCheck, "Env. Ranges"),
                                        Label("Near"),
                                        Edit(settings_controls::kEnvNearEdit),
                                        Label("Far"),
                                        Edit(settings_controls::kEnvFarEdit),
                                        DefaultButton(settings_controls::kOkButton, "OK"),
                                        Button(settings_controls::kCancelButton, "Cancel"),
                                    });
}

}  // namespace skelvane
