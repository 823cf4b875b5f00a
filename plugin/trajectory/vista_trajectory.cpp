/*
 * Builds a closed ring of five facings from two gate snapshots and samples the four turns between
 * neighbouring facings. The scene entry point reads both gates and hands them to the snapshot
 * builder. Evaluation then needs the full ring, since turn j reads nodes j and j + 1. A camera key
 * passes through its fraction, the turn's evaluation and the conversion to a motion sample.
 */
#include "plugin/trajectory/vista_trajectory.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "plugin/settings/settings.h"
#include "plugin/trajectory/rail_trajectory.h"
#include "plugin/trajectory/trajectory_evaluation.h"
#include "plugin/trajectory/vector_ops.h"

namespace skelvane {

namespace {

// Looking the other way along the same line swaps left and right, so the roll changes sign with
// the direction. The node is a copy, so the caller's facing stays.
TrajectoryNode TurnedRound(TrajectoryNode node) {
  node.direction = -node.direction;
  node.roll = -node.roll;
  return node;
}

}  // namespace

std::unique_ptr<Trajectory> BuildVistaTrajectoryFromSnapshots(const GatePassSnapshot& gateA,
                                                              const GatePassSnapshot& gateB, float fallbackSpeed) {
  auto trajectory = std::make_unique<Trajectory>();
  const TrajectoryNode a = NodeFromSnapshot(gateA, fallbackSpeed);
  const TrajectoryNode b = NodeFromSnapshot(gateB, fallbackSpeed);
  trajectory->nodes = {a, b, TurnedRound(a), TurnedRound(b), a};
  trajectory->nodeCount = kVistaNodeCount;
  // Runs after the ring is filled, so the turned nodes get frames from their own direction and
  // roll.
  for (TrajectoryNode& node : trajectory->nodes) node.frame = BuildFrame(node.position, node.direction, node.roll);
  return trajectory;
}

TrajectorySample EvaluateVistaTurn(const Trajectory& trajectory, int turn, float t) {
  assert(turn >= 0 && turn < kVistaTurnCount && trajectory.nodeCount == kVistaNodeCount);
  const TrajectoryNode& p = trajectory.nodes[turn];
  const TrajectoryNode& q = trajectory.nodes[turn + 1];
  TrajectorySample sample;
  sample.position = Combine(1 - t, p.position, t, q.position);
  // Blending two unit directions at right angles gives length 0.71 at t 0.5, hence the
  // normalizing.
  sample.tangent = Normalized(Combine(1 - t, p.direction, t, q.direction));
  sample.roll = t * q.roll + (1 - t) * p.roll;
  sample.speed = 0;
  sample.pitchHint = BlendForcedPitches(p.forcedPitch, q.forcedPitch, t);
  return sample;
}

int64_t VistaFrameCount(int32_t framesParameter) {
  int64_t frames = framesParameter;
  // 7 becomes 8; -3 becomes -2 and is then lifted to 6.
  if (frames % 2 != 0) ++frames;
  return std::max<int64_t>(frames, kVistaMinFrames);
}

int VistaTurnFromExit(const int32_t exits[4], int turn) {
  assert(turn >= 0 && turn < kVistaTurnCount);
  return exits[turn];
}

int VistaTurnToExit(const int32_t exits[4], int turn) {
  assert(turn >= 0 && turn < kVistaTurnCount);
  // Turn 3 wraps to exits[0], closing the ring.
  return exits[(turn + 1) % kVistaTurnCount];
}

std::string VistaCameraName(const int32_t exits[4], int turn, bool backward) {
  int from = VistaTurnFromExit(exits, turn);
  int to = VistaTurnToExit(exits, turn);
  if (backward) std::swap(from, to);
  char name[64];
  std::snprintf(name, sizeof name, "CamV%03dto%03d", from, to);
  return name;
}

float VistaKeyFraction(int frames, int key, bool backward) {
  assert(frames > 0 && key >= 0);
  // With 6 frames, keys 6 and 7 both give 1 forward and 0 backward.
  const int m = std::min(key, frames);
  return static_cast<float>(backward ? frames - m : m) / static_cast<float>(frames);
}

MotionSample VistaKeySample(const Trajectory& trajectory, int turn, int frames, int key, bool backward) {
  return MotionSampleFrom(EvaluateVistaTurn(trajectory, turn, VistaKeyFraction(frames, key, backward)));
}

std::unique_ptr<Trajectory> BuildVistaTrajectory(SceneNode* gateA, SceneNode* gateB) {
  if (gateA == nullptr || gateB == nullptr) return nullptr;
  GatePassSnapshot a, b;
  if (!ReadGateOrPass(gateA, &a) || !ReadGateOrPass(gateB, &b)) return nullptr;
  return BuildVistaTrajectoryFromSnapshots(a, b, theSettings.gatePassSpeed);
}

}  // namespace skelvane
