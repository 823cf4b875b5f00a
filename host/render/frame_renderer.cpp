/*
 * Turns scene snapshots into pixels, either one frame into an image or a whole list into
 * run-length frames. A list goes through a FramePipeline, whose drawers come back to RenderRows
 * here for each band of rows; a single frame is the same call with all its rows. Each call works
 * out the view again from the scene and options, so bands of one frame share only the image and
 * write separate rows of it.
 */
#include "host/render/frame_renderer.h"

#include <sched.h>

#include <algorithm>
#include <cassert>
#include <thread>

#include "host/render/frame_pipeline.h"
#include "host/render/shaded_raster.h"

namespace host {
namespace {

Box3 WorldBox(const FrameScene& frame) {
  if (!frame.world) return Box3();
  Box3 world = frame.world->fixedBox;
  // The fixed box leaves out the changed items, so theirs are added for this frame.
  for (const RenderItem& item : frame.changed) Include(&world, WorldBoxOf(item));
  return world;
}

}  // namespace

bool MakeFrameView(const FrameScene& frame, const RenderOptions& options, ViewSetup* view, std::string* error) {
  if (!MakeViewSetup(frame.cameraTM, frame.fov, options.width, options.height, options.pixelAspect, view)) {
    *error =
        "The camera's view cannot be rendered (its transform, field of view, the output size or the pixel "
        "aspect is degenerate)";
    return false;
  }
  if (frame.manualClip) {
    // Keeps a zero or negative near distance from reaching the projection.
    view->nearClip = std::max(frame.nearClip, 1e-4f);
    view->farClip = frame.farClip;  // a far plane before the near one shows nothing, as asked
  } else {
    SetAutomaticClipRange(WorldBox(frame), view);
  }
  return true;
}

bool RenderFrame(const FrameScene& frame, const RenderOptions& options, Rasterizer* rasterizer, FrameImage* image,
                 std::string* error) {
  if (image->width != options.width || image->height != options.height) image->Resize(options.width, options.height);
  return RenderRows(frame, options, 0, options.height, rasterizer, image, error);
}

bool RenderRows(const FrameScene& frame, const RenderOptions& options, int top, int bottom, Rasterizer* rasterizer,
                FrameImage* image, std::string* error) {
  assert(image->width == options.width && image->height == options.height);
  ViewSetup view;
  if (!MakeFrameView(frame, options, &view, error)) return false;
  // A look that isn't plain is drawn without the caller's rasterizer, which stays untouched.
  if (!options.look.Plain()) {
    // Its buffers stay with the thread from frame to frame.
    thread_local ShadedRasterizer shaded;
    shaded.Draw(frame, view, options.look, options.background, top, bottom, image);
    return true;
  }
  rasterizer->Begin(image, view, options.background, top, bottom);
  // Items made without their prepared mesh get one for these rows alone.
  std::vector<ClusteredMesh> prepared;
  std::vector<MeshDraw> draws;
  if (frame.world) draws.reserve(frame.world->items.size());
  ForEachItem(frame, [&](const RenderItem& item) {
    const ClusteredMesh* mesh = item.clusters.get();
    if (!mesh) {
      // draws keeps pointers into prepared, so growing it later would leave them dangling: the
      // room is reserved before the first mesh goes in.
      if (prepared.capacity() == 0) prepared.reserve(frame.world->items.size());
      mesh = &prepared.emplace_back(ClusterMesh(*item.mesh));
    }
    draws.push_back({mesh, item.objectTM, item.colour, item.shades ? item.shades->data() : nullptr});
  });
  rasterizer->DrawMeshes(draws.data(), draws.size());
  return true;
}

int UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) return CPU_COUNT(&cores);
  // hardware_concurrency may return 0 when the count is unknown.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool RenderFrames(const std::vector<FrameScene>& frames, const RenderOptions& options,
                  std::vector<RunLengthFrame>* images, std::string* error) {
  images->assign(frames.size(), RunLengthFrame{});
  const int threads = std::clamp(options.threads > 0 ? options.threads : UsableCores(), 1, kMostThreads);
  // Two frames per thread, but no more than there are: 4 threads give 8 for 100 frames and 3 for 3
  // frames. An empty list still gets 1.
  const size_t window = std::clamp<size_t>(2 * static_cast<size_t>(threads), 1, std::max<size_t>(1, frames.size()));
  FramePipeline pipeline(options, window, threads, frames.size());
  size_t handedIn = 0;
  for (size_t next = 0; next < frames.size(); ++next) {
    // The first pass fills the window; after that each frame taken frees the slot for one more.
    for (; handedIn < frames.size() && handedIn < next + window; ++handedIn)
      pipeline.HandIn(handedIn, &frames[handedIn]);
    // Images taken before the failure stay filled. The pipeline's destructor waits for its
    // workers, which may still be reading frames.
    if (!pipeline.Take(next, &(*images)[next], error)) return false;
  }
  return true;
}

std::string OutOfMemoryMessage(const RenderOptions& options) {
  return "Not enough memory to render frames of " + std::to_string(options.width) + " x " +
         std::to_string(options.height);
}

}  // namespace host
