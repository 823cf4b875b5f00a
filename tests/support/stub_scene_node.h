// A node with no name, object, children, keys or selection, for fakes that give a node only the parts a
// test looks at.
#pragma once

#include "host/sdk/node.h"

class StubSceneNode : public SceneNode {
 public:
  const char* GetName() const override { return ""; }
  void SetName(const char*) override {}
  int NumberOfChildren() const override { return 0; }
  SceneNode* GetChildNode(int) const override { return nullptr; }
  SceneNode* GetParentNode() const override { return nullptr; }
  bool IsRootNode() const override { return false; }
  Object* GetObjectRef() const override { return nullptr; }
  void SetObjectRef(Object*) override {}
  Matrix3 GetNodeTM(TimeValue) const override { return Matrix3(); }
  void SetNodeTM(TimeValue, const Matrix3&) override {}
  Matrix3 GetObjectTM(TimeValue) const override { return Matrix3(); }
  int NumKeys() const override { return 0; }
  TimeValue GetKeyTime(int) const override { return 0; }
  WireColor GetWireColor() const override { return 0; }
  void SetWireColor(WireColor) override {}
  bool Selected() const override { return false; }
};
