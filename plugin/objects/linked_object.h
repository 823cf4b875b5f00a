// What Rails and Vista Points share: a parameter block, a mesh built in world coordinates from the
// Gates and Passes their links name, and the update that runs before every display, hit test, box and
// render.
#pragma once

#include "host/sdk/geom_object.h"
#include "plugin/objects/link_pick.h"

namespace skelvane {

class LinkedObject : public GeomObject, public LinkOwner {
 public:
  LinkedObject() = default;
  ~LinkedObject() override;
  LinkedObject(const LinkedObject&) = delete;
  LinkedObject& operator=(const LinkedObject&) = delete;

  // Keeps the node at the identity, recomputes the object when it is marked invalid and names the node
  // after its gates.
  virtual void UpdateForNode(TimeValue t, SceneNode* node) = 0;
  // Any parameter change, a refresh or a load.
  virtual void MarkInvalid() = 0;

  // Reference 0.
  void MakeRefByID(Interval, int which, IParamBlock* block);
  void ReplaceReference(int which, IParamBlock* block);
  void DeleteAllRefsFromMe();
  int NumRefs() const { return 1; }
  IParamBlock* GetReference(int which) const { return which == 0 ? pblock : nullptr; }
  void SetReference(int which, IParamBlock* block);
  IParamBlock* GetParamBlock() override { return pblock; }
  void SetParamBlock(IParamBlock* block) override { ReplaceReference(0, block); }
  RefResult NotifyRefChanged(RefMessage message) override;

  int Display(TimeValue t, SceneNode* node, ViewExp* vpt, int flags) override;
  int HitTest(TimeValue t, SceneNode* node, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
  void GetLocalBoundBox(TimeValue t, SceneNode* node, ViewExp* vpt, Box3& box) override;
  // The object's own mesh; the caller must not delete it.
  Mesh* GetRenderMesh(TimeValue t, SceneNode* node, ViewExp* vpt) override;
  bool CanConvertToType(Class_ID classId) override;
  Object* ConvertToType(TimeValue t, Class_ID classId) override;
  CreateMouseCallBack* GetCreateMouseCallBack() override;
  using GeomObject::Display;
  using GeomObject::GetRenderMesh;

  IParamBlock* pblock = nullptr;
  Mesh mesh;
};

// A single click places the node; where does not matter, since the update keeps it at the identity.
class OneClickCreateCallBack : public CreateMouseCallBack {
 public:
  int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 screen, Matrix3& tm) override;
};

}  // namespace skelvane
