// The modal dialogs 109 to 116: all owned by the host's main window and centred on the screen.
#include "plugin/resources/dialog_builder.h"
#include "plugin/resources/resource_parts.h"

namespace skelvane {

using namespace resources;

// Adds one template for each dialog to the caller's map. Each number is given twice, as the map
// key and inside the template, and the two must agree. Assigning through the index replaces an
// entry that already has that number, so a second call leaves the same set. Control numbers need
// to be unique only within one dialog: 1042 to 1045 occur in both the rail and the text transform
// dialogs, for different controls.
void AddModalDialogs(std::map<int, DialogTemplate>& dialogs) {
  // The version line is filled in when the box opens.
  dialogs[kDialogAbout] = Dialog(kDialogAbout, "About Skelvane", 180, 80,
                                 {
                                     Label("Skelvane camera-route networks"),
                                     Label("", 1235),
                                     DefaultButton(kAboutCloseButton, "Close"),
                                 });

  // A display of settings: the edits are all read-only and the check boxes all disabled, so the
  // two buttons are the only controls a user can operate. The captions and group titles carry no
  // number, which means code can address the values but not their labels. The numbers have gaps,
  // such as 1078 to 1081, so a loop over a range would meet numbers that no control here has.
  dialogs[kDialogCameraProperties] = Dialog(kDialogCameraProperties, "Set Camera Properties", 220, 200,
                                            {
                                                Label("Width"),
                                                ReadOnlyEdit(1077),
                                                Label("Height"),
                                                ReadOnlyEdit(1078),
                                                Label("FoV"),
                                                ReadOnlyEdit(1081),
                                                Label("Aspect"),
                                                ReadOnlyEdit(1082),
                                                Label("Frame Rate"),
                                                ReadOnlyEdit(1084),
                                                Label("Above"),
                                                ReadOnlyEdit(1086),
                                                Label("Minimal speed"),
                                                ReadOnlyEdit(1087),
                                                Label("Gravitation"),
                                                ReadOnlyEdit(1090),
                                                Group("Environment Ranges"),
                                                DisabledCheck(1140, "Show"),
                                                Label("Near Range"),
                                                ReadOnlyEdit(1143),
                                                Label("Far Range"),
                                                ReadOnlyEdit(1145),
                                                Group("Clipping Planes"),
                                                DisabledCheck(1146, "Clip Manually"),
                                                Label("Near Clip"),
                                                ReadOnlyEdit(1148),
                                                Label("Far Clip"),
                                                ReadOnlyEdit(1150),
                                                DisabledCheck(1137, "Show Cone"),
                                                DisabledCheck(1138, "Show Horizon"),
                                                DefaultButton(1073, "OK"),
                                                Button(1074, "Cancel"),
                                            });

  // Nearly every value is a check box followed by its edit, but the distance between their numbers
  // varies. In the transform group the edit is three above its box, as with X at 1006 and 1009 or
  // Roll at 1012 and 1015; in the parameter group it is one above, as with Speed at 1019 and 1020.
  // The "by" box at 1031 has no edit, and the name edit at 1030 has a label in place of a box.
  // Code that pairs them by arithmetic needs both distances.
  dialogs[kDialogGatePassParameters] = Dialog(kDialogGatePassParameters, "Gate/Pass parameters", 220, 230,
                                              {
                                                  Label("", 1004),
                                                  Group("Transform", 1005),
                                                  Check(1006, "X"),
                                                  Edit(1009),
                                                  Check(1007, "Y"),
                                                  Edit(1010),
                                                  Check(1008, "Z"),
                                                  Edit(1011),
                                                  Check(1012, "Roll"),
                                                  Edit(1015),
                                                  Check(1013, "Pitch"),
                                                  Edit(1016),
                                                  Check(1014, "Yaw"),
                                                  Edit(1017),
                                                  Group("Parameters", 1018),
                                                  Check(1019, "Speed"),
                                                  Edit(1020),
                                                  Check(1031, "by"),
                                                  Check(1023, "Tension Backward"),
                                                  Edit(1024),
                                                  Check(1025, "Tension Forward"),
                                                  Edit(1026),
                                                  Check(1021, "Forced pitch"),
                                                  Edit(1022),
                                                  Check(1027, "Display size"),
                                                  Edit(1028),
                                                  Label("Name", 1029),
                                                  Edit(1030),
                                                  DefaultButton(1002, "OK"),
                                                  Button(1003, "Cancel"),
                                              });

  // Only the base speed can be typed in; the base Gate or Pass and the gravitation are shown
  // read-only. The labels have numbers here, so code can reach them as well. A label and its field
  // do not keep a fixed distance: the first pair is 1067 and 1068, the other two are 1069 with
  // 1071 and 1070 with 1072.
  dialogs[kDialogSetSpeed] = Dialog(kDialogSetSpeed, "Set speed in selected Gates/Passes", 180, 90,
                                    {
                                        Label("Base Gate/Pass", 1067),
                                        ReadOnlyEdit(1068),
                                        Label("Base Speed", 1069),
                                        Edit(1071),
                                        Label("Gravitation", 1070),
                                        ReadOnlyEdit(1072),
                                        DefaultButton(1065, "OK"),
                                        Button(1066, "Cancel"),
                                    });

  // The boxes without a caption are separate controls that code must address by number. Box 1045
  // stands before the three radio buttons and box 1046 before edit 1050. Each of the last three
  // captions is itself a check box with an uncaptioned one after it: 1053 with 1057, 1058 with
  // 1060 and 1059 with 1061. The first of these pairs is four apart and the others two, so the
  // partner cannot be found by one fixed offset.
  dialogs[kDialogRailParameters] = Dialog(kDialogRailParameters, "Rail parameters", 180, 190,
                                          {
                                              Label("", 1064),
                                              Check(1051, "Radius:"),
                                              Edit(1054),
                                              Check(1052, "Sides:"),
                                              Edit(1055),
                                              Group("Segmentation", 1044),
                                              Check(1045, ""),
                                              Radio(1047, "Number"),
                                              Radio(1048, "Length"),
                                              Radio(1049, "Angle"),
                                              Check(1046, ""),
                                              Edit(1050),
                                              Check(1053, "No gravitation:"),
                                              Check(1057, ""),
                                              Check(1058, "Forward Camera:"),
                                              Check(1060, ""),
                                              Check(1059, "Backward Camera:"),
                                              Check(1061, ""),
                                              DefaultButton(1042, "OK"),
                                              Button(1043, "Cancel"),
                                          });

  // Each row reads as a sentence, world = factor * text + offset, with one edit for the factor and
  // one for the offset. With 2 and 5 in the X row, a text coordinate of 3 becomes 2 * 3 + 5 = 11.
  // The factor and offset edits are 1035 and 1037 for X, 1039 and 1041 for Y, 1043 and 1045 for Z.
  // The labels between them take the even numbers, so a loop over the edits has to step by two.
  dialogs[kDialogTextTransform] = Dialog(kDialogTextTransform, "World <-> Text Coordinate Transform", 220, 90,
                                         {
                                             Label("X world =", 1034),
                                             Edit(1035),
                                             Label("*  X text  +", 1036),
                                             Edit(1037),
                                             Label("Y world =", 1038),
                                             Edit(1039),
                                             Label("*  Y text  +", 1040),
                                             Edit(1041),
                                             Label("Z world =", 1042),
                                             Edit(1043),
                                             Label("*  Z text  +", 1044),
                                             Edit(1045),
                                             DefaultButton(1032, "Save"),
                                             Button(1033, "Cancel"),
                                         });

  // A confirmation of the values to be used: the five fields are read-only, so the user can accept
  // or cancel but not correct them here. The fields have named constants, which code that fills
  // them can share with this template; the buttons have plain numbers, 1130 for OK and 1131 for
  // Cancel, and code that handles them must use the same ones.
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
                                                DefaultButton(1130, "OK"),
                                                Button(1131, "Cancel"),
                                            });

  // Shows the same five values as the preparation dialog, under constants of its own, and adds the
  // options of the run. The first two boxes can be changed; the third is disabled, so a user sees
  // its state but cannot switch it. The question marks and the star in the captions are plain text
  // for the reader and match nothing by themselves. The default button is the one that starts
  // rendering, so pressing Enter in this dialog normally means Render.
  dialogs[kDialogImageRendering] = Dialog(kDialogImageRendering, "Image Rendering", 220, 140,
                                          {
                                              Label("Project Folder"),
                                              ReadOnlyEdit(kRenderingProjectFolder),
                                              Label("Width"),
                                              ReadOnlyEdit(kRenderingWidth),
                                              Label("Height"),
                                              ReadOnlyEdit(kRenderingHeight),
                                              Label("Aspect Ratio"),
                                              ReadOnlyEdit(kRenderingAspectRatio),
                                              Check(1127, "Skip existing movies"),
                                              Check(1128, "Hide Rail???to??? objects"),
                                              DisabledCheck(1129, "Hide ZShell* objects"),
                                              DefaultButton(1125, "Render"),
                                              Button(1126, "Cancel"),
                                          });
}

}  // namespace skelvane
