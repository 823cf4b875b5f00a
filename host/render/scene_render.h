// The host's render of its scene into the output file of its render settings: every frame of the time
// the settings ask for, through one camera. Frames are taken from the scene, rendered and written as a
// stream, a few at a time, so that memory stays the same whatever the number of frames.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "host/render/frame_renderer.h"
#include "host/render/render_look.h"
#include "host/render/scene_capture.h"
#include "host/sdk/node.h"
#include "host/sdk/render_settings.h"

namespace host {

// Told how a render goes, on the thread that renders: Begin before the first frame, FrameDone as each
// frame is written, in order, and End once the render has stopped, whether it succeeded or not.
class RenderProgress {
 public:
  virtual ~RenderProgress() = default;
  virtual void Begin(const std::string& output, uint64_t frames) = 0;
  virtual void FrameDone(uint64_t done) = 0;
  virtual void End() = 0;
};

struct SceneRenderJob {
  RenderSettings settings;
  SceneNode* root = nullptr;
  SceneNode* camera = nullptr;
  Interval range;             // the animation range, for the active time segment
  TimeValue currentTime = 0;  // for a single frame
  int ticksPerFrame = 160;
  PixelColor background = 0;
  int threads = 0;  // 0: every core
  int aviBitsPerPixel = 24;
  RenderLook look;
  int movieQuality = -1;  // MP4 and WebM: the constant rate factor; below 0 the codec's default
  // Meshes prepared by earlier renders, kept for this one; null: prepared for this render alone.
  SceneCapture* capture = nullptr;
  RenderProgress* progress = nullptr;  // none: nobody is told
};

// How many frames the settings ask for: one for the current time alone, or the range frame by frame
// (frames 0 to n give n + 1 frames); none for a range that ends before it starts.
uint64_t FrameCount(const SceneRenderJob& job);
// The time of frame index (below FrameCount).
TimeValue FrameTime(const SceneRenderJob& job, uint64_t index);

// Takes the frames the job renders from the scene one after the other (on the calling thread, the UI's)
// and hands each to visit, with the options they are rendered with; stops at the first that fails. False
// with the reason (no frame in the range, no camera, a size that cannot be rendered, visit's own).
using FrameVisitor = std::function<bool(uint64_t index, const FrameScene& frame, std::string* error)>;
bool ForEachRenderFrame(const SceneRenderJob& job, const FrameVisitor& visit, RenderOptions* options,
                        std::string* error);

// Renders and, when the settings save the output, writes the movie file. Whatever can be known before
// (the movie's limits, the free space of its folder) is checked before the first frame. False with the
// reason on failure (running out of memory too); a failed render leaves a movie of that name as it was.
bool RenderScene(const SceneRenderJob& job, std::string* error);

}  // namespace host
