// Stand-ins for the network's Gates and Passes until their real classes are at hand: test objects of
// the Gate and Pass Class_IDs with a five-float parameter block, placed on named nodes of a host.
#pragma once

#include "host/sdk/interface.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/param_tables.h"
#include "tests/support/test_objects.h"

namespace testing_support {

struct GatePassValues {
  float speed = 100, forcedPitch = 0, tensionBackward = 0, tensionForward = 0, displaySize = 10;
};

inline TestObject* MakeGatePassObject(Class_ID id, const GatePassValues& v = {}) {
  ParamBlockEntry entries[kGatePassParamCount];
  MakeParamBlockEntries(GatePassParamTable(), entries);
  IParamBlock* block = CreateParameterBlock(entries, kGatePassParamCount, 1);
  block->SetValue(kGatePassSpeed, 0, v.speed);
  block->SetValue(kGatePassForcedPitch, 0, v.forcedPitch);
  block->SetValue(kGatePassTensionBackward, 0, v.tensionBackward);
  block->SetValue(kGatePassTensionForward, 0, v.tensionForward);
  block->SetValue(kGatePassDisplaySize, 0, v.displaySize);
  return new TestObject(id, GEOMOBJECT_CLASS_ID, nullptr, block);
}

// A node of that name holding the object (taken over), at the transform.
inline SceneNode* PlaceNode(HostInterface& host, const char* name, Object* object, const Matrix3& tm = Matrix3()) {
  SceneNode* node = host.CreateObjectNode(object);
  node->SetName(name);
  node->SetNodeTM(0, tm);
  return node;
}

inline SceneNode* PlaceGate(HostInterface& host, const char* name, const Matrix3& tm = Matrix3()) {
  return PlaceNode(host, name, MakeGatePassObject(GATE_CLASS_ID), tm);
}

inline SceneNode* PlacePass(HostInterface& host, const char* name, const Matrix3& tm = Matrix3()) {
  return PlaceNode(host, name, MakeGatePassObject(PASS_CLASS_ID), tm);
}

}  // namespace testing_support
