// The parameter rollups of the four object classes (dialogs 102 to 105). Their titles are given when the
// rollup is made, so the templates carry none.
#include "plugin/resources/dialog_builder.h"
#include "plugin/resources/resource_parts.h"

using namespace resources;

// Control ids are unique only within one template. 1000, for instance, is an editable X field in
// the keyboard rollup but the read-only start gate name in the Rail rollup, so an id means nothing
// without its dialog. Labels and groups take no id and cannot be addressed this way.
void AddRollupDialogs(std::map<int, DialogTemplate>& dialogs) {
  // Each value has an edit field and a spinner with the next id, such as 1022 and 1023 for the
  // speed. kParameterControls in gate_pass_rollups.cpp names the same five pairs, so renumbering
  // here means renumbering there. "Tension:" has no field of its own; it heads the backward and
  // forward values below it.
  dialogs[kDialogGatePassRollup] = Dialog(kDialogGatePassRollup, "", 108, 124,
                                          {
                                              Label("Speed"), Edit(1022), Spinner(1023),
                                              Label("Forced pitch"), Edit(1025), Spinner(1026),
                                              Label("Tension:"),
                                              Label("Backward"), Edit(1029), Spinner(1030),
                                              Label("Forward"), Edit(1032), Spinner(1033),
                                              Label("Display size"), Edit(1035), Spinner(1036),
                                              Picture(1091, kBitmapAbout),
                                          });

  // X, Y and Z are three edit and spinner pairs that kKeyboardControls binds as a single point,
  // while the length is a separate value. These ids must also agree with that table. The create
  // button is the only picture in these rollups that is given a text as well.
  dialogs[kDialogGatePassKeyboard] = Dialog(kDialogGatePassKeyboard, "", 108, 97,
                                            {
                                                Label("X"), Edit(1000), Spinner(1001),
                                                Label("Y"), Edit(1003), Spinner(1004),
                                                Label("Z"), Edit(1006), Spinner(1007),
                                                Label("Length"), Edit(1009), Spinner(1010),
                                                Picture(1020, kBitmapCreate, "Create"),
                                            });

  // The eight read-only fields match the eight link slots of a Rail: start gate, end gate, then
  // six Passes. Their pick buttons run without a gap, so slot i has button 1062 + i, and slot 7
  // has 1069. The name fields do not: the sixth Pass is 1032, because 1031 is the "No gravitation"
  // check box, and counting up from 1026 would hit it. The radio buttons 1020 to 1022 stand in the
  // order of SegmentationType, 0 to 2, and share the one value field 1023.
  dialogs[kDialogRailRollup] = Dialog(kDialogRailRollup, "", 108, 466,
                                      {
                                          Check(1060, "Refresh selected"),
                                          Group("Start Gate"),
                                          ReadOnlyEdit(1000), Picture(1062, kBitmapPick),
                                          Check(1001, "Forward"), Check(1002, "Cap"),
                                          Label("Tension"), Edit(1004), Spinner(1005),
                                          Group("End Gate"),
                                          ReadOnlyEdit(1007), Picture(1063, kBitmapPick),
                                          Check(1008, "Forward"), Check(1009, "Cap"),
                                          Label("Tension"), Edit(1011), Spinner(1012),
                                          Group("Passes"),
                                          ReadOnlyEdit(1026), Picture(1064, kBitmapPick),
                                          ReadOnlyEdit(1027), Picture(1065, kBitmapPick),
                                          ReadOnlyEdit(1028), Picture(1066, kBitmapPick),
                                          ReadOnlyEdit(1029), Picture(1067, kBitmapPick),
                                          ReadOnlyEdit(1030), Picture(1068, kBitmapPick),
                                          ReadOnlyEdit(1032), Picture(1069, kBitmapPick),
                                          Label("Radius"), Edit(1014), Spinner(1015),
                                          Label("Sides"), Edit(1017), Spinner(1018),
                                          Group("Segmentation"),
                                          Radio(1020, "Number"), Radio(1021, "Length"), Radio(1022, "Angle"),
                                          Edit(1023), Spinner(1024),
                                          Label("Tension"), Edit(1034), Spinner(1035),
                                          Check(1031, "No gravitation"),
                                          Check(1036, "Forward camera"),
                                          Check(1037, "Backward camera"),
                                          Group("Forced roll"),
                                          Check(1039, "On"),
                                          Label("Start"), Edit(1041), Spinner(1042),
                                          Label("End"), Edit(1044), Spinner(1045),
                                          Label("Peak in"), Edit(1047), Spinner(1048),
                                          Label("Peak ="), Edit(1050), Spinner(1051),
                                          Picture(1059, kBitmapRefresh),
                                          Picture(1089, kBitmapAttributes),
                                          Picture(1092, kBitmapAbout),
                                      });

  // The two name fields match the two link slots of a Vista Point. No fixed offset leads from a
  // field to its pick button: 1098 goes with 1103, but 1100 goes with 1107, so each pair has to be
  // named explicitly.
  dialogs[kDialogVistaPointRollup] = Dialog(kDialogVistaPointRollup, "", 108, 117,
                                            {
                                                Check(1096, "Refresh selected"),
                                                Group("Start Gate"),
                                                ReadOnlyEdit(1098), Picture(1103, kBitmapPick),
                                                Group("End Gate"),
                                                ReadOnlyEdit(1100), Picture(1107, kBitmapPick),
                                                Label("Frames"), Edit(1105), Spinner(1106),
                                                Picture(1095, kBitmapRefresh),
                                                Picture(1101, kBitmapAttributes),
                                                Picture(1102, kBitmapAbout),
                                            });
}
