// Resolving a Rail's or Vista Point's link slots into scene nodes, with the lower gate number first.
#include <cstring>
#include <string>
#include <utility>

#include "host/sdk/interface.h"
#include "plugin/common/text_format.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

namespace {

using GateNameTest = bool (*)(const char* name, int32_t* number);

// A slot's name, read no further than the slot even when a damaged one lacks its terminator.
SceneNode* FindNode(HostInterface* host, const char (&slot)[kLinkSlotSize]) {
  if (host == nullptr || slot[0] == '\0') return nullptr;
  const void* end = std::memchr(slot, '\0', kLinkSlotSize);
  if (end == nullptr) return host->GetNodeByName(std::string(slot, kLinkSlotSize - 1).c_str());
  return host->GetNodeByName(slot);
}

// A gate slot: the node must hold a Gate and carry a name that passes the test. The number is what the
// test gave (a Vista Point reports a non-vista Gate's number), -1 when the node holds no Gate.
SceneNode* ResolveGateSlot(HostInterface* host, const char (&slot)[kLinkSlotSize], GateNameTest test, int32_t* number) {
  *number = -1;
  SceneNode* node = FindNode(host, slot);
  if (node == nullptr || !HoldsObject(node, GATE_CLASS_ID)) return nullptr;
  if (!test(node->GetName(), number)) return nullptr;
  return node;
}

void Report(int32_t* out, int32_t value) {
  if (out != nullptr) *out = value;
}

// The two gates of a link block; false when they do not make a valid element. Swaps them, and
// rewrites the two slots with the nodes' names, when the end gate has the lower number.
bool ResolveGates(HostInterface* host, char (&startSlot)[kLinkSlotSize], char (&endSlot)[kLinkSlotSize],
                  GateNameTest test, SceneNode** startNode, SceneNode** endNode, int32_t* start, int32_t* end) {
  int32_t startNumber = -1;
  int32_t endNumber = -1;
  SceneNode* first = ResolveGateSlot(host, startSlot, test, &startNumber);
  SceneNode* second = ResolveGateSlot(host, endSlot, test, &endNumber);
  bool valid = first != nullptr && second != nullptr && first != second && startNumber >= 0 && endNumber >= 0 &&
               startNumber != endNumber;
  if (valid && endNumber < startNumber) {
    std::swap(first, second);
    std::swap(startNumber, endNumber);
    CopyText(startSlot, kLinkSlotSize, first->GetName());
    CopyText(endSlot, kLinkSlotSize, second->GetName());
  }
  Report(start, startNumber);
  Report(end, endNumber);
  *startNode = valid ? first : nullptr;
  *endNode = valid ? second : nullptr;
  return valid;
}

}  // namespace

bool ResolveRail(RailLinks& links, ResolvedRail* result, int32_t* start, int32_t* end) {
  HostInterface* host = GetCOREInterface();
  ResolvedRail resolved;
  bool valid = ResolveGates(host, links.slots[0], links.slots[1], ParseGateName, &resolved.nodes[0], &resolved.nodes[1],
                            start, end);
  for (int slot = 2; slot < kRailLinkSlots; ++slot) {
    SceneNode* node = FindNode(host, links.slots[slot]);
    // A Pass that does not resolve is left out of the route; the Rail stays valid.
    if (node != nullptr && HoldsObject(node, PASS_CLASS_ID) && IsPassName(node->GetName())) resolved.nodes[slot] = node;
  }
  if (!valid) resolved = ResolvedRail{};
  if (result != nullptr) *result = resolved;
  return valid;
}

bool ResolveVistaPoint(VistaPointLinks& links, ResolvedVistaPoint* result, int32_t* start, int32_t* end) {
  HostInterface* host = GetCOREInterface();
  ResolvedVistaPoint resolved;
  bool valid = ResolveGates(host, links.slots[0], links.slots[1], ParseVistaGateName, &resolved.nodes[0],
                            &resolved.nodes[1], start, end);
  if (result != nullptr) *result = resolved;
  return valid;
}

}  // namespace skelvane
