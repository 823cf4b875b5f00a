/*
 * Tests the progress line of a render against a clock the tests move by hand, so rates and
 * remaining times come out exact without waiting. A render goes through Begin, FrameDone with the
 * frames done so far, and End; what was printed is read back from a string stream.
 */
#include "host/hosting/progress_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using host::app::ClockTime;
using host::app::ProgressLine;

class Progress : public ::testing::Test {
 protected:
  std::ostringstream out;
  double now = 100;
  ProgressLine line{out, [this] { return now; }};
};

TEST_F(Progress, ARenderOverWithinTheQuietTimeShowsNothing) {
  line.Begin("/tmp/out/flight.flc", 25);
  // 25 steps of 0.07 s make 1.75 s, still within the quiet time.
  for (uint64_t done = 1; done <= 25; ++done) {
    now += 0.07;
    line.FrameDone(done);
  }
  line.End();
  EXPECT_EQ(out.str(), "");
}

TEST_F(Progress, ALongRenderRewritesOneLineWithFramesRateAndTimeLeftAndEndsIt) {
  line.Begin("/tmp/out/flight.flc", 300);
  now += 1.5;
  line.FrameDone(3);
  EXPECT_EQ(out.str(), "");
  now += 1.5;  // 3 s in: 6 frames, 2 a second, 294 to go
  line.FrameDone(6);
  EXPECT_EQ(out.str(), "\rrendering flight.flc: frame 6 of 300, 2.0 frames/s, 2:27 left\x1b[K");
  now += 0.1;  // too soon to show again
  line.FrameDone(7);
  EXPECT_EQ(out.str(), "\rrendering flight.flc: frame 6 of 300, 2.0 frames/s, 2:27 left\x1b[K");
  out.str("");
  now += 146.9;  // 150 s in
  line.FrameDone(300);
  line.End();
  EXPECT_EQ(out.str(), "\rrendering flight.flc: 300 frames in 2:30\x1b[K\n");

  // A render that fails says where it stopped; one that renders no file names none.
  out.str("");
  line.Begin("", 10);
  now += 5;
  line.FrameDone(1);
  line.End();
  // One frame in 5 s is 0.2 frames a second, so the nine left take 45 s.
  EXPECT_EQ(
      out.str(),
      "\rrendering: frame 1 of 10, 0.2 frames/s, 0:45 left\x1b[K\rrendering: stopped after frame 1 of 10\x1b[K\n");
}

TEST(ProgressClock, MinutesAndSecondsThenHours) {
  EXPECT_EQ(ClockTime(0), "0:00");
  // Rounded to whole seconds first, so 59.6 carries into the minute and never shows as 0:60.
  EXPECT_EQ(ClockTime(59.6), "1:00");
  EXPECT_EQ(ClockTime(147), "2:27");
  EXPECT_EQ(ClockTime(7384), "2:03:04");
  EXPECT_EQ(ClockTime(-3), "0:00");
}

}  // namespace
