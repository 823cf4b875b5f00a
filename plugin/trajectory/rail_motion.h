// The camera's travel along a Rail: speeds with gravitation, timing and one curve point per movie frame.
#pragma once

#include <vector>

#include "plugin/trajectory/trajectory.h"

namespace skelvane {

// Samples taken along a Rail, whatever its length.
constexpr int kRailSampleCount = 1024;

struct MotionSample {
  Point3 position;
  Point3 tangent;  // unit
  PitchHint pitchHint;
  Point3 up;       // the lift direction of the camera; set for the samples picked as frames
  float roll = 0;  // radians, forced roll included
  float speed = 0;
  float time = 0;  // seconds from the start of the Rail
};

struct RailMotion {
  int frameCount = 0;                // even, at least 4
  std::vector<MotionSample> frames;  // frameCount + 1, one per movie frame
};

enum class RailMotionStatus { Ok, TooFast, RangeTooShort };

struct RailMotionResult {
  RailMotionStatus status = RailMotionStatus::Ok;
  int frameCount = 0;      // also for TooFast
  int requiredFrames = 0;  // frameCount + 2: what the animation range must reach
  RailMotion motion;       // only for Ok
};

// The speed-aware evaluation: on each segment the linear speed is blended with the speed a body would
// reach at the segment's lower end by falling from its higher end, most in the segment's middle.
TrajectorySample EvaluateWithGravitation(const Trajectory& trajectory, float s, bool gravitationOn, float gravitation);

// The samples along the Rail, evenly spaced in arc length, with speeds raised to minimalSpeed and the
// time at each; totalTime receives the travel time, summed in double.
std::vector<MotionSample> SampleRail(const Trajectory& trajectory, float minimalSpeed, float gravitation,
                                     double* totalTime);

// Frames for a travel time of seconds: rounded, and made even.
int RailFrameCount(int framesPerSecond, double seconds);

// Frame 0 is the first sample and frame frameCount the last; frame k takes the first sample whose time
// lies strictly after k / framesPerSecond (or the last sample). Fills the up axes.
void PickRailFrames(const std::vector<MotionSample>& samples, int frameCount, int framesPerSecond, RailMotion* motion);

RailMotionResult ComputeRailMotion(const Trajectory& trajectory, int framesPerSecond, float minimalSpeed,
                                   float gravitation, int rangeEndFrames);

// The up axis of a sample's frame (the roll included).
Point3 SampleUp(const Point3& position, const Point3& tangent, float roll);

// A curve sample as a camera key input, with its up axis.
MotionSample MotionSampleFrom(const TrajectorySample& sample);

// Keys of a rail camera (0 ... frameCount + 1): the forward camera runs the frames in order, the backward
// one from the last to the first; the last key repeats the final frame.
int RailKeyCount(const RailMotion& motion);
const MotionSample& RailKeySample(const RailMotion& motion, bool backward, int key);

}  // namespace skelvane
