// Evaluating a curve at an arc position or a segment at a parameter.
#pragma once

#include "plugin/trajectory/trajectory.h"

namespace skelvane {

// Where an arc position falls: on an end node (endNode >= 0), or at parameter u of a segment.
struct CurvePosition {
  int endNode = -1;
  int segment = 0;
  float u = 0;
};
CurvePosition LocateOnCurve(const Trajectory& trajectory, float s);

// A node as a sample: its position, direction, roll and speed, and its own forced pitch at weight 1.
TrajectorySample NodeSample(const TrajectoryNode& node);

// The pull toward the forced pitches (degrees) of two nodes at t in [0, 1] from the first to the second.
// A pitch below the least forced pitch is none; a lone forced pitch fades away from its node; two blend
// at full weight.
PitchHint BlendForcedPitches(float from, float to, float t);

// The segment from node to next at u in [0, 1]. With the pitch hint asked for, a segment between two
// forced-pitch nodes is the straight chord.
TrajectorySample EvaluateSegment(const TrajectoryNode& node, const TrajectoryNode& next, float u, bool wantSpeed,
                                 bool wantPitchHint);

// The Rail's forced-roll profile applied to the roll (radians) at arc position s strictly inside the curve.
float ApplyForcedRoll(const Trajectory& trajectory, float s, float roll);

TrajectorySample EvaluateTrajectory(const Trajectory& trajectory, float s, bool wantSpeed, bool wantPitchHint);

}  // namespace skelvane
