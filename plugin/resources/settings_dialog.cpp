// The settings dialog (122).
#include "plugin/resources/dialog_builder.h"
#include "plugin/resources/resource_parts.h"

namespace skelvane {

using namespace resources;

// Numbers are typed into plain edit fields here, without the spinners that the rollups place
// beside theirs. The project folder is read-only text, so it cannot be typed in; the folder
// picture 1164 stands next to it.
void AddSettingsDialog(std::map<int, DialogTemplate>& dialogs) {
  // Labels have no ids, so the repeated captions are told apart by position alone: the first Near
  // and Far (1214, 1216) follow "Clip Manually", the second (1219, 1221) follow "Env. Ranges". Ids
  // do not follow the display order either, as the aspect ratio 1207 comes before the field of
  // view 1205. Radio buttons 1186 to 1188 keep the order of SegmentationType and share the value
  // field 1182. Button 1249 is written out as a raw record, so it depends on the member order of
  // the control type. OK and Cancel use 1160 and 1161, not the Win32 ids 1 and 2.
  dialogs[kDialogSettings] = Dialog(kDialogSettings, "Skelvane Settings", 300, 260,
                                    {
                                        Label("Project Folder"),
                                        ReadOnlyEdit(1163),
                                        Picture(1164, kBitmapFolder),
                                        Group("Gate / Pass"),
                                        Label("Size"),
                                        Edit(1171),
                                        Label("Speed"),
                                        Edit(1172),
                                        Group("Rail / VP"),
                                        Label("Radius"),
                                        Edit(1177),
                                        Label("Sides"),
                                        Edit(1180),
                                        Group("Segmentation"),
                                        Edit(1182),
                                        Radio(1186, "Number"),
                                        Radio(1187, "Length"),
                                        Radio(1188, "Angle"),
                                        Label("VP Frames"),
                                        Edit(1184),
                                        {1249, ControlKind::Button, "...", false, true, false, 0},
                                        Group("Trajectory / Animation"),
                                        Label("Above Rail Axis"),
                                        Edit(1196),
                                        Label("Frames per Second"),
                                        Edit(1197),
                                        Label("Minimal Speed"),
                                        Edit(1199),
                                        Group("Camera / Bitmap"),
                                        Label("Width"),
                                        Edit(1201),
                                        Label("Height"),
                                        Edit(1203),
                                        Label("Aspect Ratio"),
                                        Edit(1207),
                                        Label("Field of View"),
                                        Edit(1205),
                                        Check(1208, "Show Cone"),
                                        Check(1209, "Show Horizon"),
                                        Check(1211, "Clip Manually"),
                                        Label("Near"),
                                        Edit(1214),
                                        Label("Far"),
                                        Edit(1216),
                                        Check(1212, "Env. Ranges"),
                                        Label("Near"),
                                        Edit(1219),
                                        Label("Far"),
                                        Edit(1221),
                                        DefaultButton(1160, "OK"),
                                        Button(1161, "Cancel"),
                                    });
}

}  // namespace skelvane
