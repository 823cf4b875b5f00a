#include "host/render/scene_render.h"

#include <algorithm>
#include <new>
#include <vector>

#include "host/render/frame_pipeline.h"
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
  // A movie of 256 colours takes one sample a pixel unless asked: its palette would blur the steps anyway.
  MovieType type = MovieType::Avi;
  const bool paletted =
      settings.saveFile && MovieTypeOfPath(settings.output.fileName, &type) &&
      (type == MovieType::Flc || type == MovieType::Fli || (type == MovieType::Avi && job.aviBitsPerPixel == 8));
  options->look = ResolveLook(job.look, paletted);
  return true;
}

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

// The times of the job's frames, from the first to the last.
Interval RenderTimes(const SceneRenderJob& job) {
  const uint64_t count = FrameCount(job);
  return count == 0 ? Interval() : Interval(FrameTime(job, 0), FrameTime(job, count - 1));
}

bool RenderStream(const SceneRenderJob& job, MovieWriter* movie, std::string* error) {
  RenderOptions options;
  if (!CheckOptions(job, &options, error)) return false;
  const uint64_t count = FrameCount(job);
  ProgressScope progress(job, count);
  const uint64_t pixels = static_cast<uint64_t>(options.width) * options.height;
  int threads = job.threads > 0 ? job.threads : UsableCores();
  threads = std::clamp(threads, 1, kMostThreads);
  // Every worker holds a whole image, and a movie shorter than the workers is drawn in bands by all of them;
  // with several samples a pixel, a worker also holds each sample's colour and depth.
  const uint64_t perPixel = kBytesPerPixelInFlight + (options.look.samples > 1 ? 8ull * options.look.samples : 0);
  const uint64_t affordable = std::max<uint64_t>(1, kFramesInFlightBytes / (pixels * perPixel));
  threads = static_cast<int>(std::min<uint64_t>(threads, affordable));
  const size_t window = static_cast<size_t>(std::min<uint64_t>({affordable, 2ull * threads, count}));

  {
    // The caller captures the frames: the threads asked for are the workers, besides it.
    // Runs only for a paletted movie, which waits for its palette; the others store every pixel.
    const bool runs = movie && movie->TakesRuns();
    FramePipeline pipeline(options, window, threads + 1, count, !runs);
    SceneCapture own;
    SceneCapture& capture = job.capture ? *job.capture : own;
    capture.BeginRender(RenderTimes(job));
    RunLengthFrame image;
    std::vector<PixelColor> colours;
    uint64_t captured = 0;
    for (uint64_t next = 0; next < count; ++next) {
      while (captured < count && captured < next + pipeline.Window()) {
        if (!capture.Capture(job.root, job.camera, FrameTime(job, captured), pipeline.SceneOf(captured), error))
          return false;
        pipeline.HandIn(captured++);
      }
      if (runs ? !pipeline.Take(next, &image, error) : !pipeline.Take(next, &colours, error)) return false;
      if (movie && !(runs ? movie->AddFrame(image, error) : movie->AddFrame(colours, error))) return false;
      progress.FrameDone(next + 1);
    }
  }
  // The workers are back in the pool, where the movie's encoding finds them.
  if (movie) movie->SetThreads(threads);
  return !movie || movie->Finish(error);
}

}  // namespace

uint64_t FrameCount(const SceneRenderJob& job) {
  if (job.settings.timeType == REND_TIMESINGLE || job.ticksPerFrame <= 0) return 1;
  if (job.range.Empty()) return 0;
  // In 64 bits, as the ends of a range may lie further apart than 32 bits hold. A last partial
  // step adds no frame: 0 to 1600 at 160 ticks gives 11 frames, 0 to 1599 gives 10.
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
  capture.BeginRender(RenderTimes(job));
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
      *error = "The output file must be a .flc, .fli, .avi, .mp4 or .webm movie: " + settings.output.fileName;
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
    format.quality = job.movieQuality;
    MovieWriter movie;
    if (!movie.Open(settings.output.fileName, format, FrameCount(job), error)) return false;
    return RenderStream(job, &movie, error);
  } catch (const std::bad_alloc&) {
    *error = OutOfMemoryMessage(options);
    return false;
  }
}

}  // namespace host
