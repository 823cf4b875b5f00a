// Building a Rail's curve from its Gates and Passes.
#pragma once

#include <memory>
#include <vector>

#include "plugin/scene/network_model.h"
#include "plugin/trajectory/trajectory.h"

namespace skelvane {

// The Rail parameters that shape its curve (defaults: those of a new Rail).
struct RailCurveParams {
  bool fromForward = true;
  bool toForward = false;
  float defaultTension = 1.0f;
  float fromTension = 0.0f;
  float toTension = 0.0f;
};

// A Gate or Pass as a curve node: position, direction, roll (radians), speed (fallbackSpeed where it has
// none), tensions and forced pitch. The frame is left to the builder, which may still turn the node.
TrajectoryNode NodeFromSnapshot(const GatePassSnapshot& snapshot, float fallbackSpeed);

// The curve through start, the passes in order, and end. Fails (null) when the speed fill finds no
// speed before or after a node without one.
std::unique_ptr<Trajectory> BuildRailTrajectoryFromSnapshots(const GatePassSnapshot& start, const GatePassSnapshot& end,
                                                             const std::vector<GatePassSnapshot>& passes,
                                                             const RailCurveParams& params, float fallbackSpeed);

// The pass slots (links 2 to 7) that the route goes through: empty slots, the two gates and a repeat of
// the pass kept just before are left out. Returns how many were put into kept. Only compares handles.
int CollectRailPasses(SceneNode* const links[kRailLinkSlots], SceneNode* kept[kRailLinkSlots - 2]);

// A node read as a Gate or, failing that, as a Pass.
bool ReadGateOrPass(SceneNode* node, GatePassSnapshot* snapshot);

// links: start gate, end gate, Pass 1 to 6 (as ResolveRail gives them). Null when a gate is missing,
// both are the same node, a gate cannot be read, or the curve cannot be built. A pass that cannot be
// read is left out of the route.
std::unique_ptr<Trajectory> BuildRailTrajectory(SceneNode* const links[kRailLinkSlots], bool fromForward,
                                                bool toForward, float defaultTension, float fromTension,
                                                float toTension);

}  // namespace skelvane
