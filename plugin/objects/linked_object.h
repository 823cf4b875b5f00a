// What Rails and Vista Points share: a parameter block, a mesh built in world coordinates from the
// Gates and Passes their links name, and the update that runs before every display, hit test, box and
// render; what each of the two classes keeps for all its objects (the one rollup it shows, its pick mode),
// and how the rollups show the names in the link slots.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "host/sdk/geom_object.h"
#include "host/sdk/node.h"
#include "host/sdk/obj_param.h"
#include "host/sdk/param_block_owner.h"
#include "host/sdk/param_map.h"
#include "plugin/objects/link_pick.h"

namespace skelvane {

class LinkedObject : public ParamBlockOwner<GeomObject>, public LinkOwner {
 public:
  LinkedObject() = default;

  // Keeps the node at the identity, recomputes the object when it is marked invalid and names the node
  // after its gates.
  virtual void UpdateForNode(TimeValue t, SceneNode* node) = 0;
  // Any parameter change, a refresh or a load.
  virtual void MarkInvalid() = 0;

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

  Mesh mesh;

 protected:
  // A new block is a parameter change.
  void ParamBlockReplaced() override { MarkInvalid(); }
};

// A single click places the node; where does not matter, since the update keeps it at the identity.
class OneClickCreateCallBack : public CreateMouseCallBack {
 public:
  int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 screen, Matrix3& tm) override;
};

struct LinkedClassState {
  IObjParam* ip = nullptr;          // while a rollup of the class is open
  LinkedObject* editing = nullptr;  // the object whose rollup is open
  IParamMap* rollup = nullptr;
  LinkPickMode pickMode;  // the class's own, not shared with the other class
};

// The rollup opens for object: a rollup the class kept takes the object's block, otherwise createRollup
// makes one; either way a fresh newProc serves it.
template <class Object>
void BeginLinkedEdit(LinkedClassState& cls, Object& object, IObjParam* ip,
                     IParamMap* (*createRollup)(Object&, IObjParam*), ParamMapUserDlgProc* (*newProc)(Object&)) {
  cls.ip = ip;
  cls.editing = &object;
  if (cls.rollup)
    cls.rollup->SetParamBlock(object.pblock);
  else
    cls.rollup = createRollup(object, ip);
  if (cls.rollup) cls.rollup->SetUserDlgProc(newProc(object));
}

// Editing ends; the rollup goes only when the host takes the interface away.
void EndLinkedEdit(LinkedClassState& cls, int flags);

// An object of the class goes away: neither the pick mode nor the rollup works for it any longer.
void ForgetLinkedObject(LinkedClassState& cls, LinkedObject* gone);

// The name as it stands when it resolves, else "< name >" (an empty slot shows "<  >").
std::string LinkDisplayName(const char* slot, bool resolves);

// Writes the object's slot names into the name fields of its class's rollup, one field a slot, while that
// rollup is open on this object; resolves tells whether a slot's name names a node of the slot's kind.
void ShowLinkNames(const LinkedClassState& cls, LinkedObject* object, std::span<const int> nameFields,
                   bool (*resolves)(const char* name, int slot));

// Names the node after the gates the object joins, where it has another name.
void NameNodeAfterGates(SceneNode* node, int32_t start, int32_t end, void (*formatName)(int32_t, int32_t, char*));

// Keeps the node at the identity. An object not valid, or with no mesh of its own yet, is recomputed, and
// once valid names its node after the gates found.
template <class Object>
void UpdateLinkedNode(Object* object, TimeValue t, SceneNode* node, bool (*recompute)(Object*, int32_t*, int32_t*),
                      void (*formatName)(int32_t, int32_t, char*)) {
  node->SetNodeTM(t, Matrix3());
  if (object->state.valid && object->mesh.getNumVerts() > 2) return;
  int32_t start = -1, end = -1;
  if (recompute(object, &start, &end)) NameNodeAfterGates(node, start, end, formatName);
}

// Marks the object invalid and has the host draw the views again, which recomputes it.
void RefreshLinkedObject(LinkedObject* object);

}  // namespace skelvane
