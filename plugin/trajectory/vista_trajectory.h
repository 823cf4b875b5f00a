// A Vista Point's turns: five orientations of its two gates, the turns between them, their frame count,
// camera names and key schedule.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "plugin/scene/network_model.h"
#include "plugin/trajectory/rail_motion.h"
#include "plugin/trajectory/trajectory.h"

namespace skelvane {

constexpr int kVistaNodeCount = 5;
constexpr int kVistaTurnCount = 4;
constexpr int kVistaCamerasPerPoint = 2 * kVistaTurnCount;
constexpr int kVistaMinFrames = 6;

// Nodes: A, B, A turned round, B turned round, A again. Only the nodes are filled.
std::unique_ptr<Trajectory> BuildVistaTrajectoryFromSnapshots(const GatePassSnapshot& gateA,
                                                              const GatePassSnapshot& gateB, float fallbackSpeed);
// Null when a gate is missing or cannot be read as a Gate or Pass.
std::unique_ptr<Trajectory> BuildVistaTrajectory(SceneNode* gateA, SceneNode* gateB);

// Turn j (0 to 3) at fraction t: from facing node j to facing node j + 1, standing still (speed 0).
TrajectorySample EvaluateVistaTurn(const Trajectory& trajectory, int turn, float t);

// The frames parameter made even and at least 6; in 64 bits, since a text file may set the parameter to
// any integer and the largest odd one has no even successor in 32.
int64_t VistaFrameCount(int32_t framesParameter);

// exits: exitAFront, exitBFront, exitABack, exitBBack. Turn j runs from exit X[j] to X[j + 1] with
// X = (exits..., exitAFront); its backward camera runs the other way.
int VistaTurnFromExit(const int32_t exits[4], int turn);
int VistaTurnToExit(const int32_t exits[4], int turn);
std::string VistaCameraName(const int32_t exits[4], int turn, bool backward);

// The turn fraction of key i (0 ... frames + 1) of the turn's forward or backward camera.
float VistaKeyFraction(int frames, int key, bool backward);
// The key's sample, up axis included; written as a forward key.
MotionSample VistaKeySample(const Trajectory& trajectory, int turn, int frames, int key, bool backward);

}  // namespace skelvane
