#include "plugin/trajectory/rail_motion.h"

#include <gtest/gtest.h>

#include <cmath>

#include "plugin/trajectory/frame.h"
#include "tests/support/trajectory_fixtures.h"

namespace skelvane {

namespace {

constexpr float kGravitation = 9.8f;

TEST(RailMotion, StraightRailOfLength100AtSpeed36Takes10SecondsAnd120Frames) {
  std::unique_ptr<Trajectory> t = MakeStraightRail(100, 36);
  t->gravitationExcluded = true;
  double total = 0;
  std::vector<MotionSample> samples = SampleRail(*t, 20, kGravitation, &total);
  EXPECT_EQ(samples.size(), 1024u);
  EXPECT_NEAR(total, 10.0, 1e-4);

  RailMotionResult result = ComputeRailMotion(*t, 12, 20, kGravitation, 122);
  ASSERT_EQ(result.status, RailMotionStatus::Ok);
  EXPECT_EQ(result.frameCount, 120);
  EXPECT_EQ(result.requiredFrames, 122);
  EXPECT_EQ(result.motion.frameCount, 120);
  ASSERT_EQ(result.motion.frames.size(), 121u);
  EXPECT_EQ(RailKeyCount(result.motion), 122);
  // Stretched onto whole frames: the last frame ends at 120 / 12 seconds.
  EXPECT_NEAR(result.motion.frames[120].time, 10.0f, 1e-5);
  EXPECT_EQ(result.motion.frames[0].position, samples[0].position);
  EXPECT_EQ(result.motion.frames[120].position, samples[1023].position);

  RailMotionResult shortRange = ComputeRailMotion(*t, 12, 20, kGravitation, 121);
  EXPECT_EQ(shortRange.status, RailMotionStatus::RangeTooShort);
  EXPECT_EQ(shortRange.requiredFrames, 122);
}

TEST(RailFrameCount, RoundsHalfUpThenMakesEven) {
  struct Case {
    int fps;
    double seconds;
    int frames;
  } cases[] = {{10, 4.25, 44},
               {10, 4.14, 42},
               {12, 10.0, 120},
               {12, 0.2, 2},
               {12, 1.0 / 3, 4},
               {12, 0, 0},
               // Counts far beyond any range stay exact as long as frameCount + 2 is an int.
               {12, 1.5e8, 1800000000},
               {1, 2147483643.0, 2147483644}};
  for (const Case& c : cases) EXPECT_EQ(RailFrameCount(c.fps, c.seconds), c.frames) << c.fps << " " << c.seconds;
  // A time that is no number gives no frames (too fast); an endless one more than any range holds, with
  // frameCount + 2 still an int.
  EXPECT_EQ(RailFrameCount(12, std::nan("")), 0);
  EXPECT_EQ(RailFrameCount(12, INFINITY), 2147483644);
}

TEST(RailMotion, TooFastIsReportedBeforeTheRangeAndCarriesTheFrameCount) {
  std::unique_ptr<Trajectory> t = MakeStraightRail(2, 36);  // 0.2 s: 2.4 frames, 2 after rounding
  t->gravitationExcluded = true;
  RailMotionResult result = ComputeRailMotion(*t, 12, 20, kGravitation, 0);
  EXPECT_EQ(result.status, RailMotionStatus::TooFast);
  EXPECT_EQ(result.frameCount, 2);

  t = MakeStraightRail(3.4f, 36);  // 0.34 s: 4.08 frames
  t->gravitationExcluded = true;
  result = ComputeRailMotion(*t, 12, 20, kGravitation, 6);
  EXPECT_EQ(result.status, RailMotionStatus::Ok);
  EXPECT_EQ(result.frameCount, 4);

  // A curve of length 0 takes no time.
  t = MakeStraightRail(0, 36);
  EXPECT_EQ(ComputeRailMotion(*t, 12, 20, kGravitation, 1000).status, RailMotionStatus::TooFast);
}

TEST(RailMotion, SpeedsBelowTheMinimalSpeedAreRaisedBeforeTiming) {
  std::unique_ptr<Trajectory> t = MakeStraightRail(100, 10);
  t->gravitationExcluded = true;
  double total = 0;
  std::vector<MotionSample> samples = SampleRail(*t, 20, kGravitation, &total);
  EXPECT_EQ(samples[500].speed, 20.0f);
  EXPECT_NEAR(total, 18.0, 1e-3);
  EXPECT_EQ(ComputeRailMotion(*t, 12, 20, kGravitation, 1000).frameCount, 216);
}

TEST(EvaluateWithGravitation, AddsTheFallenSpeedMostInTheMiddleOfASegment) {
  // From 36 to 36 over a drop of 5: v = 10, q = 198, M = 3.6 sqrt(198) ~ 50.66.
  const float fallen = static_cast<float>(3.6 * std::sqrt(198.0));
  struct Case {
    float startZ, endZ;
  } cases[] = {{5, 0}, {0, 5}};  // downhill and uphill alike
  for (const Case& c : cases) {
    GatePassValues a{.z = c.startZ, .speed = 36};
    GatePassValues b{.x = 100, .z = c.endZ, .speed = 36};
    std::unique_ptr<Trajectory> t = MakeCurve({a, b});
    const float length = t->totalLength;
    EXPECT_NEAR(EvaluateWithGravitation(*t, length / 2, true, 9.8f).speed, 0.5f * 36 + 0.5f * fallen, 1e-3);
    EXPECT_NEAR(EvaluateWithGravitation(*t, length / 2, true, 9.8f).speed, 43.33f, 0.01f);
    EXPECT_NEAR(EvaluateWithGravitation(*t, length / 4, true, 9.8f).speed, 0.75f * 36 + 0.25f * fallen, 1e-3);
    EXPECT_EQ(EvaluateWithGravitation(*t, 0, true, 9.8f).speed, 36.0f);
    EXPECT_EQ(EvaluateWithGravitation(*t, length, true, 9.8f).speed, 36.0f);
    // Gravitation off is the plain evaluation with speed and hint.
    EXPECT_NEAR(EvaluateWithGravitation(*t, length / 2, false, 9.8f).speed, 36, 1e-4);
  }
}

TEST(EvaluateWithGravitation, UsesTheSpeedAtTheHigherEnd) {
  // Uphill from 20 to 54 with h = 5: the higher end is the segment's end, v = 15.
  GatePassValues a{.speed = 20};
  GatePassValues b{.x = 100, .z = 5, .speed = 54};
  std::unique_ptr<Trajectory> t = MakeCurve({a, b});
  const float fallen = static_cast<float>(3.6 * std::sqrt(2 * (9.8 * 5 + 15.0 * 15.0 * 0.5)));
  EXPECT_NEAR(EvaluateWithGravitation(*t, t->totalLength / 2, true, 9.8f).speed, 0.5f * 37 + 0.5f * fallen, 1e-3);
  // A negative q (gravitation set against the climb) gives no fallen speed at all.
  EXPECT_NEAR(EvaluateWithGravitation(*t, t->totalLength / 2, true, -100).speed, 0.5f * 37, 1e-3);
  // On a level segment the fallen speed is the speed itself.
  GatePassValues c{.x = 100, .speed = 20};
  t = MakeCurve({a, c});
  EXPECT_NEAR(EvaluateWithGravitation(*t, t->totalLength / 2, true, 9.8f).speed, 20, 1e-3);
}

std::vector<MotionSample> SamplesAt(std::initializer_list<float> times) {
  std::vector<MotionSample> samples;
  for (float time : times) {
    MotionSample s;
    s.time = time;
    s.position = Point3(time, 0, 0);
    s.tangent = Point3(1, 0, 0);
    samples.push_back(s);
  }
  return samples;
}

TEST(PickRailFrames, EachFrameTakesTheFirstSampleStrictlyAfterItsTime) {
  // Frames every 0.25 s: a sample right on a frame's time does not serve it.
  std::vector<MotionSample> samples = SamplesAt({0, 0.1f, 0.25f, 0.3f, 0.5f, 0.6f, 0.9f, 1.0f});
  RailMotion motion;
  PickRailFrames(samples, 4, 4, &motion);
  ASSERT_EQ(motion.frames.size(), 5u);
  const float expected[] = {0, 0.3f, 0.6f, 0.9f, 1.0f};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(motion.frames[k].time, expected[k]) << k;
  for (const MotionSample& frame : motion.frames) EXPECT_EQ(frame.up, Point3(0, 0, 1));
}

TEST(PickRailFrames, FrameTimesAreFloatsLikeTheSampleTimes) {
  // 1/12 s as a float is 0.0833333358, a little after 1/12: a sample at exactly that time lies on frame
  // 1's time, not after it, so frame 1 takes the next sample.
  constexpr float kOneTwelfth = 0.0833333358f;
  static_assert(kOneTwelfth > 1.0 / 12);
  std::vector<MotionSample> samples = SamplesAt({0, kOneTwelfth, 0.1f, 0.2f, 0.3f, 0.4f});
  RailMotion motion;
  PickRailFrames(samples, 4, 12, &motion);
  const float expected[] = {0, 0.1f, 0.2f, 0.3f, 0.4f};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(motion.frames[k].time, expected[k]) << k;
}

TEST(PickRailFrames, FramesPastTheLastSampleTakeTheLastSample) {
  std::vector<MotionSample> samples = SamplesAt({0, 0.05f, 0.12f});
  RailMotion motion;
  PickRailFrames(samples, 4, 10, &motion);
  const float expected[] = {0, 0.12f, 0.12f, 0.12f, 0.12f};
  for (int k = 0; k <= 4; ++k) EXPECT_EQ(motion.frames[k].time, expected[k]) << k;
}

TEST(RailMotion, FramesCarryTheUpAxisOfTheirRolledFrame) {
  GatePassValues a{.roll = 30, .speed = 36};
  GatePassValues b{.x = 100, .roll = 30, .speed = 36};
  std::unique_ptr<Trajectory> t = MakeCurve({a, b});
  RailMotionResult result = ComputeRailMotion(*t, 12, 20, kGravitation, 1000);
  ASSERT_EQ(result.status, RailMotionStatus::Ok);
  for (const MotionSample& f : result.motion.frames) {
    Point3 up = GetFrameColumn(BuildFrame(f.position, f.tangent, f.roll), kFrameUp);
    EXPECT_EQ(f.up, up);
  }
  EXPECT_NEAR(result.motion.frames[10].up.y, -0.5f, 1e-4);
}

TEST(RailKeySample, ForwardRunsTheFramesBackwardRunsThemReversedBothRepeatTheirLast) {
  RailMotion motion;
  motion.frameCount = 4;
  for (int i = 0; i <= 4; ++i) {
    MotionSample s;
    s.time = static_cast<float>(i);
    motion.frames.push_back(s);
  }
  const float forward[] = {0, 1, 2, 3, 4, 4};
  const float backward[] = {4, 3, 2, 1, 0, 0};  // key 0 shows the end, the last two the start
  ASSERT_EQ(RailKeyCount(motion), 6);
  for (int key = 0; key < 6; ++key) {
    EXPECT_EQ(RailKeySample(motion, false, key).time, forward[key]);
    EXPECT_EQ(RailKeySample(motion, true, key).time, backward[key]);
  }
}

}  // namespace

}  // namespace skelvane
