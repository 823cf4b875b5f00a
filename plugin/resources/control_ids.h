// The controls of every modal dialog by name, one namespace a dialog: its template (plugin/resources) and
// its dialog procedure both use these names, so that a control's number is written once.
#pragma once

namespace skelvane {

// "Set Camera Properties" (110)
namespace camera_properties_controls {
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
  kPropertiesOk = 1073,
  kPropertiesCancel = 1074,
};
}  // namespace camera_properties_controls

// "Gate/Pass parameters" (111)
namespace gate_pass_parameters_controls {
enum Control {
  kControlOk = 1002,
  kControlCancel = 1003,
  kControlCaption = 1004,
  kControlSpeedMultiply = 1031,
  kControlNameLabel = 1029,
  kControlName = 1030,
};
}  // namespace gate_pass_parameters_controls

// "Set speed in selected Gates/Passes" (112)
namespace set_speed_controls {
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
enum Control {
  kControlSave = 1032,
  kControlCancel = 1033,
};
}  // namespace text_transform_controls

// "Prepare Image Rendering Data" (115)
namespace prepare_rendering_controls {
enum Control {
  kPrepareOk = 1130,
  kPrepareCancel = 1131,
};
}  // namespace prepare_rendering_controls

// "Image Rendering" (116)
namespace image_rendering_controls {
enum Control {
  kRenderButton = 1125,
  kCancelButton = 1126,
  kSkipExistingBox = 1127,
  kHideRailsBox = 1128,
};
}  // namespace image_rendering_controls

// "Skelvane Settings" (122)
namespace settings_controls {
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

}  // namespace skelvane
