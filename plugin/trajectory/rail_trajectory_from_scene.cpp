// The scene-facing half of the Rail curve: reading the Rail's Gates and Passes from their nodes.
#include "plugin/settings/settings.h"
#include "plugin/trajectory/rail_trajectory.h"

namespace skelvane {

// A node is tried as a Pass only after reading it as a Gate has failed.
bool ReadGateOrPass(SceneNode* node, GatePassSnapshot* snapshot) {
  return ReadGatePass(node, GatePassKind::Gate, snapshot) || ReadGatePass(node, GatePassKind::Pass, snapshot);
}

std::unique_ptr<Trajectory> BuildRailTrajectory(SceneNode* const links[kRailLinkSlots], bool fromForward,
                                                bool toForward, float defaultTension, float fromTension,
                                                float toTension) {
  // The same node at both ends would give the curve no length to run along, so the Rail gets none.
  if (links[0] == nullptr || links[1] == nullptr || links[0] == links[1]) return nullptr;

  SceneNode* kept[kRailLinkSlots - 2] = {};
  // Repeats are dropped here by handle, before any pass is read, and the slot order becomes the
  // route order.
  const int passCount = CollectRailPasses(links, kept);

  GatePassSnapshot start, end;
  if (!ReadGateOrPass(links[0], &start) || !ReadGateOrPass(links[1], &end)) return nullptr;
  std::vector<GatePassSnapshot> passes;
  for (int i = 0; i < passCount; ++i) {
    GatePassSnapshot pass;
    // An unreadable pass only shortens the route, while an unreadable gate above ends the build.
    if (ReadGateOrPass(kept[i], &pass)) passes.push_back(pass);
  }

  RailCurveParams params;
  params.fromForward = fromForward;
  params.toForward = toForward;
  params.defaultTension = defaultTension;
  params.fromTension = fromTension;
  params.toTension = toTension;
  // The speed setting is read at each build and stands in for gates and passes without a speed.
  return BuildRailTrajectoryFromSnapshots(start, end, passes, params, theSettings.gatePassSpeed);
}

}  // namespace skelvane
