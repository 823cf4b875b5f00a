// The controls of every dialog and rollup by name, one namespace a dialog: its template (plugin/resources) and
// its dialog procedure both use these names, so that a control's number is written once.
#pragma once

namespace skelvane {

// "Set Camera Properties" (110)
namespace camera_properties_controls {
// A control's number has to be unique only within its own dialog, and the enums are unscoped
// inside a namespace, so that a name converts to int without a cast and can return in another
// dialog with another number.
enum Control {
  kWidthField = 1077,
  kHeightField = 1078,
  kFieldOfViewField = 1081,
  kAspectField = 1082,
  kFrameRateField = 1084,
  kAboveField = 1086,
  kMinimalSpeedField = 1087,
  kGravitationField = 1090,
  kEnvRangesCheck = 1140,
  kEnvNearField = 1143,
  kEnvFarField = 1145,
  kClipManuallyCheck = 1146,
  kClipNearField = 1148,
  kClipFarField = 1150,
  kShowConeCheck = 1137,
  kShowHorizonCheck = 1138,
  // The closing buttons have numbers of their own instead of Windows' IDOK (1) and IDCANCEL (2),
  // so the dialog procedure has to compare with these names.
  kPropertiesOk = 1073,
  kPropertiesCancel = 1074,
};
}  // namespace camera_properties_controls

// "Gate/Pass parameters" (111)
namespace gate_pass_parameters_controls {
// Tag names the check box that stands beside a field. In the transform part it is the field's
// number less 3 (X: 1009 and 1006), in the parameters part less 1 (speed: 1020 and 1019), so no
// single offset serves both.
enum Control {
  kControlOk = 1002,
  kControlCancel = 1003,
  kControlCaption = 1004,
  kControlSpeedMultiply = 1031,
  kControlNameLabel = 1029,
  kControlName = 1030,
  kControlXEdit = 1009,
  kControlXTag = 1006,
  kControlYEdit = 1010,
  kControlYTag = 1007,
  kControlZEdit = 1011,
  kControlZTag = 1008,
  kControlRollEdit = 1015,
  kControlRollTag = 1012,
  kControlPitchEdit = 1016,
  kControlPitchTag = 1013,
  kControlYawEdit = 1017,
  kControlYawTag = 1014,
  kControlSpeedEdit = 1020,
  kControlSpeedTag = 1019,
  kControlTensionBackwardEdit = 1024,
  kControlTensionBackwardTag = 1023,
  kControlTensionForwardEdit = 1026,
  kControlTensionForwardTag = 1025,
  kControlForcedPitchEdit = 1022,
  kControlForcedPitchTag = 1021,
  kControlDisplaySizeEdit = 1028,
  kControlDisplaySizeTag = 1027,
  kControlTransformGroup = 1005,
  kControlParametersGroup = 1018,
};
}  // namespace gate_pass_parameters_controls

// "Set speed in selected Gates/Passes" (112)
namespace set_speed_controls {
// 1067, 1069 and 1070 are taken too: the template gives them to labels as plain numbers, so a new
// control must avoid them.
enum Control {
  kOkButton = 1065,
  kCancelButton = 1066,
  kBaseNameEdit = 1068,
  kBaseSpeedEdit = 1071,
  kGravitationEdit = 1072,
};
}  // namespace set_speed_controls

// "Rail parameters" (113)
namespace rail_parameters_controls {
// The forward and backward camera and the gravitation switch have two check boxes each, Tag and
// Check; mixing them up compiles without a warning. 1044 is taken by the template's group box.
enum Control {
  kOkButton = 1042,
  kCancelButton = 1043,
  kSegmentationTypeTag = 1045,
  kSegmentationValueTag = 1046,
  kNumberRadio = 1047,
  kLengthRadio = 1048,
  kAngleRadio = 1049,
  kSegmentationValueEdit = 1050,
  kRadiusTag = 1051,
  kSidesTag = 1052,
  kGravitationExcludedTag = 1053,
  kRadiusEdit = 1054,
  kSidesEdit = 1055,
  kGravitationExcludedCheck = 1057,
  kForwardCameraTag = 1058,
  kBackwardCameraTag = 1059,
  kForwardCameraCheck = 1060,
  kBackwardCameraCheck = 1061,
  kCaptionLabel = 1064,
};
}  // namespace rail_parameters_controls

// the coordinate transform of the scene text file (114)
namespace text_transform_controls {
// The fields have the odd numbers and the labels between them the even ones, 1034 to 1044. A bias
// is its scale's number plus 2, and the next axis starts 4 further on: 1035, 1039, 1043.
enum Control {
  kControlSave = 1032,
  kControlCancel = 1033,
  kScaleXEdit = 1035,
  kBiasXEdit = 1037,
  kScaleYEdit = 1039,
  kBiasYEdit = 1041,
  kScaleZEdit = 1043,
  kBiasZEdit = 1045,
};
}  // namespace text_transform_controls

// "Prepare Image Rendering Data" (115)
namespace prepare_rendering_controls {
// Only the buttons are named here; the template takes its read-only fields from the kPrepare names
// instead.
enum Control {
  kPrepareOk = 1130,
  kPrepareCancel = 1131,
};
}  // namespace prepare_rendering_controls

// "Image Rendering" (116)
namespace image_rendering_controls {
// 1129 is also in use, for the disabled check box that the template writes as a plain number.
// kRenderButton exists in rendering_page_controls as well, as 1113, so the namespace decides which
// button is meant.
enum Control {
  kRenderButton = 1125,
  kCancelButton = 1126,
  kSkipExistingBox = 1127,
  kHideRailsBox = 1128,
};
}  // namespace image_rendering_controls

// "Skelvane Settings" (122)
namespace settings_controls {
// Many names match those of other dialogs but not their numbers: kNumberRadio is 1186 here, 1047
// in the Rail parameters dialog and 1020 in the Rail's rollup. The three radio buttons are
// consecutive in each, in the order number, length, angle.
enum Control {
  kProjectFolderEdit = 1163,
  kBrowseButton = 1164,
  kGatePassSizeEdit = 1171,
  kGatePassSpeedEdit = 1172,
  kRailRadiusEdit = 1177,
  kRailSidesEdit = 1180,
  kSegmentationValueEdit = 1182,
  kVistaFramesEdit = 1184,
  kNumberRadio = 1186,
  kLengthRadio = 1187,
  kAngleRadio = 1188,
  kAboveRailAxisEdit = 1196,
  kFramesPerSecondEdit = 1197,
  kMinimalSpeedEdit = 1199,
  kWidthEdit = 1201,
  kHeightEdit = 1203,
  kFieldOfViewEdit = 1205,
  kAspectRatioEdit = 1207,
  kShowConeCheck = 1208,
  kShowHorizonCheck = 1209,
  kClipManuallyCheck = 1211,
  kEnvRangesCheck = 1212,
  kClipNearEdit = 1214,
  kClipFarEdit = 1216,
  kEnvNearEdit = 1219,
  kEnvFarEdit = 1221,
  kOkButton = 1160,
  kCancelButton = 1161,
};
}  // namespace settings_controls

// "Gate and Pass" parameter rollup (102)
namespace gate_pass_rollup_controls {
// Each spinner has its edit field's number plus 1. The numbers overlap with the Gate/Pass
// dialog's: 1022 is the speed here and the forced pitch there.
enum Control {
  kSpeedEdit = 1022,
  kSpeedSpinner = 1023,
  kForcedPitchEdit = 1025,
  kForcedPitchSpinner = 1026,
  kTensionBackwardEdit = 1029,
  kTensionBackwardSpinner = 1030,
  kTensionForwardEdit = 1032,
  kTensionForwardSpinner = 1033,
  kDisplaySizeEdit = 1035,
  kDisplaySizeSpinner = 1036,
  kAboutButton = 1091,
};
}  // namespace gate_pass_rollup_controls

// "Gate and Pass" keyboard entry rollup (103)
namespace gate_pass_keyboard_controls {
// Edit and spinner are paired as in the parameter rollup, the spinner one above its field.
enum Control {
  kXEdit = 1000,
  kXSpinner = 1001,
  kYEdit = 1003,
  kYSpinner = 1004,
  kZEdit = 1006,
  kZSpinner = 1007,
  kLengthEdit = 1009,
  kLengthSpinner = 1010,
  kCreateButton = 1020,
};
}  // namespace gate_pass_keyboard_controls

// the Rail's parameter rollup (104)
namespace rail_rollup_controls {
// The name and pick button of a gate or pass are separate controls without a common offset: 1000
// goes with 1062, 1007 with 1063.
enum Control {
  kRefreshSelectedCheck = 1060,
  kStartGateName = 1000,
  kStartGatePick = 1062,
  kFromForwardCheck = 1001,
  kFromCapCheck = 1002,
  kFromTensionEdit = 1004,
  kFromTensionSpinner = 1005,
  kEndGateName = 1007,
  kEndGatePick = 1063,
  kToForwardCheck = 1008,
  kToCapCheck = 1009,
  kToTensionEdit = 1011,
  kToTensionSpinner = 1012,
  kPass1Name = 1026,
  kPass1Pick = 1064,
  kPass2Name = 1027,
  kPass2Pick = 1065,
  kPass3Name = 1028,
  kPass3Pick = 1066,
  kPass4Name = 1029,
  kPass4Pick = 1067,
  kPass5Name = 1030,
  kPass5Pick = 1068,
  // Breaks the run of the pass names: counting on from kPass1Name would give 1026 + 5 = 1031,
  // which is kGravitationExcludedCheck. The pick buttons do run on without a gap, from 1064 to
  // 1069.
  kPass6Name = 1032,
  kPass6Pick = 1069,
  kRadiusEdit = 1014,
  kRadiusSpinner = 1015,
  kSidesEdit = 1017,
  kSidesSpinner = 1018,
  kNumberRadio = 1020,
  kLengthRadio = 1021,
  kAngleRadio = 1022,
  kSegmentationValueEdit = 1023,
  kSegmentationValueSpinner = 1024,
  kDefaultTensionEdit = 1034,
  kDefaultTensionSpinner = 1035,
  kGravitationExcludedCheck = 1031,
  kForwardCameraCheck = 1036,
  kBackwardCameraCheck = 1037,
  kForcedRollCheck = 1039,
  kForcedRollStartEdit = 1041,
  kForcedRollStartSpinner = 1042,
  kForcedRollEndEdit = 1044,
  kForcedRollEndSpinner = 1045,
  kForcedRollPeakAtEdit = 1047,
  kForcedRollPeakAtSpinner = 1048,
  kForcedRollPeakAngleEdit = 1050,
  kForcedRollPeakAngleSpinner = 1051,
  kRefreshButton = 1059,
  kAttributesButton = 1089,
  kAboutButton = 1092,
};
}  // namespace rail_rollup_controls

// the Vista Point's parameter rollup (105)
namespace vista_point_rollup_controls {
// Name and pick button lie 5 apart for the start gate and 7 apart for the end gate, so one cannot
// be worked out from the other.
enum Control {
  kRefreshSelectedCheck = 1096,
  kStartGateName = 1098,
  kStartGatePick = 1103,
  kEndGateName = 1100,
  kEndGatePick = 1107,
  kFramesEdit = 1105,
  kFramesSpinner = 1106,
  kRefreshButton = 1095,
  kAttributesButton = 1101,
  kAboutButton = 1102,
};
}  // namespace vista_point_rollup_controls

// the modeling panel's page (130)
namespace modeling_page_controls {
// The numbers do not follow the order of the list, so a new button needs a look through the whole
// enum for a free one.
enum Control {
  kNewGatePassButton = 1000,
  kAssignTaggedFieldsButton = 1002,
  kSelectLinkedGatesPassesButton = 1008,
  kSetSpeedButton = 1010,
  kCreateRailButton = 1003,
  kEditRailsButton = 1004,
  kCreateVistaPointButton = 1011,
  kSelectLinkedRailsButton = 1009,
  kRefreshSelectedButton = 1007,
  kCreateSelectedCamerasButton = 1005,
  kRefreshAndCreateAllCamerasButton = 1041,
  kCheckAllButton = 1042,
  kSaveTextButton = 1037,
  kLoadTextButton = 1038,
  kAboutButton = 1090,
  kSettingsButton = 1228,
};
}  // namespace modeling_page_controls

// the rendering panel's page (131)
namespace rendering_page_controls {
// kSettingsButton and kAboutButton have other numbers here than on the modeling page, 1223 against
// 1228 and 1109 against 1090, so code for both pages cannot share one constant.
enum Control {
  kSettingsButton = 1223,
  kAboutButton = 1109,
  kPathListButton = 1111,
  kRenderButton = 1113,
};
}  // namespace rendering_page_controls

// "About Skelvane" (109)
namespace about_controls {
// The only control of the box that is addressed through this header; its close button is
// kAboutCloseButton.
enum Control {
  kVersionText = 1235,
};
}  // namespace about_controls

}  // namespace skelvane
