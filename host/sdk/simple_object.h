// The base of objects that are a parameter block and a mesh built from it.
#pragma once

#include "geom_object.h"
#include "param_block_owner.h"

class SimpleObject : public ParamBlockOwner<GeomObject> {
 public:
  SimpleObject() = default;

  // Fills mesh for time t; may narrow ivalid to where the result holds.
  virtual void BuildMesh(TimeValue t) = 0;
  // Builds the mesh when ivalid does not hold t.
  void UpdateMesh(TimeValue t);

  // A change of the block makes the mesh stale.
  RefResult NotifyRefChanged(RefMessage message) override;

  int Display(TimeValue t, SceneNode* node, ViewExp* vpt, int flags) override;
  int HitTest(TimeValue t, SceneNode* node, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
  void GetLocalBoundBox(TimeValue t, SceneNode* node, ViewExp* vpt, Box3& box) override;
  Interval ObjectValidity(TimeValue t) override;
  Mesh* GetRenderMesh(TimeValue t, SceneNode* node, ViewExp* vpt) override;
  bool CanConvertToType(Class_ID classId) override;
  Object* ConvertToType(TimeValue t, Class_ID classId) override;
  using GeomObject::Display;
  using GeomObject::GetRenderMesh;

  Mesh mesh;
  Interval ivalid;           // where the mesh holds; empty until built
  bool suspendSnap = false;  // set while the object is placed, so that it does not snap to itself

 protected:
  // A new block makes the mesh stale.
  void ParamBlockReplaced() override { ivalid = Interval(); }
};
