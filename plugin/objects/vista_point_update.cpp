/*
 * Carries a Vista Point from its link names to its mesh. The names are resolved to two nodes, the
 * nodes give a trajectory, and the first frame of that trajectory places the drum.
 * UpdateVistaPointForNode hands this recompute to the shared update of linked objects as a
 * callback.
 */
#include <cstring>

#include "plugin/objects/linked_update.h"
#include "plugin/objects/marker_mesh.h"
#include "plugin/objects/vista_drum_mesh.h"
#include "plugin/objects/vista_point_object.h"
#include "plugin/settings/settings.h"
#include "plugin/trajectory/vista_trajectory.h"

namespace skelvane {

std::unique_ptr<Trajectory> BuildVistaPointPath(VistaPointObject* vista, int32_t* start, int32_t* end) {
  char gates[kVistaLinkSlots][kLinkSlotSize];
  std::memcpy(gates, vista->links.slots, sizeof gates);
  ResolvedVistaPoint resolved;
  bool ok = ResolveVistaPoint(vista->links, &resolved, start, end);
  // A byte comparison of the whole slots: a difference in any byte, even after a terminator, shows
  // the names again.
  if (std::memcmp(gates, vista->links.slots, sizeof gates) != 0) ShowVistaPointNames(vista);
  if (!ok) return nullptr;
  return BuildVistaTrajectory(resolved.nodes[0], resolved.nodes[1]);
}

bool RecomputeVistaPoint(VistaPointObject* vista, int32_t* start, int32_t* end) {
  vista->state.valid = false;
  vista->mesh.FreeAll();
  std::unique_ptr<Trajectory> path = BuildVistaPointPath(vista, start, end);
  // A missing path and a path without nodes end alike, with valid still false.
  if (path && !path->nodes.empty()) {
    const Frame& frame = path->nodes[0].frame;
    // The gate and pass size serves as the drum's diameter and the rail radius as its height.
    BuildVistaDrumMesh(vista->mesh, theSettings.gatePassSize, theSettings.railRadius,
                       GetFrameColumn(frame, kFrameOrigin), GetFrameColumn(frame, kFrameForward),
                       GetFrameColumn(frame, kFrameSide), GetFrameColumn(frame, kFrameUp));
    vista->state.valid = true;
  }
  if (!vista->state.valid) BuildPlaceholderCube(vista->mesh, theSettings.gatePassSize);
  vista->mesh.InvalidateGeomCache();
  return vista->state.valid;
}

void UpdateVistaPointForNode(VistaPointObject* vista, TimeValue t, SceneNode* node) {
  UpdateLinkedNode(vista, t, node, RecomputeVistaPoint, FormatVistaPointName);
}

void RefreshVistaPoint(VistaPointObject* vista) { RefreshLinkedObject(vista); }

}  // namespace skelvane
