// Renders captured frames into images, whole or in bands of rows.
#pragma once

#include <string>
#include <vector>

#include "host/render/rasterizer.h"
#include "host/render/render_look.h"
#include "host/render/run_length_frame.h"
#include "host/render/scene_capture.h"

namespace host {

struct RenderOptions {
  int width = 320;
  int height = 240;
  float pixelAspect = 1.0f;
  PixelColor background = 0;
  int threads = 0;  // 0: every core
  ResolvedLook look;
};

// The view of a frame: the camera's own clip planes when it clips manually, else planes around the
// frame's world.
bool MakeFrameView(const FrameScene& frame, const RenderOptions& options, ViewSetup* view, std::string* error);

// One frame into the image (resized to the options' size).
bool RenderFrame(const FrameScene& frame, const RenderOptions& options, Rasterizer* rasterizer, FrameImage* image,
                 std::string* error);
// The rows [top, bottom) of the frame alone (top a multiple of kBlockSize) into the image, which has the
// options' size; the rows come out as RenderFrame draws them, so that rasterizers may share a frame.
bool RenderRows(const FrameScene& frame, const RenderOptions& options, int top, int bottom, Rasterizer* rasterizer,
                FrameImage* image, std::string* error);

// The cores this process may run on (its CPU affinity, as a farm's task is given), at least 1: what "every
// core" means for the renderer.
int UsableCores();

// Every frame, on the options' number of threads; the results come in frame order.
bool RenderFrames(const std::vector<FrameScene>& frames, const RenderOptions& options,
                  std::vector<RunLengthFrame>* images, std::string* error);

// The reason a render gives when it runs out of memory.
std::string OutOfMemoryMessage(const RenderOptions& options);

}  // namespace host
