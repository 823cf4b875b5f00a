// The network read from the scene's nodes: which object a node holds (through wrapping layers), a Rail's or
// Vista Point's link slots resolved into nodes (the lower gate number first), and a Gate or Pass read out as
// rounded numbers.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "host/sdk/interface.h"
#include "plugin/common/constants.h"
#include "plugin/common/text_format.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/orientation_angles.h"
#include "plugin/settings/settings.h"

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

Object* FindObjectOfClass(SceneNode* node, Class_ID classId) {
  if (node == nullptr) return nullptr;
  Object* object = node->GetObjectRef();
  while (object != nullptr) {
    if (object->ClassID() == classId) return object;
    if (object->SuperClassID() != WRAPPER_CLASS_ID) return nullptr;
    object = object->GetObjectBeneath();
  }
  return nullptr;
}

bool HoldsObject(SceneNode* node, Class_ID classId) { return FindObjectOfClass(node, classId) != nullptr; }

namespace {

float ReadFloat(IParamBlock* block, int index) {
  float value = 0;
  if (block != nullptr) block->GetValue(index, 0, value);
  return value;
}

}  // namespace

bool ReadGatePass(SceneNode* node, GatePassKind kind, GatePassSnapshot* snapshot) {
  if (GetCOREInterface() == nullptr || node == nullptr) return false;
  Object* object = FindObjectOfClass(node, kind == GatePassKind::Gate ? GATE_CLASS_ID : PASS_CLASS_ID);
  if (object == nullptr) return false;

  GatePassSnapshot s;
  IParamBlock* block = object->GetParamBlock();
  s.speed = ReadFloat(block, kGatePassSpeed);
  s.forcedPitch = ReadFloat(block, kGatePassForcedPitch);
  s.tensionBackward = ReadFloat(block, kGatePassTensionBackward);
  s.tensionForward = ReadFloat(block, kGatePassTensionForward);
  s.displaySize = ReadFloat(block, kGatePassDisplaySize);

  Matrix3 tm = node->GetNodeTM(0);
  tm.NoScale();
  Point3 position = tm.GetTrans();
  double yaw = 0, pitch = 0, roll = 0;
  OrientationAngles(tm, &yaw, &pitch, &roll);
  yaw *= kRadiansToDegrees;
  pitch *= kRadiansToDegrees;
  roll *= kRadiansToDegrees;
  double pitchLimit = kind == GatePassKind::Gate ? 89 : 179;
  pitch = std::clamp(pitch, -pitchLimit, pitchLimit);

  const float positionStep = theSettings.positionRoundingStep;
  const float angleStep = theSettings.angleRoundingStep;
  s.x = RoundToStep(position.x, positionStep);
  s.y = RoundToStep(position.y, positionStep);
  s.z = RoundToStep(position.z, positionStep);
  s.yaw = RoundToStep(static_cast<float>(yaw), angleStep);
  s.pitch = RoundToStep(static_cast<float>(pitch), angleStep);
  s.roll = RoundToStep(static_cast<float>(roll), angleStep);
  CopyText(s.name, sizeof s.name, node->GetName());
  *snapshot = s;
  return true;
}

float RoundToStep(float value, float step) {
  double s = step;
  // A step that is not a positive number (a damaged settings file) leaves the value as it is.
  if (!(s > 0) || !std::isfinite(s)) return value;
  double magnitude = std::fabs(static_cast<double>(value)) + s / 2;
  double rounded = magnitude - std::fmod(magnitude, s);
  if (rounded < s) return 0.0f;
  return static_cast<float>(std::signbit(value) ? -rounded : rounded);
}

}  // namespace skelvane
