#include "host/render/scene_render.h"

#include "host/render/movie_file.h"
#include "host/render/scene_capture.h"

namespace host {

std::vector<TimeValue> FrameTimes(const SceneRenderJob& job) {
  std::vector<TimeValue> times;
  if (job.settings.timeType == REND_TIMESINGLE || job.ticksPerFrame <= 0) {
    times.push_back(job.currentTime);
    return times;
  }
  if (job.range.Empty()) return times;
  for (int64_t t = job.range.Start(); t <= job.range.End(); t += job.ticksPerFrame)
    times.push_back(static_cast<TimeValue>(t));
  return times;
}

bool CaptureRenderFrames(const SceneRenderJob& job, std::vector<FrameScene>* frames, RenderOptions* options,
                         std::string* error) {
  const RenderSettings& settings = job.settings;
  if (settings.width < 1 || settings.height < 1) {
    *error = "The output size must be at least 1 x 1";
    return false;
  }
  const std::vector<TimeValue> times = FrameTimes(job);
  if (times.empty()) {
    *error = "The animation range ends before it starts";
    return false;
  }
  frames->assign(times.size(), FrameScene{});
  SceneCapture capture;
  for (size_t i = 0; i < times.size(); ++i)
    if (!capture.Capture(job.root, job.camera, times[i], &(*frames)[i], error)) return false;
  options->width = settings.width;
  options->height = settings.height;
  options->pixelAspect = settings.pixelAspect;
  options->background = job.background;
  options->threads = job.threads;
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
  if (settings.width < 1 || settings.height < 1) {
    *error = "The output size must be at least 1 x 1";
    return false;
  }
  const size_t frameCount = FrameTimes(job).size();
  if (frameCount == 0) {
    *error = "The animation range ends before it starts";
    return false;
  }
  MovieFormat format;
  format.width = settings.width;
  format.height = settings.height;
  format.pixelAspect = settings.pixelAspect;
  format.ticksPerFrame = job.ticksPerFrame;
  format.aviBitsPerPixel = job.aviBitsPerPixel;
  if (settings.saveFile && !CanWriteMovie(type, format, frameCount, error)) return false;

  std::vector<FrameScene> frames;
  RenderOptions options;
  if (!CaptureRenderFrames(job, &frames, &options, error)) return false;
  std::vector<RunLengthFrame> images;
  if (!RenderFrames(frames, options, &images, error)) return false;
  if (!settings.saveFile) return true;
  return WriteMovie(settings.output.fileName, format, images, error);
}

}  // namespace host
