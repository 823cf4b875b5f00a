// A render's progress on a terminal: one line, rewritten in place, with the movie, the frames done of
// all, the frames a second and the time left. A render that is over within a few seconds shows nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>

#include "host/render/scene_render.h"

namespace host::app {

class ProgressLine : public RenderProgress {
 public:
  // Seconds on a clock that never goes back.
  using Clock = std::function<double()>;
  static double SteadySeconds();

  // Nothing is shown before quietSeconds have passed, then at most every updateSeconds.
  explicit ProgressLine(std::ostream& out, Clock clock = SteadySeconds, double quietSeconds = 2,
                        double updateSeconds = 0.25);

  void Begin(const std::string& output, uint64_t frames) override;
  void FrameDone(uint64_t done) override;
  void End() override;

 private:
  void Show(const std::string& text);

  std::ostream& out_;
  Clock clock_;
  double quiet_, update_;
  std::string name_;
  uint64_t frames_ = 0, done_ = 0;
  double start_ = 0, shownAt_ = 0;
  bool shown_ = false;
};

// "1:09" or "2:03:04".
std::string ClockTime(double seconds);

// "frame 40 of 120, 20.0 frames/s, 0:04 left" after that many seconds.
std::string FramesDoneText(uint64_t done, uint64_t frames, double elapsed);

}  // namespace host::app
