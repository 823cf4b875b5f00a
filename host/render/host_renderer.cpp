/*
 * Connects a renderer to its host and turns the host's current state into render jobs.
 * Construction installs the command handlers, the mesh class and the movie frame counter, and the
 * destructor takes back the handlers and the counter, since the handlers hold this object's
 * address. Each render builds a fresh job from the scene, the render settings and the options, so
 * changes made between renders take effect without any notification. The dialog's Render button
 * goes through the same path as a direct call.
 */
#include "host/render/host_renderer.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "host/render/coded_movie_reader.h"
#include "host/render/mesh_object.h"
#include "host/render/scene_capture.h"
#include "host/render/scene_render.h"
#include "host/render/view_export.h"
#include "host/ui/modal_loop.h"

namespace host {
namespace {

// Renderers by host; the UI thread's alone.
std::vector<std::pair<const Host*, HostRenderer*>>& Renderers() {
  static std::vector<std::pair<const Host*, HostRenderer*>> renderers;
  return renderers;
}

}  // namespace

HostRenderer* RendererOf(const Host& host) {
  // Searched from the newest entry back, so the renderer made last answers when a host has more
  // than one.
  for (auto it = Renderers().rbegin(); it != Renderers().rend(); ++it)
    if (it->first == &host) return it->second;
  return nullptr;
}

SceneNode* FirstCamera(SceneNode* root) {
  for (SceneNode* node : ListSceneNodes(root))
    if (CameraOf(node)) return node;
  return nullptr;
}

HostRenderer::HostRenderer(Host& host) : host_(host) {
  host_.Classes().Register(GetMeshObjectClassDesc());
  host_.Commands().SetHandler(kCommandViewThroughCamera, [this](int) { ViewThroughCamera(); });
  // The wait is read when the command runs, not here, so a later change through Options() still
  // counts.
  host_.Commands().SetHandler(kCommandRenderScene, [this](int) { RunRenderDialog(options_.waitForOtherThreads); });
  host_.SetMovieFrameCounter([](const std::string& path, int64_t* frames) {
    CodedMovieFacts facts;
    std::string error;
    if (!ReadCodedMovieFile(path, &facts, &error)) return false;
    *frames = facts.frames;
    return true;
  });
  Renderers().push_back({&host_, this});
}

HostRenderer::~HostRenderer() {
  auto& all = Renderers();
  // The pair must match in both host and renderer, so another renderer's entry for the same host
  // stays.
  all.erase(std::remove(all.begin(), all.end(), std::make_pair(static_cast<const Host*>(&host_), this)), all.end());
  host_.Commands().SetHandler(kCommandViewThroughCamera, {});
  host_.Commands().SetHandler(kCommandRenderScene, {});
  host_.SetMovieFrameCounter({});
}

bool HostRenderer::ViewThroughCamera() {
  SceneNode* camera = nullptr;
  for (int i = 0; i < host_.GetSelNodeCount() && camera == nullptr; ++i)
    if (CameraOf(host_.GetSelNode(i))) camera = host_.GetSelNode(i);
  if (camera == nullptr) camera = FirstCamera(host_.GetRootNode());
  if (!camera) return false;
  activeCamera_ = camera;
  return true;
}

SceneNode* HostRenderer::ActiveCamera() const {
  // The kept pointer may name a node that has since left the scene, so ownership is tested before
  // CameraOf is given it.
  if (activeCamera_ && host_.GetScene().Own(activeCamera_) && CameraOf(activeCamera_)) return activeCamera_;
  return FirstCamera(host_.GetRootNode());
}

SceneRenderJob HostRenderer::Job() const {
  SceneRenderJob job;
  job.settings = host_.GetRenderSettings();
  job.root = host_.GetRootNode();
  job.camera = ActiveCamera();
  job.range = host_.GetAnimRange();
  job.currentTime = host_.GetTime();
  job.ticksPerFrame = host_.TicksPerFrame();
  job.background = options_.background;
  job.threads = options_.threads;
  job.aviBitsPerPixel = options_.aviBitsPerPixel;
  job.look = options_.look;
  job.movieQuality = options_.movieQuality;
  job.progress = options_.progress;
  return job;
}

bool HostRenderer::Render(std::string* error) {
  const SceneRenderJob job = Job();
  if (!job.camera) {
    *error = "The scene has no camera to render through";
    return false;
  }
  // The capture is added here and not in Job(), so only Render draws on the meshes kept between
  // renders.
  SceneRenderJob kept = job;
  kept.capture = &capture_;
  return RenderScene(kept, error);
}

bool HostRenderer::ExportViews(const std::string& base, std::string* error) {
  const SceneRenderJob job = Job();
  if (!job.camera) {
    *error = "The scene has no camera to render through";
    return false;
  }
  RenderOptions options;
  ViewExport view;
  // ForEachRenderFrame is handed the options by pointer, so Begin waits for the first frame before
  // it reads them. AddFrame then runs for that frame and each later one.
  bool begun = false;
  const bool ok = ForEachRenderFrame(
      job,
      [&](uint64_t, const FrameScene& frame, std::string* message) {
        if (!begun && !view.Begin(base, options, FrameCount(job), message)) return false;
        begun = true;
        return view.AddFrame(frame, message);
      },
      &options, error);
  return ok && view.Finish(error);
}

bool HostRenderer::RunRenderDialog(std::chrono::milliseconds waitForOtherThreads) {
  bool pressed = false;
  bool rendered = false;
  const std::vector<ModalButton> buttons = {{kRenderButton, kRenderButtonText, true}, {kCancelButton, "Cancel", false}};
  ModalOptions modal;
  modal.waitForOtherThreads = waitForOtherThreads;
  RunModalWindow(
      kRenderDialogTitle, buttons,
      [&](WindowHandle window, int button) {
        if (button == kCancelButton) {
          // Once Render has been pressed, Cancel does nothing: the running render ends the dialog
          // itself.
          if (!pressed) EndDialog(window, IDCANCEL);
          return;
        }
        // A second press while the first render runs (a box it shows delivers posted clicks) is ignored.
        if (button != kRenderButton || pressed) return;
        pressed = true;
        std::string error;
        rendered = Render(&error);
        if (rendered) {
          // Only successful renders are counted. A failure leaves the count alone and keeps its
          // reason until a later success clears it.
          ++renders_;
          lastError_.clear();
        } else {
          lastError_ = error;
          MessageBox(window, error.c_str(), kRenderDialogTitle, MB_OK | MB_ICONERROR);
        }
        EndDialog(window, rendered ? IDOK : IDCANCEL);
      },
      modal);
  return rendered;
}

}  // namespace host
