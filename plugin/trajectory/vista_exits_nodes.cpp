// The scene walk that finds a Vista Point's radial Rails.
#include "plugin/scene/network_model.h"
#include "plugin/scene/scene_node_list.h"
#include "plugin/trajectory/vista_exits.h"

namespace skelvane {

namespace {

// The Rail object on the node, beneath any wrapping layers.
Object* RailObjectOf(SceneNode* node) {
  // Goes down one layer at a time and gives up at the first object that is neither a Rail nor a
  // wrapper.
  for (Object* object = node->GetObjectRef(); object != nullptr; object = object->GetObjectBeneath()) {
    if (object->ClassID() == RAIL_CLASS_ID) return object;
    if (object->SuperClassID() != WRAPPER_CLASS_ID) return nullptr;
  }
  return nullptr;
}

bool ReadToForward(SceneNode* node) {
  Object* rail = RailObjectOf(node);
  IParamBlock* block = rail != nullptr ? rail->GetParamBlock() : nullptr;
  int value = 0;
  // A Rail whose value cannot be read counts as toForward off, and so fills a back exit.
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
    // Only the end gate is compared, so a Rail that merely starts at one of the gates adds no
    // exit.
    if (to != gateA && to != gateB) continue;
    AddRadialRail(*exits, gateA, gateB, from, to, ReadToForward(node));
  }
  // On false, the exits that were found remain in the result and the others stay at -1.
  return VistaExitsComplete(*exits);
}

}  // namespace skelvane
