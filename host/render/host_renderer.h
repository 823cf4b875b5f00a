// The host's renderer as the host's commands reach it: command 109 makes the active view look through the
// scene's first camera; command 49 opens the modal "Render Scene" dialog, whose "Render" button renders the
// render settings' time through the active view into the output file and closes it, and whose Cancel
// closes it without rendering. Anyone may press the button: the Operator, or another thread through window
// messages.
#pragma once

#include <chrono>
#include <string>

#include "host/core/host_interface.h"
#include "host/render/frame_image.h"
#include "host/render/scene_render.h"

namespace host {

constexpr int kRenderButton = IDOK;
constexpr int kCancelButton = IDCANCEL;
constexpr char kRenderDialogTitle[] = "Render Scene";
constexpr char kRenderButtonText[] = "Render";

struct RendererOptions {
  PixelColor background = 0;
  int threads = 0;           // 0: every core
  int aviBitsPerPixel = 24;  // 8 or 24
  RenderLook look;
  int movieQuality = -1;  // MP4 and WebM: the constant rate factor; below 0 the codec's default
  // How long the dialog opened by command 49 waits for another thread to press Render before the Operator
  // acts (the plug-in's own worker presses it at once).
  std::chrono::milliseconds waitForOtherThreads{2000};
  // Told how each render goes; not owned.
  RenderProgress* progress = nullptr;
};

class HostRenderer {
 public:
  // Gives the host's commands 49 and 109 to this renderer, registers the triangle-mesh class (so that
  // scenes with imported models load) and counts the frames of MP4 and WebM movies for the host; the
  // commands and the counting are given back when the renderer goes.
  explicit HostRenderer(Host& host);
  ~HostRenderer();
  HostRenderer(const HostRenderer&) = delete;
  HostRenderer& operator=(const HostRenderer&) = delete;

  RendererOptions& Options() { return options_; }

  // Command 109: the view looks through the first selected camera, or with none selected through the
  // scene's first camera. False when the scene has no camera (the view is left as it was).
  bool ViewThroughCamera();
  // The camera the active view looks through: the one command 109 chose while it is still in the scene,
  // else the scene's first camera; null when there is none.
  SceneNode* ActiveCamera() const;

  // Command 49: runs the dialog; returns when it has closed. True when Render was pressed and the render
  // succeeded.
  bool RunRenderDialog(std::chrono::milliseconds waitForOtherThreads);
  // What the Render button does, without the dialog. False with the reason.
  bool Render(std::string* error);

  // The views Render would draw, written for other renderers (see ExportViews). False with the reason.
  bool ExportViews(const std::string& base, std::string* error);

  int RenderCount() const { return renders_; }
  const std::string& LastError() const { return lastError_; }

 private:
  SceneRenderJob Job() const;

  Host& host_;
  RendererOptions options_;
  SceneNode* activeCamera_ = nullptr;
  int renders_ = 0;
  std::string lastError_;
  // The world's meshes stay prepared from one render to the next while they do not change.
  SceneCapture capture_;
};

// The renderer given the host's commands, or null.
HostRenderer* RendererOf(const Host& host);

// The scene's first camera in scene node list order, or null.
SceneNode* FirstCamera(SceneNode* root);

}  // namespace host
