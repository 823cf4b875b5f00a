#include "host/render/scene_render.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <new>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "host/render/movie_writer.h"
#include "host/render/scene_capture.h"

namespace host {
namespace {

// What the frames in flight may hold at once: the images being drawn and the finished ones waiting for
// their turn. Each costs about this many bytes a pixel (colour and depth while drawn, runs when done).
constexpr uint64_t kFramesInFlightBytes = 512ull << 20;
constexpr uint64_t kBytesPerPixelInFlight = 16;

bool CheckOptions(const SceneRenderJob& job, RenderOptions* options, std::string* error) {
  const RenderSettings& settings = job.settings;
  if (settings.width < 1 || settings.height < 1) {
    *error = "The output size must be at least 1 x 1";
    return false;
  }
  if (FrameCount(job) == 0) {
    *error = "The animation range ends before it starts";
    return false;
  }
  options->width = settings.width;
  options->height = settings.height;
  options->pixelAspect = settings.pixelAspect;
  options->background = job.background;
  options->threads = job.threads;
  return true;
}

std::string OutOfMemory(const RenderOptions& options) {
  return "Not enough memory to render frames of " + std::to_string(options.width) + " x " +
         std::to_string(options.height);
}

// One frame drawn and compressed. Running out of memory fails the frame; what the drawing held goes, so
// that other frames in flight may still finish.
bool Draw(const FrameScene& scene, const RenderOptions& options, std::optional<Rasterizer>* rasterizer,
          FrameImage* image, RunLengthFrame* out, std::string* error) {
  try {
    if (!*rasterizer) rasterizer->emplace();
    if (!RenderFrame(scene, options, &**rasterizer, image, error)) return false;
    CompressFrame(*image, out);
    return true;
  } catch (const std::bad_alloc&) {
    rasterizer->reset();
    *image = FrameImage{};
    *error = OutOfMemory(options);
    return false;
  }
}

// Frames captured in order on the calling thread, rendered by a few workers, and handed back in order.
class FramePipeline {
 public:
  FramePipeline(const RenderOptions& options, size_t window, int threads) : options_(options), slots_(window) {
    for (int i = 0; i < threads; ++i) {
      // Fewer workers than asked for only makes it slower; with none the caller renders.
      try {
        workers_.emplace_back([this] { Work(); });
      } catch (const std::system_error&) {
        break;
      }
    }
  }
  ~FramePipeline() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      stop_ = true;
    }
    ready_.notify_all();
    for (std::thread& worker : workers_) worker.join();
  }

  size_t Window() const { return slots_.size(); }
  // The slot frame index (not yet handed in) is captured into.
  FrameScene* SceneOf(uint64_t index) { return &slots_[index % slots_.size()].scene; }
  void HandIn(uint64_t index) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[index % slots_.size()].state = kWaiting;
      handedIn_ = index + 1;
    }
    ready_.notify_one();
  }
  // Waits for frame index, handed in before, and takes its image.
  bool Take(uint64_t index, RunLengthFrame* image, std::string* error) {
    Slot& slot = slots_[index % slots_.size()];
    if (workers_.empty()) Render(slot);
    std::unique_lock<std::mutex> lock(mutex_);
    done_.wait(lock, [&] { return slot.state == kDone || slot.state == kFailed; });
    const bool ok = slot.state == kDone;
    if (ok)
      image->runs.swap(slot.image.runs), image->width = slot.image.width, image->height = slot.image.height;
    else
      *error = slot.error;
    slot.state = kFree;
    return ok;
  }

 private:
  enum State { kFree, kWaiting, kRendering, kDone, kFailed };
  struct Slot {
    FrameScene scene;
    RunLengthFrame image;
    State state = kFree;
    std::string error;
  };

  // Draws the slot's frame on the caller's thread, for a pipeline without workers.
  void Render(Slot& slot) {
    std::string error;
    const bool ok = Draw(slot.scene, options_, &rasterizer_, &image_, &slot.image, &error);
    std::lock_guard<std::mutex> lock(mutex_);
    slot.state = ok ? kDone : kFailed;
    if (!ok) slot.error = error;
  }

  void Work() {
    // Each worker draws with its own rasterizer and image, kept from frame to frame.
    std::optional<Rasterizer> rasterizer;
    FrameImage image;
    std::string error;
    for (;;) {
      Slot* slot = nullptr;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [&] { return stop_ || taken_ < handedIn_; });
        if (stop_) return;
        slot = &slots_[taken_++ % slots_.size()];
        slot->state = kRendering;
      }
      const bool ok = Draw(slot->scene, options_, &rasterizer, &image, &slot->image, &error);
      {
        std::lock_guard<std::mutex> lock(mutex_);
        slot->state = ok ? kDone : kFailed;
        if (!ok) slot->error = error;
      }
      done_.notify_all();
    }
  }

  const RenderOptions options_;
  std::vector<Slot> slots_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable ready_, done_;
  uint64_t handedIn_ = 0, taken_ = 0;
  bool stop_ = false;
  // The caller's own, when there are no workers.
  std::optional<Rasterizer> rasterizer_;
  FrameImage image_;
};

// Tells the job's progress that the render has begun, and that it has ended when it goes.
class ProgressScope {
 public:
  ProgressScope(const SceneRenderJob& job, uint64_t frames) : progress_(job.progress) {
    if (progress_) progress_->Begin(job.settings.saveFile ? job.settings.output.fileName : std::string(), frames);
  }
  ~ProgressScope() {
    if (progress_) progress_->End();
  }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
  void FrameDone(uint64_t done) {
    if (progress_) progress_->FrameDone(done);
  }

 private:
  RenderProgress* progress_;
};

bool RenderStream(const SceneRenderJob& job, MovieWriter* movie, std::string* error) {
  RenderOptions options;
  if (!CheckOptions(job, &options, error)) return false;
  const uint64_t count = FrameCount(job);
  ProgressScope progress(job, count);
  const uint64_t pixels = static_cast<uint64_t>(options.width) * options.height;
  int threads = job.threads > 0 ? job.threads : UsableCores();
  threads = std::clamp(threads, 1, 256);
  const uint64_t affordable = std::max<uint64_t>(1, kFramesInFlightBytes / (pixels * kBytesPerPixelInFlight));
  const size_t window = static_cast<size_t>(std::min<uint64_t>({affordable, 2ull * threads, count}));
  threads = static_cast<int>(std::min<uint64_t>(threads, window));

  FramePipeline pipeline(options, window, threads);
  SceneCapture own;
  SceneCapture& capture = job.capture ? *job.capture : own;
  capture.BeginRender();
  RunLengthFrame image;
  uint64_t captured = 0;
  for (uint64_t next = 0; next < count; ++next) {
    while (captured < count && captured < next + pipeline.Window()) {
      if (!capture.Capture(job.root, job.camera, FrameTime(job, captured), pipeline.SceneOf(captured), error))
        return false;
      pipeline.HandIn(captured++);
    }
    if (!pipeline.Take(next, &image, error)) return false;
    if (movie && !movie->AddFrame(image, error)) return false;
    progress.FrameDone(next + 1);
  }
  return !movie || movie->Finish(error);
}

}  // namespace

uint64_t FrameCount(const SceneRenderJob& job) {
  if (job.settings.timeType == REND_TIMESINGLE || job.ticksPerFrame <= 0) return 1;
  if (job.range.Empty()) return 0;
  const int64_t span = static_cast<int64_t>(job.range.End()) - job.range.Start();
  return static_cast<uint64_t>(span / job.ticksPerFrame) + 1;
}

TimeValue FrameTime(const SceneRenderJob& job, uint64_t index) {
  if (job.settings.timeType == REND_TIMESINGLE || job.ticksPerFrame <= 0) return job.currentTime;
  return static_cast<TimeValue>(job.range.Start() + static_cast<int64_t>(index) * job.ticksPerFrame);
}

bool ForEachRenderFrame(const SceneRenderJob& job, const FrameVisitor& visit, RenderOptions* options,
                        std::string* error) {
  if (!CheckOptions(job, options, error)) return false;
  SceneCapture capture;
  FrameScene frame;
  const uint64_t count = FrameCount(job);
  for (uint64_t i = 0; i < count; ++i) {
    if (!capture.Capture(job.root, job.camera, FrameTime(job, i), &frame, error)) return false;
    if (!visit(i, frame, error)) return false;
  }
  return true;
}

bool RenderScene(const SceneRenderJob& job, std::string* error) {
  const RenderSettings& settings = job.settings;
  MovieType type = MovieType::Flc;
  if (settings.saveFile) {
    if (settings.output.fileName.empty()) {
      *error = "No output file is set in the render settings";
      return false;
    }
    if (!MovieTypeOfPath(settings.output.fileName, &type)) {
      *error = "The output file must be a .flc, .fli or .avi movie: " + settings.output.fileName;
      return false;
    }
  }
  RenderOptions options;
  if (!CheckOptions(job, &options, error)) return false;
  try {
    if (!settings.saveFile) return RenderStream(job, nullptr, error);
    MovieFormat format;
    format.width = settings.width;
    format.height = settings.height;
    format.pixelAspect = settings.pixelAspect;
    format.ticksPerFrame = job.ticksPerFrame;
    format.aviBitsPerPixel = job.aviBitsPerPixel;
    MovieWriter movie;
    if (!movie.Open(settings.output.fileName, format, FrameCount(job), error)) return false;
    return RenderStream(job, &movie, error);
  } catch (const std::bad_alloc&) {
    *error = OutOfMemory(options);
    return false;
  }
}

}  // namespace host
