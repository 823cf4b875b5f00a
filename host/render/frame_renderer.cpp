#include "host/render/frame_renderer.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

namespace host {
namespace {

Box3 WorldBox(const FrameScene& frame) {
  Box3 world;
  for (const RenderItem& item : frame.items) {
    const Box3 local = item.clusters ? item.clusters->bounds : item.mesh->getBoundingBox();
    if (local.IsEmpty()) continue;
    for (int i = 0; i < 8; ++i) world += item.objectTM.PointTransform(local[i]);
  }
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
    view->nearClip = std::max(frame.nearClip, 1e-4f);
    view->farClip = frame.farClip;  // a far plane before the near one shows nothing, as asked
  } else {
    SetAutomaticClipRange(WorldBox(frame), view);
  }
  return true;
}

bool RenderFrame(const FrameScene& frame, const RenderOptions& options, Rasterizer* rasterizer, FrameImage* image,
                 std::string* error) {
  ViewSetup view;
  if (!MakeFrameView(frame, options, &view, error)) return false;
  if (image->width != options.width || image->height != options.height) image->Resize(options.width, options.height);
  rasterizer->Begin(image, view, options.background);
  // Items captured without their prepared mesh get one for this frame alone.
  std::vector<ClusteredMesh> prepared;
  prepared.reserve(frame.items.size());
  std::vector<MeshDraw> draws;
  draws.reserve(frame.items.size());
  for (const RenderItem& item : frame.items) {
    const ClusteredMesh* mesh = item.clusters.get();
    if (!mesh) mesh = &prepared.emplace_back(ClusterMesh(*item.mesh));
    draws.push_back({mesh, item.objectTM, item.colour});
  }
  rasterizer->DrawMeshes(draws.data(), draws.size());
  return true;
}

int UsableCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  if (sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 0) return CPU_COUNT(&cores);
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

bool RenderFrames(const std::vector<FrameScene>& frames, const RenderOptions& options,
                  std::vector<RunLengthFrame>* images, std::string* error) {
  images->assign(frames.size(), RunLengthFrame{});
  int threads = options.threads > 0 ? options.threads : UsableCores();
  threads = std::clamp(threads, 1, static_cast<int>(std::max<size_t>(1, frames.size())));

  std::atomic<size_t> next{0};
  std::atomic<bool> failed{false};
  std::mutex errorLock;
  auto work = [&] {
    Rasterizer rasterizer;
    FrameImage image;
    std::string message;
    for (size_t i = next++; i < frames.size() && !failed; i = next++) {
      if (!RenderFrame(frames[i], options, &rasterizer, &image, &message)) {
        std::lock_guard<std::mutex> lock(errorLock);
        if (!failed.exchange(true)) *error = message;
        return;
      }
      (*images)[i] = CompressFrame(image);
    }
  };
  std::vector<std::thread> pool;
  for (int i = 1; i < threads; ++i) {
    // Fewer threads than asked for only makes it slower.
    try {
      pool.emplace_back(work);
    } catch (const std::system_error&) {
      break;
    }
  }
  work();
  for (std::thread& t : pool) t.join();
  return !failed;
}

}  // namespace host
