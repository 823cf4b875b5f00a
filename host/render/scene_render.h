// The host's render of its scene into the output file of its render settings: every frame of the time
// the settings ask for, through one camera.
#pragma once

#include <string>
#include <vector>

#include "host/render/frame_renderer.h"
#include "host/sdk/node.h"
#include "host/sdk/render_settings.h"

namespace host {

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
};

// The times of the frames the settings ask for: the current time alone, or the range frame by frame
// (frames 0 to n give n + 1 frames). Empty for a range that ends before it starts.
std::vector<TimeValue> FrameTimes(const SceneRenderJob& job);

// The frames the job renders, taken from the scene, and the options they are rendered with. False with the
// reason (no frame in the range, no camera, a size that cannot be rendered).
bool CaptureRenderFrames(const SceneRenderJob& job, std::vector<FrameScene>* frames, RenderOptions* options,
                         std::string* error);

// Renders and, when the settings save the output, writes the movie file. False with the reason on failure;
// a failed render leaves no output file behind.
bool RenderScene(const SceneRenderJob& job, std::string* error);

}  // namespace host
