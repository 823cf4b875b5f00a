/*
 * Finds the exits of a pair of gates by walking the scene's Rails and reading the gate numbers
 * from their names. Each Rail that ends at one of the gates stores its other gate in a slot chosen
 * by that gate and by toForward, and the search succeeds once the four slots are filled.
 */
#include "plugin/trajectory/vista_exits.h"

#include "plugin/scene/network_model.h"
#include "plugin/scene/scene_node_list.h"

namespace skelvane {

// With gate A = 3, a Rail from 7 to 3 with toForward on sets exitAFront to 7.
void AddRadialRail(VistaExits& exits, int32_t gateA, int32_t gateB, int32_t from, int32_t to, bool toForward) {
  if (to == gateA) {
    (toForward ? exits.exitAFront : exits.exitABack) = from;
  } else if (to == gateB) {
    (toForward ? exits.exitBFront : exits.exitBBack) = from;
  }
}

// Relies on -1 marking an empty slot, so gate numbers must not be negative.
bool VistaExitsComplete(const VistaExits& exits) {
  return exits.exitAFront >= 0 && exits.exitBFront >= 0 && exits.exitABack >= 0 && exits.exitBBack >= 0;
}

void VistaExitsToArray(const VistaExits& exits, int32_t out[4]) {
  out[0] = exits.exitAFront;
  out[1] = exits.exitBFront;
  out[2] = exits.exitABack;
  out[3] = exits.exitBBack;
}

namespace {

bool ReadToForward(SceneNode* node) {
  Object* rail = FindObjectOfClass(node, RAIL_CLASS_ID);
  IParamBlock* block = rail != nullptr ? rail->GetParamBlock() : nullptr;
  int value = 0;
  if (block == nullptr || !block->GetValue(kRailToForward, 0, value)) return false;
  return value != 0;
}

}  // namespace

bool FindVistaExits(int32_t gateA, int32_t gateB, const SceneNodeList& nodes, VistaExits* exits) {
  *exits = VistaExits();
  for (int i = 0; i < nodes.Count(); ++i) {
    SceneNode* node = nodes.Item(i);
    if (node == nullptr || !HoldsObject(node, RAIL_CLASS_ID)) continue;
    int32_t from = -1, to = -1;
    if (!ParseRailName(node->GetName(), &from, &to)) continue;
    if (to != gateA && to != gateB) continue;
    AddRadialRail(*exits, gateA, gateB, from, to, ReadToForward(node));
  }
  return VistaExitsComplete(*exits);
}

}  // namespace skelvane
