/*
 * Works out how long a camera takes to travel a rail and which curve point each movie frame shows.
 * ComputeRailMotion drives it: SampleRail walks the trajectory in equal arc steps and adds up
 * times, RailFrameCount turns the total into frames, and PickRailFrames chooses a sample per frame
 * once the times are stretched to fit. RailKeyCount and RailKeySample then present the frames as
 * camera keys, in either direction.
 */
#include "plugin/trajectory/rail_motion.h"

#include <cassert>
#include <cmath>
#include <limits>

#include "plugin/common/constants.h"
#include "plugin/trajectory/frame.h"
#include "plugin/trajectory/trajectory_evaluation.h"
#include "plugin/trajectory/vector_ops.h"

namespace skelvane {

namespace {

// The largest even frame count whose frameCount + 2 (what the range must hold) is still an int. Far
// beyond any animation range the host can hold, so a capped count fails exactly as the true one would.
constexpr double kFrameCountLimit = std::numeric_limits<int>::max() - 3;

// Leaves up and time at their defaults; SampleRail fills the time, and PickRailFrames or
// MotionSampleFrom the up axis.
MotionSample FromTrajectorySample(const TrajectorySample& sample) {
  MotionSample motion;
  motion.position = sample.position;
  motion.tangent = sample.tangent;
  motion.pitchHint = sample.pitchHint;
  motion.roll = sample.roll;
  motion.speed = sample.speed;
  return motion;
}

}  // namespace

TrajectorySample EvaluateWithGravitation(const Trajectory& trajectory, float s, bool gravitationOn, float gravitation) {
  if (!gravitationOn) return EvaluateTrajectory(trajectory, s, true, true);

  CurvePosition at = LocateOnCurve(trajectory, s);
  // Exactly on a node no blending is needed: the blend below gives the linear speed full weight at
  // both segment ends.
  if (at.endNode >= 0) return NodeSample(trajectory.nodes[at.endNode]);

  const TrajectoryNode& node = trajectory.nodes[at.segment];
  const TrajectoryNode& next = trajectory.nodes[at.segment + 1];
  TrajectorySample sample = EvaluateSegment(node, next, at.u, true, true);
  Normalize(sample.tangent);
  sample.roll = ApplyForcedRoll(trajectory, s, sample.roll);
  const float linear = sample.speed;

  // Speeds are divided by kSpeedFactor for the energy sum and multiplied by it again in fallen, so
  // the blend mixes like with like.
  const float vStart = static_cast<float>(node.speed / kSpeedFactor);
  const float vEnd = static_cast<float>((node.speed + node.speedDelta) / kSpeedFactor);
  float h, vHigh;
  if (next.position.z >= node.position.z) {
    h = next.position.z - node.position.z;
    vHigh = vEnd;
  } else {
    h = node.position.z - next.position.z;
    vHigh = vStart;
  }
  // Energy balance: the square of the low speed is 2 * gravitation * h plus the square of the high
  // one. With gravitation 10, h 5 and vHigh 0, q is 100 and vLow 10.
  const float q = static_cast<float>(2 * (gravitation * h + vHigh * vHigh * 0.5));
  // The guard also catches a negative q, which a negative gravitation can produce, before the
  // square root.
  const float vLow = q <= 1e-8f ? 0.0f : std::sqrt(q);
  const float fallen = static_cast<float>(kSpeedFactor * vLow);

  // The weight of the linear speed is 1 at both ends and 0.5 in the middle. At u = 0.25 it is
  // 0.75, so linear 20 and fallen 40 give 25.
  const float w = std::fabs(at.u - 0.5f) + 0.5f;
  sample.speed = w * linear + (1 - w) * fallen;
  return sample;
}

int RailFrameCount(int framesPerSecond, double seconds) {
  double rounded = std::floor(framesPerSecond * seconds + 0.5);
  // A time that is no number gives no frames (too fast); an endless one more than any range holds.
  if (std::isnan(rounded) || rounded < 0) return 0;
  // The cap must come before the cast, because converting a double beyond the range of int is
  // undefined. At 25 frames per second, 3 seconds give 75, made 76 below.
  if (rounded > kFrameCountLimit) rounded = kFrameCountLimit;
  int frames = static_cast<int>(rounded);
  if (frames % 2 != 0) ++frames;
  return frames;
}

std::vector<MotionSample> SampleRail(const Trajectory& trajectory, float minimalSpeed, float gravitation,
                                     double* totalTime) {
  std::vector<MotionSample> samples(kRailSampleCount);
  // 1024 samples span 1023 steps, which puts the last one at the end of the rail.
  const float step = trajectory.totalLength / static_cast<float>(kRailSampleCount - 1);
  const bool gravitationOn = !trajectory.gravitationExcluded;
  for (int j = 0; j < kRailSampleCount; ++j) {
    samples[j] = FromTrajectorySample(
        EvaluateWithGravitation(trajectory, static_cast<float>(j) * step, gravitationOn, gravitation));
    // Raised before the times are summed, so a positive minimalSpeed also keeps meanSpeed below
    // from being zero.
    if (samples[j].speed < minimalSpeed) samples[j].speed = minimalSpeed;
  }

  double time = 0;
  samples[0].time = 0;
  for (int k = 1; k < kRailSampleCount; ++k) {
    const float distance = Distance(samples[k].position, samples[k - 1].position);
    const float meanSpeed = (samples[k].speed + samples[k - 1].speed) / 2;
    // Each gap takes its straight-line distance over the mean of its two end speeds. The sum stays
    // in double so that rounding does not pile up over the gaps.
    time += kSpeedFactor * distance / meanSpeed;
    samples[k].time = static_cast<float>(time);
  }
  *totalTime = time;
  return samples;
}

void PickRailFrames(const std::vector<MotionSample>& samples, int frameCount, int framesPerSecond, RailMotion* motion) {
  assert(samples.size() >= 2 && frameCount >= 1);
  const int lastSample = static_cast<int>(samples.size()) - 1;
  motion->frameCount = frameCount;
  motion->frames.assign(frameCount + 1, MotionSample());
  motion->frames[0] = samples[0];
  motion->frames[frameCount] = samples[lastSample];
  // The cursor never goes back: each sample serves at most the frames up to its own time.
  int cursor = 1;
  // At 30 frames per second frame 15 falls at 0.5 s; with samples at 0.49, 0.5 and 0.51 it takes
  // the one at 0.51. The first and last frames are already set and stay out of the loop.
  for (int k = 1; k < frameCount; ++k) {
    // The frame time is a float like the sample times: a sample lying exactly on it does not serve it.
    const float frameTime = static_cast<float>(k) / static_cast<float>(framesPerSecond);
    while (samples[cursor].time <= frameTime && cursor != lastSample) ++cursor;
    motion->frames[k] = samples[cursor];
  }
  for (MotionSample& frame : motion->frames) frame.up = SampleUp(frame.position, frame.tangent, frame.roll);
}

RailMotionResult ComputeRailMotion(const Trajectory& trajectory, int framesPerSecond, float minimalSpeed,
                                   float gravitation, int rangeEndFrames) {
  RailMotionResult result;
  double total = 0;
  std::vector<MotionSample> samples = SampleRail(trajectory, minimalSpeed, gravitation, &total);

  // The counts are stored before the checks, so a failed result still tells the caller how many
  // frames were worked out.
  result.frameCount = RailFrameCount(framesPerSecond, total);
  result.requiredFrames = result.frameCount + 2;
  // Leaving here also covers a total of zero or one that is not a number, so the division by total
  // further down is never reached with either.
  if (result.frameCount < 4) {
    result.status = RailMotionStatus::TooFast;
    return result;
  }
  if (rangeEndFrames < result.requiredFrames) {
    result.status = RailMotionStatus::RangeTooShort;
    return result;
  }

  // Stretch the times so that the last sample ends exactly on the last frame.
  const double duration = static_cast<double>(result.frameCount) / framesPerSecond;
  // A total of 3 s at 25 frames per second became 76 frames, or 3.04 s, so the times grow by a
  // factor of about 1.0133.
  const float factor = static_cast<float>(duration / total);
  for (MotionSample& sample : samples) sample.time = sample.time * factor;

  PickRailFrames(samples, result.frameCount, framesPerSecond, &result.motion);
  return result;
}

Point3 SampleUp(const Point3& position, const Point3& tangent, float roll) {
  return GetFrameColumn(BuildFrame(position, tangent, roll), kFrameUp);
}

MotionSample MotionSampleFrom(const TrajectorySample& sample) {
  MotionSample motion = FromTrajectorySample(sample);
  motion.up = SampleUp(motion.position, motion.tangent, motion.roll);
  return motion;
}

int RailKeyCount(const RailMotion& motion) { return motion.frameCount + 2; }

// With frameCount 4 the backward keys 0 to 4 read frames 4, 3, 2, 1, 0, and key 5 reads frame 0
// again. The reference points into motion.frames, so the motion must outlive it.
const MotionSample& RailKeySample(const RailMotion& motion, bool backward, int key) {
  assert(key >= 0 && key <= motion.frameCount + 1);
  assert(static_cast<int>(motion.frames.size()) == motion.frameCount + 1);
  if (key > motion.frameCount) return backward ? motion.frames[0] : motion.frames[motion.frameCount];
  return backward ? motion.frames[motion.frameCount - key] : motion.frames[key];
}

}  // namespace skelvane
