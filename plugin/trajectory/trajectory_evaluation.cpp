/*
 * Turns an arc position on a curve into a position, direction, roll and, on request, speed and
 * pitch hint. The position is first located on an end node or within a segment; an end node is
 * returned as it stands, while a segment is evaluated as a cubic and then given the forced roll.
 * The fraction of the segment's length covered serves directly as the cubic's parameter.
 */
#include "plugin/trajectory/trajectory_evaluation.h"

#include <cassert>

#include "plugin/common/constants.h"
#include "plugin/trajectory/vector_ops.h"

namespace skelvane {

namespace {

float ForcedPitchOrNone(float angle) { return angle < kMinForcedPitch ? 0.0f : angle; }

}  // namespace

// With segments of 40 and 60, s = 70 falls in segment 1 at u = (70 - 40) / 60 = 0.5. Positions
// outside the curve are held to its end nodes.
CurvePosition LocateOnCurve(const Trajectory& trajectory, float s) {
  assert(trajectory.nodeCount >= 2 && static_cast<int>(trajectory.nodes.size()) == trajectory.nodeCount);
  CurvePosition at;
  const int last = trajectory.nodeCount - 1;
  if (s >= trajectory.totalLength) {
    at.endNode = last;
    return at;
  }
  if (s <= 0) {
    at.endNode = 0;
    return at;
  }
  for (int i = 0; i < last; ++i) {
    const TrajectoryNode& node = trajectory.nodes[i];
    if (s < node.arcStart + node.segmentLength) {
      at.segment = i;
      at.u = node.segmentLength < 1e-12 ? 0.0f : (s - node.arcStart) / node.segmentLength;
      return at;
    }
  }
  // Reached when rounding leaves the last segment's end just short of totalLength.
  at.endNode = last;
  return at;
}

TrajectorySample NodeSample(const TrajectoryNode& node) {
  TrajectorySample sample;
  sample.position = node.position;
  sample.tangent = Normalized(node.direction);
  sample.roll = node.roll;
  sample.speed = node.speed;
  if (node.forcedPitch >= kMinForcedPitch) sample.pitchHint = {node.forcedPitch, 1.0f};
  return sample;
}

TrajectorySample EvaluateSegment(const TrajectoryNode& node, const TrajectoryNode& next, float u, bool wantSpeed,
                                 bool wantPitchHint) {
  TrajectorySample sample;

  // The shorter way round: a step of 350 degrees is one of -10.
  float delta = node.rollDelta;
  if (delta > kPiFloat) delta -= kTwoPiFloat;
  if (delta < -kPiFloat) delta += kTwoPiFloat;
  // Not wrapped again, so a roll going from 170 to -170 degrees runs on to 190.
  sample.roll = u * delta + node.roll;

  if (wantSpeed) sample.speed = node.speed + u * node.speedDelta;

  sample.position = ((node.coefficientA * u + node.coefficientB) * u + node.outTangent) * u + node.base;
  sample.tangent = Normalized(((node.coefficientA * 3.0f) * u + node.coefficientB * 2.0f) * u + node.outTangent);

  if (wantPitchHint) {
    sample.pitchHint = BlendForcedPitches(node.forcedPitch, node.nextForcedPitch, u);
    if (ForcedPitchOrNone(node.forcedPitch) != 0 && ForcedPitchOrNone(node.nextForcedPitch) != 0) {
      // Between two forced pitches the camera keeps to the chord.
      sample.position = Combine(1 - u, node.base, u, next.base);
      Point3 tangent = Combine(1 - u, node.outTangent, u, next.inTangent);
      // The two tangents can cancel out, and Normalize then leaves no direction to use.
      if (Normalize(tangent) == 0.0f) tangent = Normalized(node.outTangent);
      sample.tangent = tangent;
    }
  }
  return sample;
}

// At t = 0.25, pitches 20 and 40 give 25 at weight 1, while 30 and none give 30 at weight 0.75.
PitchHint BlendForcedPitches(float from, float to, float t) {
  const float e = ForcedPitchOrNone(from);
  const float f = ForcedPitchOrNone(to);
  if (e == 0 && f == 0) return {0, 0};
  if (e == 0) return {f, t};
  if (f == 0) return {e, 1 - t};
  return {t * f + (1 - t) * e, 1};
}

float ApplyForcedRoll(const Trajectory& trajectory, float s, float roll) {
  const ForcedRoll& profile = trajectory.forcedRoll;
  if (!profile.on || !(trajectory.totalLength > 0)) return roll;
  const float a = s / trajectory.totalLength;
  // Past this test the divisor of whichever branch runs is above zero, since a lies strictly
  // between start and end.
  if (a <= profile.start || a >= profile.end) return roll;
  const float rho = static_cast<float>(roll * kRadiansToDegrees);
  float degrees;
  if (a <= profile.peakAt) {
    // Rises linearly from the curve's own roll to the peak angle: with start 0.2, peak 90 degrees
    // at 0.5 and own roll 10, a = 0.35 gives 50.
    degrees = (profile.peakAngle * (a - profile.start) + rho * (profile.peakAt - a)) / (profile.peakAt - profile.start);
  } else {
    degrees = (profile.peakAngle * (profile.end - a) + rho * (a - profile.peakAt)) / (profile.end - profile.peakAt);
  }
  return static_cast<float>(degrees * kDegreesToRadians);
}

TrajectorySample EvaluateTrajectory(const Trajectory& trajectory, float s, bool wantSpeed, bool wantPitchHint) {
  CurvePosition at = LocateOnCurve(trajectory, s);
  // End nodes skip the forced roll, and carry their speed and pitch hint whether asked for or not.
  if (at.endNode >= 0) return NodeSample(trajectory.nodes[at.endNode]);
  TrajectorySample sample =
      EvaluateSegment(trajectory.nodes[at.segment], trajectory.nodes[at.segment + 1], at.u, wantSpeed, wantPitchHint);
  Normalize(sample.tangent);
  sample.roll = ApplyForcedRoll(trajectory, s, sample.roll);
  return sample;
}

}  // namespace skelvane
