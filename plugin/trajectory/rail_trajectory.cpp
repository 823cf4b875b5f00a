/*
 * Builds the curve of a rail from snapshots of its two ends and the passes between. Each snapshot
 * becomes a node, an end may be turned around, and four steps then complete the node list:
 * tangents, cubic coefficients, arc lengths and speeds. Each step reads what earlier ones wrote,
 * so their order is fixed. CollectRailPasses stands apart and reduces a rail's link slots to the
 * passes of its route.
 */
#include "plugin/trajectory/rail_trajectory.h"

#include <algorithm>

#include "plugin/common/constants.h"
#include "plugin/trajectory/vector_ops.h"

namespace skelvane {

namespace {

// The Hermite segment of node at parameter u.
Point3 SegmentPoint(const TrajectoryNode& node, float u) {
  return ((node.coefficientA * u + node.coefficientB) * u + node.outTangent) * u + node.base;
}

// Floats are compared with kZero in double, so a value of exactly 1e-12f (just below 1e-12) still counts as
// none.
void SetTangents(Trajectory& trajectory) {
  std::vector<TrajectoryNode>& nodes = trajectory.nodes;
  const int last = trajectory.nodeCount - 1;

  float chordSum = 0;
  for (int i = 0; i < last; ++i) chordSum += Distance(nodes[i].position, nodes[i + 1].position);
  // The fallback tangent length is the mean chord times defaultTension: chords 10 and 30 with
  // tension 1.5 give 30. The division needs at least two nodes, which the builder ensures by
  // always adding both ends.
  const float defaultMagnitude = (chordSum / static_cast<float>(last)) * trajectory.defaultTension;

  for (int i = 0; i <= last; ++i) {
    TrajectoryNode& node = nodes[i];
    // The frame is taken from direction and roll as they are now, so an end must be reversed
    // before this step.
    node.frame = BuildFrame(node.position, node.direction, node.roll);
    // Both tangents scale with the chord that follows; the last node keeps the last chord.
    const int from = std::min(i, last - 1);
    const float chord = Distance(nodes[from].position, nodes[from + 1].position);

    // The node's own tension is tried first, then the default; on the first node a fromTension of
    // the rail overrides both. The in tangent works alike, with toTension on the last node.
    float out = node.tensionForward > kZero ? node.tensionForward * chord : defaultMagnitude;
    if (i == 0 && trajectory.fromTension > kZero) out = trajectory.fromTension * chord;
    float in = node.tensionBackward > kZero ? node.tensionBackward * chord : defaultMagnitude;
    if (i == last && trajectory.toTension > kZero) in = trajectory.toTension * chord;

    node.outTangent = node.direction * out;
    node.inTangent = node.direction * in;
    node.base = node.position;
  }
}

void SetCoefficients(Trajectory& trajectory) {
  std::vector<TrajectoryNode>& nodes = trajectory.nodes;
  const int last = trajectory.nodeCount - 1;
  for (int i = 0; i < last; ++i) {
    TrajectoryNode& node = nodes[i];
    const TrajectoryNode& next = nodes[i + 1];
    Point3 d = next.position - node.position;
    Point3 t0 = node.outTangent;
    Point3 t1 = next.inTangent;
    // These coefficients make the segment meet the next node: at u = 1 A and B add up to d - t0,
    // and SegmentPoint adds t0 and base, giving next.position. The slope there is t1.
    node.coefficientA = d * -2.0f + t1 + t0;
    node.coefficientB = d * 3.0f - t0 * 2.0f - t1;
    node.rollDelta = next.roll - node.roll;
    node.nextForcedPitch = next.forcedPitch;
  }
  // No segment starts at the last node, so its coefficients and deltas are zero and its values
  // stay constant.
  TrajectoryNode& end = nodes[last];
  end.coefficientA = Point3();
  end.coefficientB = Point3();
  end.rollDelta = 0;
  end.speedDelta = 0;
  end.nextForcedPitch = end.forcedPitch;
}

void SetArcLengths(Trajectory& trajectory) {
  std::vector<TrajectoryNode>& nodes = trajectory.nodes;
  const int last = trajectory.nodeCount - 1;
  float arc = 0;
  for (int i = 0; i < last; ++i) {
    TrajectoryNode& node = nodes[i];
    Point3 previous = SegmentPoint(node, 0.0f);
    float length = 0;
    // The length is a sum of about a hundred short chords. The limit lies slightly above 1 so that
    // rounding in the repeated addition cannot drop the final step.
    for (float u = 0.01f; u <= 1.0001f; u += 0.01f) {
      Point3 p = SegmentPoint(node, u);
      length += Distance(previous, p);
      previous = p;
    }
    node.segmentLength = length;
    // Holds the length of all segments before this one; FillSpeeds interpolates over these
    // positions.
    node.arcStart = arc;
    arc += length;
  }
  nodes[last].segmentLength = 0;
  nodes[last].arcStart = arc;
  trajectory.totalLength = arc;
}

// Interior nodes without a speed take it from their nearest neighbours with one, by arc position.
bool FillSpeeds(Trajectory& trajectory) {
  std::vector<TrajectoryNode>& nodes = trajectory.nodes;
  const int last = trajectory.nodeCount - 1;
  for (int i = 1; i < last; ++i) {
    if (nodes[i].speed > kZero) continue;
    int before = i - 1;
    while (before >= 0 && !(nodes[before].speed > kZero)) --before;
    int after = i + 1;
    while (after <= last && !(nodes[after].speed > kZero)) ++after;
    // A node can be filled only between two nodes with speeds. The ends are not filled themselves,
    // so an end without a speed can make this fail.
    if (before < 0 || after > last) return false;
    const float speedA = nodes[before].speed, sA = nodes[before].arcStart;
    const float speedB = nodes[after].speed, sB = nodes[after].arcStart;
    const float s = nodes[i].arcStart;
    // Speeds 10 at arc 0 and 40 at arc 30 give 20 at arc 10. That node then serves as a neighbour:
    // arc 20 gets 30, still on the same line. Neighbours at practically the same arc would divide
    // by zero, so the earlier speed is taken.
    nodes[i].speed = sB - sA < kZero ? speedA : ((sB - s) * speedA + (s - sA) * speedB) / (sB - sA);
  }
  // Runs after the filling, since the differences must use the final speeds.
  for (int i = 0; i < last; ++i) nodes[i].speedDelta = nodes[i + 1].speed - nodes[i].speed;
  return true;
}

// Turns a gate end of the rail around: the curve passes through the other side of the gate.
void Reverse(TrajectoryNode& node) {
  node.direction = -node.direction;
  node.roll = -node.roll;
}

}  // namespace

TrajectoryNode NodeFromSnapshot(const GatePassSnapshot& snapshot, float fallbackSpeed) {
  TrajectoryNode node;
  node.position = Point3(snapshot.x, snapshot.y, snapshot.z);
  // A negative speed counts as missing too. If the fallback is itself no more than kZero, an
  // interior node is left for FillSpeeds to interpolate.
  node.speed = snapshot.speed < kZero ? fallbackSpeed : snapshot.speed;
  node.tensionBackward = snapshot.tensionBackward;
  node.tensionForward = snapshot.tensionForward;
  node.forcedPitch = snapshot.forcedPitch;
  // Roll is kept in radians for BuildFrame, while yaw and pitch stay in degrees for
  // DirectionFromAngles.
  node.roll = static_cast<float>(snapshot.roll * kDegreesToRadians);
  node.direction = DirectionFromAngles(snapshot.yaw, snapshot.pitch);
  return node;
}

std::unique_ptr<Trajectory> BuildRailTrajectoryFromSnapshots(const GatePassSnapshot& start, const GatePassSnapshot& end,
                                                             const std::vector<GatePassSnapshot>& passes,
                                                             const RailCurveParams& params, float fallbackSpeed) {
  auto trajectory = std::make_unique<Trajectory>();
  trajectory->nodeCount = static_cast<int>(passes.size()) + 2;
  trajectory->nodes.reserve(trajectory->nodeCount);

  TrajectoryNode first = NodeFromSnapshot(start, fallbackSpeed);
  if (!params.fromForward) {
    // The curve leaves through the back of the start, so the backward tension has to shape the out
    // tangent, which reads tensionForward.
    first.tensionForward = first.tensionBackward;
    Reverse(first);
  }
  TrajectoryNode final = NodeFromSnapshot(end, fallbackSpeed);
  if (params.toForward) {
    // The mirror case at the end: the in tangent reads tensionBackward, so the forward tension is
    // moved there when the end is reversed.
    final.tensionBackward = final.tensionForward;
    Reverse(final);
  }
  trajectory->nodes.push_back(first);
  for (const GatePassSnapshot& pass : passes) trajectory->nodes.push_back(NodeFromSnapshot(pass, fallbackSpeed));
  trajectory->nodes.push_back(final);

  trajectory->defaultTension = params.defaultTension;
  trajectory->startReversed = !params.fromForward;
  trajectory->endReversed = params.toForward;
  trajectory->fromTension = params.fromTension;
  trajectory->toTension = params.toTension;

  SetTangents(*trajectory);
  SetCoefficients(*trajectory);
  SetArcLengths(*trajectory);
  // A null result means that some interior node could not be given a speed.
  if (!FillSpeeds(*trajectory)) return nullptr;
  return trajectory;
}

// Slots 0 and 1 hold the ends. The slots P, P, null, P, Q, start, P after them yield P, Q, P:
// empty slots and the ends are skipped and do not separate repeats. The caller's array needs room
// for every slot after the first two.
int CollectRailPasses(SceneNode* const links[kRailLinkSlots], SceneNode* kept[kRailLinkSlots - 2]) {
  SceneNode* start = links[0];
  SceneNode* end = links[1];
  int count = 0;
  for (int slot = 2; slot < kRailLinkSlots; ++slot) {
    SceneNode* pass = links[slot];
    if (pass == nullptr || pass == start || pass == end) continue;
    // Only a repeat of the pass just kept is dropped; a route may come back to a pass later.
    if (count > 0 && kept[count - 1] == pass) continue;
    kept[count++] = pass;
  }
  return count;
}

}  // namespace skelvane
