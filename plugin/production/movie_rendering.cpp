#include "plugin/production/movie_rendering.h"

#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "host/sdk/interface.h"
#include "host/sdk/render_settings.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/common/paths.h"
#include "plugin/common/text_compare.h"
#include "plugin/common/text_file.h"
#include "plugin/production/camera_path_files.h"
#include "plugin/production/movie_file_check.h"
#include "plugin/production/path_list.h"
#include "plugin/production/path_list_reader.h"
#include "plugin/production/render_button_presser.h"
#include "plugin/production/scene_check.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/scene_node_list.h"
#include "plugin/settings/project_folder.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/settings_dialog.h"

namespace skelvane {

// Changed by the dialog only when it ends with IDOK; read later when nodes are deleted and when an
// existing movie is met.
RenderOptions theRenderOptions;

namespace {

using namespace image_rendering_controls;

// The host's commands around a render: the camera view before it, and what the host does after it.
constexpr int kCommandRenderScene = 49;
constexpr int kCommandViewThroughCamera = 109;
constexpr int kCommandAfterRender = 138;

const char* const kMovieTypes[] = {"flc", "fli", "avi", "mp4", "webm", nullptr};

intptr_t ImageRenderingProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (EndsAsCancelled(dialog, message, wParam, kCancelButton)) return 1;
  switch (message) {
    case WM_INITDIALOG:
      CenterWindowOnScreen(dialog);
      SetDlgItemText(dialog, kRenderingProjectFolder, theSettings.projectFolder);
      SetItemInt(dialog, kRenderingWidth, theSettings.bitmapWidth);
      SetItemInt(dialog, kRenderingHeight, theSettings.bitmapHeight);
      SetItemFloat(dialog, kRenderingAspectRatio, theSettings.aspectRatio);
      CheckDlgButton(dialog, kSkipExistingBox, theRenderOptions.skipExistingMovies ? 1 : 0);
      CheckDlgButton(dialog, kHideRailsBox, theRenderOptions.hideRails ? 1 : 0);
      return 1;
    case WM_COMMAND:
      switch (CommandControl(wParam)) {
        case kRenderButton:
          // A failed validation has shown its message; the dialog stays for the author to mend or cancel.
          if (ValidateSettings(dialog)) {
            theRenderOptions.skipExistingMovies = IsDlgButtonChecked(dialog, kSkipExistingBox) != 0;
            theRenderOptions.hideRails = IsDlgButtonChecked(dialog, kHideRailsBox) != 0;
            EndDialog(dialog, IDOK);
          }
          return 1;
      }
      return 0;
  }
  return 0;
}

// Both the object class and the name must fit. A camera whose name does not parse as a production
// camera's is therefore neither kept as the temporary camera nor deleted.
bool IsProductionCamera(SceneNode* node) {
  return HoldsObject(node, CAMERA_OBJECT_CLASS_ID) && ParseCameraName(node->GetName());
}

// The renderer's output file name cut at its last separator, without a trailing one.
std::string FolderOf(const std::string& path) {
  // The path helpers work in place on a character buffer, so the text is copied into one with its
  // own terminator. The returned string is built anew from what they leave, up to the first null.
  std::vector<char> folder(path.begin(), path.end());
  folder.push_back('\0');
  CutLastPathPart(folder.data());
  SetTrailingBackslash(folder.data(), folder.size(), false);
  return folder.data();
}

// From the last dot on, if that dot is in the file's own name.
std::string ExtensionOf(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t separator = path.rfind('/');
  // A dot before the last separator belongs to a folder: "Img.old/out" has its dot at 3 and its
  // separator at 7 and gives "", while "Img/out.flc" gives ".flc".
  if (dot == std::string::npos || (separator != std::string::npos && dot < separator)) return "";
  return path.substr(dot);
}

// Whether the file's name without its extension reads as a movie identifier, in any case.
bool IsMovieNamed(const std::string& path) {
  const size_t separator = path.rfind('/');
  std::string name = path.substr(separator == std::string::npos ? 0 : separator + 1);
  name.resize(name.size() - ExtensionOf(name).size());
  bool vista = false;
  int32_t first = 0, second = 0;
  return ParseMovieIdentifier(name.c_str(), &vista, &first, &second);
}

// The first movie of a run takes the renderer's output file and has the author confirm it.
bool TakeRendererOutput(RenderRun& run) {
  run.outputPath = GetCOREInterface()->GetRenderSettings().output.Name();
  const std::string folder = FolderOf(run.outputPath);
  if (SameText(folder.c_str(), run.imageFolder.c_str(), false) != 0) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextOutputFolderMismatch), run.imageFolder.c_str(),
                folder.c_str());
    return false;
  }
  // An output named like a movie would be deleted before the next movie, after it was moved into place.
  if (IsMovieNamed(run.outputPath)) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextOutputFolderMismatch), run.imageFolder.c_str(),
                run.outputPath.c_str());
    return false;
  }
  run.extension = ExtensionOf(run.outputPath);
  const char* type = run.extension.empty() ? "" : run.extension.c_str() + 1;
  if (IndexOfText(type, kMovieTypes, false) < 0) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextUnknownBitmapType), type);
    return false;
  }
  return ShowMessage(HostMainWindow(), kMessageOkCancel, LoadText(kTextConfirmRenderOutput), run.imageFolder.c_str(),
                     run.extension.c_str()) == IDOK;
}

bool DeleteOrReport(const std::string& path) {
  if (DeleteFileWithRetry(path.c_str())) return true;
  ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantDeleteFile), path.c_str());
  return false;
}

// The render of the movie on the temporary camera, renamed for it meanwhile. False after a message.
bool RenderThroughCamera(RenderRun& run, const PathListMovie& movie, SceneNode* camera) {
  HostInterface* host = GetCOREInterface();
  camera->SetName(movie.cameraName);
  // On failure the camera keeps the movie's name, as the author may want to look at it.
  if (!ApplyCameraPathFile(camera, run.projectFolder.c_str(), movie.identifier, movie.frames)) return false;
  // The camera view looks through the selected camera: an author's own cameras stay in the scene.
  if (host->GetSelNodeCount() != 1 || host->GetSelNode(0) != camera) {
    theHold.Begin();
    host->SelectNode(camera);
    theHold.Accept(LoadText(kTextSelectUndo));
  }
  host->ExecuteCommand(kCommandViewThroughCamera);

  const std::string dialogTitle = LoadText(kTextRenderSceneWindow);
  const std::string buttonTitle = LoadText(kTextRenderButtonWindow);
  StopFlag stop = std::make_shared<std::atomic<bool>>(false);
  if (!StartRenderButtonPresser(dialogTitle, buttonTitle, stop)) {
    ShowMessage(HostMainWindow(), kMessageError, "%s", LoadText(kTextCantLaunchThread));
    return false;
  }
  {
    char prompt[kMessageBufferSize];
    std::snprintf(prompt, sizeof prompt, LoadText(kTextNowRendering), run.ready + 1, movie.identifier);
    StatusPrompt rendering(prompt);
    host->ExecuteCommand(kCommandRenderScene);
    stop->store(true);
  }
  host->ExecuteCommand(kCommandAfterRender);
  camera->SetName(kTemporaryCameraName);
  return true;
}

bool RenderMovieSteps(RenderRun& run, const PathListMovie& movie) {
  HostInterface* host = GetCOREInterface();
  const int64_t ticks = GetTicksPerFrame();
  const int64_t endTime = static_cast<int64_t>(movie.frames) * ticks;
  const int64_t recordBytes = (static_cast<int64_t>(movie.frames) + 1) * kFullCameraRecordSize;
  // A hand-edited count may be more than any animation range or camera path file holds.
  if (movie.frames < 0 || endTime > TIME_PosInfinity || recordBytes > INT_MAX) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextAllocationErrorCameraArray), movie.identifier);
    return false;
  }
  host->SetAnimRange(Interval(0, static_cast<TimeValue>(endTime)));
  RenderSettings& render = host->GetRenderSettings();
  render.timeType = REND_TIMESEGMENT;
  render.width = theSettings.bitmapWidth;
  render.height = theSettings.bitmapHeight;
  render.pixelAspect = theSettings.aspectRatio;
  render.everyFrame = true;
  render.showFrameWindow = false;
  render.saveFile = true;

  if (run.ready == 0 && !TakeRendererOutput(run)) return false;
  if (IsExistingFile("%s", run.outputPath.c_str()) && !DeleteOrReport(run.outputPath)) return false;

  const std::string moviePath = run.imageFolder + "/" + movie.identifier + run.extension;
  if (IsExistingFile("%s", moviePath.c_str())) {
    // Only a whole movie of this line's length is kept: one of another production, or cut short by a
    // full disk, is rendered again.
    if (theRenderOptions.skipExistingMovies &&
        IsWholeMovie(moviePath.c_str(), static_cast<int64_t>(movie.frames) + 1)) {
      ++run.skipped;
      return true;
    }
    if (!DeleteOrReport(moviePath)) return false;
  }

  SceneNode* camera = host->GetNodeByName(kTemporaryCameraName);
  if (camera == nullptr) {
    ShowMessage(HostMainWindow(), kMessageError, "%s", LoadText(kTextTemporaryCameraNotFound));
    return false;
  }
  if (!RenderThroughCamera(run, movie, camera)) return false;

  if (!IsExistingFile("%s", run.outputPath.c_str())) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextRenderingFailure), run.outputPath.c_str());
    return false;
  }
  std::error_code error;
  std::filesystem::rename(run.outputPath, moviePath, error);
  if (error) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantRename), run.outputPath.c_str(), moviePath.c_str());
    return false;
  }
  if (!ValidateMovieFile(moviePath.c_str(), static_cast<int64_t>(movie.frames) + 1)) return false;
  ++run.rendered;
  return true;
}

// Renders every listed movie until one fails. True when the whole list was read and every movie done.
bool RenderListedMovies(RenderRun& run, TextStream list, const char* listPath) {
  const PathListEnd end = ReadPathList(list, [&run](const PathListMovie& movie) {
    if (!RenderMovie(run, movie)) return false;
    ++run.ready;
    return true;
  });
  if (end == PathListEnd::EofInComment)
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextEofInComment), listPath);
  return end == PathListEnd::EndOfFile;
}

}  // namespace

bool PrepareSceneForRendering() {
  HostInterface* host = GetCOREInterface();
  BusyCursor busy;
  SceneNodeList list(host);
  // Nothing goes before it is sure that a camera stays.
  bool found = false;
  for (int i = 0; i < list.Count() && !found; ++i) found = list.Item(i) != nullptr && IsProductionCamera(list.Item(i));
  if (!found) {
    ShowMessage(HostMainWindow(), kMessageError, "%s", LoadText(kTextCameraCountMismatch));
    return false;
  }
  bool kept = false;
  for (int i = 0; i < list.Count(); ++i) {
    SceneNode* node = list.Item(i);
    if (node == nullptr) continue;
    const char* name = node->GetName();
    // Rails and Vista Points are recognised by name alone, without a look at the object class.
    if ((theRenderOptions.hideRails && ParseRailName(name)) || ParseVistaPointName(name)) {
      host->DeleteNode(node);
    } else if (IsProductionCamera(node)) {
      if (kept) {
        host->DeleteNode(node);
      } else {
        // RenderMovieSteps looks the camera up by this name, so the scene must be prepared before
        // the first movie.
        node->SetName(kTemporaryCameraName);
        kept = true;
      }
    }
  }
  host->RedrawViews(host->GetTime());
  return kept;
}

bool RenderMovie(RenderRun& run, const PathListMovie& movie) {
  if (RenderMovieSteps(run, movie)) return true;
  // The one place that counts errors, so a movie adds at most one however it fails.
  ++run.errors;
  return false;
}

bool RenderMovies() {
  HostInterface* host = GetCOREInterface();
  RenderRun run;
  bool complete = false;
  // Remembers that the batch was begun, so that EndRenderBatch is called exactly when
  // BeginRenderBatch was.
  bool bracketed = false;
  TextStream list = nullptr;
  char listPath[kMessageBufferSize] = {};

  // The paths below are joined with "/", so the folder must not end in a separator of its own.
  SetTrailingBackslash(theSettings.projectFolder, false);
  if (CheckProjectFolder(HostMainWindow(), true, theSettings.projectFolder)) {
    host->SetAnimateMode(false);
    run.projectFolder = theSettings.projectFolder;
    run.imageFolder = run.projectFolder + "/" + kImageFolderName;
    if (DialogBoxParam(moduleInstance, kDialogImageRendering, HostMainWindow(), ImageRenderingProc, 0) == IDOK) {
      {
        BusyCursor busy;
        host->BeginRenderBatch();
        bracketed = true;
      }
      host->ExecuteCommand(kCommandAfterRender);
      // The list is opened before the scene is reduced, so that a missing list costs the author nothing.
      std::snprintf(listPath, sizeof listPath, "%s/%s", run.projectFolder.c_str(), kPathListName);
      list = OpenTextRead("%s", listPath);
      if (list == nullptr) {
        ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantOpenFileForInput), listPath);
      } else if (PrepareSceneForRendering()) {
        complete = RenderListedMovies(run, list, listPath);
      }
    }
  }

  CloseText(list);
  if (bracketed) {
    BusyCursor busy;
    host->EndRenderBatch();
  }
  // Reached on each path through the function: a cancelled dialog shows the summary too, with all
  // counts at zero.
  ShowMessage(HostMainWindow(), kMessageInformation, LoadText(kTextRenderInfo), run.rendered, run.skipped, run.ready,
              run.errors);
  return complete;
}

}  // namespace skelvane
