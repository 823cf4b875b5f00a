// The scene-facing half of the vista turns: reading the two gates from their nodes.
#include "plugin/settings/settings.h"
#include "plugin/trajectory/rail_trajectory.h"
#include "plugin/trajectory/vista_trajectory.h"

namespace skelvane {

std::unique_ptr<Trajectory> BuildVistaTrajectory(SceneNode* gateA, SceneNode* gateB) {
  if (gateA == nullptr || gateB == nullptr) return nullptr;
  GatePassSnapshot a, b;
  if (!ReadGateOrPass(gateA, &a) || !ReadGateOrPass(gateB, &b)) return nullptr;
  return BuildVistaTrajectoryFromSnapshots(a, b, theSettings.gatePassSpeed);
}

}  // namespace skelvane
