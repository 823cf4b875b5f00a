/*
 * Reads one gate or pass from the scene into a snapshot of plain values: the parameters at time 0,
 * then position and angles from the node's matrix, then the name. The matrix loses its scale
 * before the angles are taken; they are turned into degrees, limited in pitch and only then
 * rounded to the steps held in theSettings. Everything is gathered in a local copy, so a false
 * return leaves the caller's snapshot untouched.
 */
#include <algorithm>

#include "host/sdk/interface.h"
#include "plugin/common/text_format.h"
#include "plugin/scene/holds_object.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/orientation_angles.h"
#include "plugin/settings/settings.h"

namespace skelvane {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

float ReadFloat(IParamBlock* block, int index) {
  float value = 0;
  // The value starts at 0, so an object without a parameter block gives 0 for each field read
  // through here.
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
  yaw *= kDegreesPerRadian;
  pitch *= kDegreesPerRadian;
  roll *= kDegreesPerRadian;
  // A gate keeps its pitch within 89 degrees either way and a pass within 179, so a gate at -89.7
  // goes into the rounding as -89.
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

}  // namespace skelvane
