// The curve of a Rail (or the five orientations of a Vista Point) as the trajectory engine builds and
// evaluates it.
#pragma once

#include <vector>

#include "plugin/scene/network_model.h"
#include "plugin/trajectory/frame.h"

namespace skelvane {

// A forced pitch below this many degrees means none.
constexpr float kMinForcedPitch = 5.0f;

// How strongly the view is pulled toward a forced pitch (degrees); (0, 0) is none.
struct PitchHint {
  float angle = 0;
  float weight = 0;
  bool operator==(const PitchHint&) const = default;
};

struct TrajectorySample {
  Point3 position;
  Point3 tangent;  // unit
  float roll = 0;  // radians
  float speed = 0;
  PitchHint pitchHint;
};

// One Gate or Pass of a curve and the segment that starts at it.
struct TrajectoryNode {
  Point3 position;
  Point3 direction;  // unit: the way the curve passes through the node
  float roll = 0;    // radians
  float speed = 0;
  float tensionBackward = 0;
  float tensionForward = 0;
  float forcedPitch = 0;  // degrees
  Frame frame;
  Point3 coefficientA;  // cubic
  Point3 coefficientB;  // quadratic
  Point3 outTangent;    // also the linear coefficient
  Point3 base;          // the constant coefficient: the position
  Point3 inTangent;
  float speedDelta = 0;       // next node's speed minus this one's
  float rollDelta = 0;        // next node's roll minus this one's, not wrapped
  float nextForcedPitch = 0;  // on the last node its own
  float segmentLength = 0;
  float arcStart = 0;  // on the last node the total length
  bool operator==(const TrajectoryNode&) const = default;
};
static_assert(sizeof(TrajectoryNode) == 43 * sizeof(float));

struct ForcedRoll {
  bool on = false;
  float start = 0, end = 0, peakAt = 0;  // fractions of totalLength
  float peakAngle = 0;                   // degrees
  bool operator==(const ForcedRoll&) const = default;
};

struct Trajectory {
  int nodeCount = 0;
  float defaultTension = 0;
  bool startReversed = false;  // the Rail's fromForward is off
  bool endReversed = false;    // the Rail's toForward is on
  bool fromCap = false;
  bool toCap = false;
  float radius = 5.0f;
  bool forwardCamera = true;
  bool backwardCamera = true;
  int sides = 8;
  SegmentationType segmentationType = SegmentationType::Angle;
  float segmentationValue = 1.0f;
  bool gravitationExcluded = false;
  float totalLength = 0;
  float fromTension = 0;
  float toTension = 0;
  ForcedRoll forcedRoll;
  std::vector<TrajectoryNode> nodes;  // nodeCount of them
  bool operator==(const Trajectory&) const = default;
};

}  // namespace skelvane
