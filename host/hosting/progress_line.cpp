/*
 * Shows the progress of a render as one terminal line that is rewritten in place. Begin must come
 * first, as it sets the name, the frame count and the start time; FrameDone then updates the line
 * and End closes it. The shown_ flag links them: a run too short to show anything also ends
 * without output.
 */
#include "host/hosting/progress_line.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace host::app {

// A steady clock, so that setting the system time does not disturb the elapsed seconds.
double ProgressLine::SteadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

ProgressLine::ProgressLine(std::ostream& out, Clock clock, double quietSeconds, double updateSeconds)
    : out_(out), clock_(std::move(clock)), quiet_(quietSeconds), update_(updateSeconds) {}

void ProgressLine::Begin(const std::string& output, uint64_t frames) {
  name_ = output.empty() ? std::string() : std::filesystem::path(output).filename().string();
  frames_ = frames;
  done_ = 0;
  start_ = clock_();
  shown_ = false;
}

void ProgressLine::FrameDone(uint64_t done) {
  done_ = done;
  const double now = clock_();
  const double elapsed = now - start_;
  // Silent during the quiet time, between updates, and at the last frame, which End reports. The
  // first line needs no wait for update_, as shown_ is still false.
  if (elapsed < quiet_ || (shown_ && now - shownAt_ < update_) || done_ >= frames_) return;
  Show(FramesDoneText(done_, frames_, elapsed));
  shownAt_ = now;
}

// 100 of 400 frames in 8 seconds give "frame 100 of 400, 12.5 frames/s, 0:24 left", from 300 /
// 12.5.
std::string FramesDoneText(uint64_t done, uint64_t frames, double elapsed) {
  const double perSecond = elapsed > 0 ? static_cast<double>(done) / elapsed : 0;
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.1f", perSecond);
  std::string text = "frame " + std::to_string(done) + " of " + std::to_string(frames) + ", " + rate + " frames/s";
  // A rate of 0 would divide by zero, and with done above frames the unsigned difference would
  // wrap round.
  if (perSecond > 0 && done <= frames)
    text += ", " + ClockTime(static_cast<double>(frames - done) / perSecond) + " left";
  return text;
}

void ProgressLine::End() {
  if (!shown_) return;
  const double elapsed = clock_() - start_;
  if (done_ >= frames_)
    Show(std::to_string(frames_) + " frames in " + ClockTime(elapsed));
  else
    Show("stopped after frame " + std::to_string(done_) + " of " + std::to_string(frames_));
  out_ << "\n" << std::flush;
  // A second End prints nothing.
  shown_ = false;
}

void ProgressLine::Show(const std::string& text) {
  // Back to the line's start, and the rest of the old line cleared.
  out_ << "\rrendering" << (name_.empty() ? "" : " " + name_) << ": " << text << "\x1b[K" << std::flush;
  shown_ = true;
}

// Rounds before splitting, so 59.6 gives "1:00" and not "0:60"; 3725 gives "1:02:05". Negative
// times count as 0.
std::string ClockTime(double seconds) {
  const long long total = std::llround(std::max(0.0, seconds));
  char text[48];
  if (total >= 3600)
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", total / 3600, total / 60 % 60, total % 60);
  else
    std::snprintf(text, sizeof text, "%lld:%02lld", total / 60, total % 60);
  return text;
}

}  // namespace host::app
