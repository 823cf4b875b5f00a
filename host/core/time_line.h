// The host's time settings: frame rate, current time, animation range and animate mode.
#pragma once

#include "host/sdk/values.h"

namespace host {

constexpr int kTicksPerSecond = 4800;
constexpr int kDefaultFrameRate = 30;
constexpr int kDefaultRangeEndFrame = 100;

struct TimeLine {
  int frameRate = kDefaultFrameRate;
  TimeValue currentTime = 0;
  Interval range{0, kDefaultRangeEndFrame*(kTicksPerSecond / kDefaultFrameRate)};
  bool animateMode = false;

  int TicksPerFrame() const { return kTicksPerSecond / frameRate; }
  // Ticks per frame follow; false (nothing changed) for a rate that gives no whole tick per frame.
  bool SetFrameRate(int framesPerSecond) {
    if (framesPerSecond <= 0 || framesPerSecond > kTicksPerSecond) return false;
    frameRate = framesPerSecond;
    return true;
  }
};

}  // namespace host
