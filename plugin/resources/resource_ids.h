// Numbers of the plug-in's dialogs, cursor and bitmaps, and the control ids chosen here.
#pragma once

namespace skelvane {

enum DialogId {
  kDialogGatePassRollup = 102,
  kDialogGatePassKeyboard = 103,
  kDialogRailRollup = 104,
  kDialogVistaPointRollup = 105,
  kDialogAbout = 109,
  kDialogCameraProperties = 110,
  kDialogGatePassParameters = 111,
  kDialogSetSpeed = 112,
  kDialogRailParameters = 113,
  kDialogTextTransform = 114,
  kDialogPrepareRendering = 115,
  kDialogImageRendering = 116,
  kDialogSettings = 122,
  kDialogModelingPage = 130,
  kDialogRenderingPage = 131,
};

constexpr int kBusyCursor = 107;

enum BitmapId {
  kBitmapSaveText = 5004,
  kBitmapLoadText = 5005,
  kBitmapPick = 5008,
  kBitmapAttributes = 5010,
  kBitmapRefresh = 5011,
  kBitmapCreate = 5021,
  kBitmapAbout = 5024,
  kBitmapEdit = 5025,
  kBitmapSettings = 5026,
  kBitmapSetSpeed = 5027,
  kBitmapCreateCameras = 5028,
  kBitmapSelectLinked = 5030,
  kBitmapCheckAll = 5031,
  kBitmapRefreshRails = 5032,
  kBitmapPathList = 5033,
  kBitmapRender = 5034,
  kBitmapFolder = 5040,
};

// Display fields of dialog 115.
enum PrepareRenderingControl {
  kPrepareProjectFolder = 1132,
  kPrepareWidth = 1133,
  kPrepareHeight = 1134,
  kPrepareAspectRatio = 1135,
  kPrepareFieldOfView = 1136,
};

// Display fields of dialog 116.
enum ImageRenderingControl {
  kRenderingProjectFolder = 1120,
  kRenderingWidth = 1121,
  kRenderingHeight = 1122,
  kRenderingAspectRatio = 1123,
};

// The About box closes on its Close button (1), on Escape (2) and on the close command (8).
constexpr int kAboutCloseButton = 1;

// Labels and group boxes without an id of their own.
constexpr int kNoControlId = -1;

}  // namespace skelvane
