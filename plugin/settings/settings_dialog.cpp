#include "plugin/settings/settings_dialog.h"

#include <cmath>
#include <cstring>

#include "host/sdk/interface.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/file_dialogs.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/common/paths.h"
#include "plugin/common/text_format.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/settings/project_folder.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/settings_file.h"

namespace skelvane {

namespace {

// The system's zero for lengths, speeds and steps.
constexpr double kZero = 1e-12;

using namespace settings_controls;

// A pointer to member names the field without binding it to an object; the loops below apply it to
// theSettings.
struct FloatItem {
  int control;
  float Settings::*field;
};

struct IntItem {
  int control;
  int32_t Settings::*field;
};

// A row here is enough to have a float both shown and read back. Settings without a row or a
// control of their own, such as the two rounding steps and gravitation, pass through the dialog
// unchanged.
constexpr FloatItem kFloatItems[] = {
    {kGatePassSizeEdit, &Settings::gatePassSize},
    {kGatePassSpeedEdit, &Settings::gatePassSpeed},
    {kRailRadiusEdit, &Settings::railRadius},
    {kSegmentationValueEdit, &Settings::segmentationValue},
    {kAboveRailAxisEdit, &Settings::heightAboveRailAxis},
    {kMinimalSpeedEdit, &Settings::minimalSpeed},
    {kAspectRatioEdit, &Settings::aspectRatio},
    {kFieldOfViewEdit, &Settings::fieldOfView},
    {kClipNearEdit, &Settings::clipNear},
    {kClipFarEdit, &Settings::clipFar},
    {kEnvNearEdit, &Settings::envNear},
    {kEnvFarEdit, &Settings::envFar},
};

constexpr IntItem kIntItems[] = {
    {kRailSidesEdit, &Settings::railSides},
    {kVistaFramesEdit, &Settings::vpFrames},
    {kFramesPerSecondEdit, &Settings::framesPerSecond},
    {kWidthEdit, &Settings::bitmapWidth},
    {kHeightEdit, &Settings::bitmapHeight},
};

constexpr IntItem kCheckItems[] = {
    {kShowConeCheck, &Settings::showCone},
    {kShowHorizonCheck, &Settings::showHorizon},
    {kClipManuallyCheck, &Settings::clipManually},
    {kEnvRangesCheck, &Settings::envRanges},
};

// Every limit is written as the condition a good value meets, so that a value that is no number fails.
// The upper limits keep out infinity, which the cameras cannot use either.
bool AtLeast(double value, double minimum) { return value >= minimum && std::isfinite(value); }
bool Within(double value, double minimum, double maximum) { return value >= minimum && value <= maximum; }
bool Finite(double value) { return std::isfinite(value); }

// The frame size goes into the camera path files' 16-bit fields.
constexpr int kLargestFrameSide = 32767;

// Zero and negative values fail, since the smallest accepted value is 1e-12; the angle step must
// also not exceed 0.5.
bool GatePassValid(const Settings& s) {
  return AtLeast(s.gatePassSize, kZero) && AtLeast(s.gatePassSpeed, kZero) && Within(s.angleRoundingStep, kZero, 0.5) &&
         AtLeast(s.positionRoundingStep, kZero);
}

// The frame count must be even and at least 4: 6 passes, 5 and 2 fail.
bool RailVistaValid(const Settings& s) {
  return AtLeast(s.railRadius, kZero) && s.railSides >= 3 && s.vpFrames >= 4 && s.vpFrames % 2 == 0 &&
         AtLeast(s.segmentationValue, kZero);
}

// Gravitation is not shown in the dialog, but the camera motion uses it with the fields of this group.
bool TrajectoryValid(const Settings& s) {
  return s.framesPerSecond >= 1 && AtLeast(s.minimalSpeed, kZero) && Finite(s.heightAboveRailAxis) &&
         Finite(s.gravitation);
}

bool CameraValid(const Settings& s) {
  // The aspect and field-of-view limits are exact float values; a negative zero clip or range is allowed.
  return Within(s.bitmapWidth, 3, kLargestFrameSide) && Within(s.bitmapHeight, 3, kLargestFrameSide) &&
         s.aspectRatio >= 0.25f && s.aspectRatio <= 4.0f && s.fieldOfView >= 1.0f && s.fieldOfView <= 175.0f &&
         s.clipNear >= 0.0f && Finite(s.clipFar) && s.clipFar >= s.clipNear && s.envNear >= 0.0f && Finite(s.envFar) &&
         s.envFar >= s.envNear;
}

// The project folder becomes the file dialogs' starting folder when it names a real folder (not a root).
void UpdateLastFolder() {
  // The length test passes over short roots such as "/" or "C:/". When either test fails,
  // lastFolder keeps its earlier value.
  if (std::strlen(theSettings.projectFolder) > 3 && IsExistingFolder("%s", theSettings.projectFolder))
    CopyText(lastFolder, sizeof lastFolder, theSettings.projectFolder);
}

void FillDialog(WindowHandle dialog) {
  SetDlgItemText(dialog, kProjectFolderEdit, theSettings.projectFolder);
  for (const FloatItem& item : kFloatItems) SetItemFloat(dialog, item.control, theSettings.*(item.field));
  for (const IntItem& item : kIntItems) SetItemInt(dialog, item.control, theSettings.*(item.field));
  for (const IntItem& item : kCheckItems) CheckDlgButton(dialog, item.control, theSettings.*(item.field) != 0);
  // Brings a stored type outside 0 to 2 back into range, negative ones included: 5 gives 2, and -1
  // gives (-1 + 3) % 3 = 2. The record itself keeps the old number until ReadDialog runs.
  const int type = ((theSettings.segmentationType % 3) + 3) % 3;
  CheckRadioButton(dialog, kNumberRadio, kAngleRadio, kNumberRadio + type);
  UpdateLastFolder();
}

// The project folder is not read back: it changes only through the browser.
void ReadDialog(WindowHandle dialog) {
  // The values go straight into theSettings before any check, so ValidateSettings looks at the
  // same record that SaveSettings writes.
  for (const FloatItem& item : kFloatItems)
    theSettings.*(item.field) = static_cast<float>(GetItemFloat(dialog, item.control));
  for (const IntItem& item : kIntItems) theSettings.*(item.field) = GetItemInt(dialog, item.control);
  for (const IntItem& item : kCheckItems) theSettings.*(item.field) = IsDlgButtonChecked(dialog, item.control) ? 1 : 0;
  theSettings.segmentationType = IsDlgButtonChecked(dialog, kNumberRadio)   ? 0
                                 : IsDlgButtonChecked(dialog, kLengthRadio) ? 1
                                                                            : 2;
}

// What is picked is kept at once, even if the dialog is cancelled later.
void BrowseProjectFolder(WindowHandle dialog) {
  char chosen[kProjectFolderMax + 1];
  if (!BrowseForFolder(dialog, chosen, sizeof chosen, "")) return;
  CopyText(theSettings.projectFolder, sizeof theSettings.projectFolder, chosen);
  SetDlgItemText(dialog, kProjectFolderEdit, theSettings.projectFolder);
  UpdateLastFolder();
}

intptr_t SettingsDialogProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (EndsAsCancelled(dialog, message, wParam, kCancelButton)) return 1;
  switch (message) {
    case WM_INITDIALOG:
      CenterWindowOnScreen(dialog);
      FillDialog(dialog);
      return 1;
    case WM_COMMAND: {
      if (CommandNotification(wParam) != BN_CLICKED) return 0;
      switch (CommandControl(wParam)) {
        case kBrowseButton:
          BrowseProjectFolder(dialog);
          return 1;
        case kOkButton:
          ReadDialog(dialog);
          if (!ValidateSettings(dialog)) return 1;
          // Without a known plug-in folder there is no settings file to write.
          if (!pluginFolder.empty()) SaveSettings(pluginFolder.c_str());
          EndDialog(dialog, IDOK);
          return 1;
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace

bool ValidateSettings(WindowHandle parent) {
  if (parent == nullptr) {
    HostInterface* host = GetCOREInterface();
    if (host != nullptr) parent = host->GetMainWindow();
  }
  // The folder check comes first and creates missing subfolders, so these can be made even when a
  // number further down is then refused.
  if (!CheckProjectFolder(parent, true, theSettings.projectFolder)) return false;
  int group = 0;
  if (!GatePassValid(theSettings)) {
    group = kTextGroupGatePass;
  } else if (!RailVistaValid(theSettings)) {
    group = kTextGroupRailVistaPoint;
  } else if (!TrajectoryValid(theSettings)) {
    group = kTextGroupTrajectory;
  } else if (!CameraValid(theSettings)) {
    group = kTextGroupCamera;
  } else {
    return true;
  }
  // Both texts come through the one text buffer: the group's name is kept before the format is loaded.
  char name[64];
  CopyText(name, sizeof name, LoadText(group));
  ShowMessage(parent, kMessageError, LoadText(kTextInvalidParameters), name);
  return false;
}

void ShowSettingsDialog() { EditSettings(); }

bool EditSettings() {
  HostInterface* host = GetCOREInterface();
  WindowHandle owner = host != nullptr ? host->GetMainWindow() : nullptr;
  // Any result other than IDOK, including that of a dialog that could not be opened, gives false.
  return DialogBoxParam(moduleInstance, kDialogSettings, owner, SettingsDialogProc, 0) == IDOK;
}

}  // namespace skelvane
