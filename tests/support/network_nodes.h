// Gate, Pass, Rail and Vista Point nodes for tests that need a scene: stand-in objects of the network's
// classes with parameter blocks laid out as the real ones, at their defaults.
#pragma once

#include <span>

#include "host/core/host_interface.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/param_tables.h"
#include "plugin/trajectory/frame.h"
#include "tests/support/test_objects.h"

namespace testing_support {

using namespace ::skelvane;

inline IParamBlock* MakeDefaultBlock(std::span<const ParamDescription> table) {
  ParamBlockEntry entries[32];
  MakeParamBlockEntries(table, entries);
  IParamBlock* block = CreateParameterBlock(entries, static_cast<int>(table.size()), 1);
  for (const ParamDescription& param : table) {
    if (param.type == ParamType::Float) {
      block->SetValue(param.index, 0, static_cast<float>(ParamDefault(param)));
    } else {
      block->SetValue(param.index, 0, static_cast<int>(ParamDefault(param)));
    }
  }
  return block;
}

// A node holding a stand-in object of the class, named, at the transform.
inline SceneNode* AddNetworkNode(host::Host& host, Class_ID classId, std::span<const ParamDescription> table,
                                 const char* name, const Matrix3& tm = Matrix3()) {
  SceneNode* node =
      host.CreateObjectNode(new TestObject(classId, GEOMOBJECT_CLASS_ID, nullptr, MakeDefaultBlock(table)));
  node->SetName(name);
  node->SetNodeTM(0, tm);
  return node;
}

struct GatePassPose {
  Point3 position;
  float yaw = 0, pitch = 0, roll = 0;  // degrees
};

inline SceneNode* AddGatePass(host::Host& host, GatePassKind kind, const char* name, const GatePassPose& pose,
                              float speed) {
  SceneNode* node =
      AddNetworkNode(host, kind == GatePassKind::Gate ? GATE_CLASS_ID : PASS_CLASS_ID, GatePassParamTable(), name,
                     FrameFromAngles(pose.position, pose.roll, pose.pitch, pose.yaw));
  node->GetObjectRef()->GetParamBlock()->SetValue(kGatePassSpeed, 0, speed);
  return node;
}

inline SceneNode* AddRail(host::Host& host, const char* name, bool toForward) {
  SceneNode* node = AddNetworkNode(host, RAIL_CLASS_ID, RailParamTable(), name);
  node->GetObjectRef()->GetParamBlock()->SetValue(kRailToForward, 0, toForward ? 1 : 0);
  return node;
}

}  // namespace testing_support
