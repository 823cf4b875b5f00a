/*
 * Display, hit test, bounding box and render mesh run UpdateForNode first when they are given a
 * node, so they work on a mesh just brought up to date. A changed parameter only marks the object
 * invalid; the rebuild waits for the next such call. The free functions work on the state a class
 * shares among its objects, put link names into its rollup, and rename or refresh a single object.
 */
#include "plugin/objects/linked_object.h"

#include <cstring>

#include "host/sdk/interface.h"
#include "host/sdk/node.h"
#include "host/sdk/tri_object.h"
#include "host/sdk/window.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

namespace {

constexpr int kHitBoxPixels = 4;
OneClickCreateCallBack oneClickCreate;

}  // namespace

RefResult LinkedObject::NotifyRefChanged(RefMessage message) {
  switch (message) {
    case RefMessage::Changed:
      MarkInvalid();
      return RefResult::Succeed;
    case RefMessage::GetParamName:
    case RefMessage::GetParamDim:
      return RefResult::Stop;
  }
  return RefResult::Succeed;
}

int LinkedObject::Display(TimeValue t, SceneNode* node, ViewExp* vpt, int) {
  if (!node) return 0;
  // The update comes before the window check, so node and mesh are brought up to date even with no
  // viewport to draw in.
  UpdateForNode(t, node);
  GraphicsWindow* gw = vpt ? vpt->getGW() : nullptr;
  if (!gw) return 0;
  gw->setTransform(node->GetObjectTM(t));
  gw->DrawMesh(mesh);
  return 0;
}

int LinkedObject::HitTest(TimeValue t, SceneNode* node, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) {
  if (!node) return 0;
  UpdateForNode(t, node);
  GraphicsWindow* gw = vpt ? vpt->getGW() : nullptr;
  if (!gw) return 0;
  gw->setTransform(node->GetObjectTM(t));
  HitRegion region;
  MakeHitRegion(region, type, crossing, kHitBoxPixels, p);
  return gw->HitTestMesh(mesh, region, (flags & HIT_ABORTONHIT) != 0) ? 1 : 0;
}

void LinkedObject::GetLocalBoundBox(TimeValue t, SceneNode* node, ViewExp*, Box3& box) {
  // Without a node the box is that of the mesh as last built.
  if (node) UpdateForNode(t, node);
  box = mesh.getBoundingBox();
}

Mesh* LinkedObject::GetRenderMesh(TimeValue t, SceneNode* node, ViewExp*) {
  if (node) UpdateForNode(t, node);
  return &mesh;
}

bool LinkedObject::CanConvertToType(Class_ID classId) {
  return classId == defObjectClassID || classId == triObjectClassID || classId == mapObjectClassID;
}

Object* LinkedObject::ConvertToType(TimeValue, Class_ID classId) {
  // The accepted ids all give the same kind of mesh object. Its mesh is the one last built, since
  // there is no node here to update for.
  if (!CanConvertToType(classId)) return nullptr;
  TriObject* tri = CreateNewTriObject();
  if (!tri) return nullptr;
  // The copy holds for the Rail's whole object validity: a mesh object never changes by itself.
  tri->GetMesh() = mesh;
  return tri;
}

CreateMouseCallBack* LinkedObject::GetCreateMouseCallBack() { return &oneClickCreate; }

int OneClickCreateCallBack::proc(ViewExp* vpt, int msg, int point, int, IPoint2 screen, Matrix3& tm) {
  if (msg == MOUSE_ABORT) return CREATE_ABORT;
  // A move at point 0 ends the creation just as a press does, so no second point is asked for.
  if ((msg == MOUSE_POINT || msg == MOUSE_MOVE) && point == 0) {
    if (vpt) tm.SetTrans(vpt->SnapPoint(screen));
    return CREATE_STOP;
  }
  return CREATE_CONTINUE;
}

void EndLinkedEdit(LinkedClassState& cls, int flags) {
  cls.ip = nullptr;
  cls.editing = nullptr;
  // Without the flag the rollup stays in cls, and the next BeginLinkedEdit gives it another block
  // instead of making a new one.
  if ((flags & END_EDIT_REMOVEUI) && cls.rollup) {
    DestroyCPParamMap(cls.rollup);
    cls.rollup = nullptr;
  }
}

void ForgetLinkedObject(LinkedClassState& cls, LinkedObject* gone) {
  cls.pickMode.Forget(gone);
  if (cls.editing == gone) cls.editing = nullptr;
}

std::string LinkDisplayName(const char* slot, bool resolves) {
  if (resolves) return slot;
  return std::string("< ") + slot + " >";
}

void ShowLinkNames(const LinkedClassState& cls, LinkedObject* object, std::span<const int> nameFields,
                   bool (*resolves)(const char* name, int slot)) {
  // Only the object whose rollup is open has its names there.
  if (!cls.ip || !cls.rollup || cls.editing != object) return;
  WindowHandle page = cls.rollup->GetHWnd();
  // The slot number also indexes nameFields, so the fields must stand in slot order and not
  // outnumber the object's slots.
  for (size_t slot = 0; slot < nameFields.size(); ++slot) {
    const char* name = object->LinkSlot(static_cast<int>(slot));
    SetDlgItemText(page, nameFields[slot], LinkDisplayName(name, resolves(name, static_cast<int>(slot))).c_str());
  }
}

namespace {

constexpr int kRedrawCommand = 71;

}  // namespace

void NameNodeAfterGates(SceneNode* node, int32_t start, int32_t end, void (*formatName)(int32_t, int32_t, char*)) {
  // UpdateLinkedNode starts both numbers at -1, so a gate not found leaves the name alone, as does
  // a pair such as 5 and 5.
  if (start < 0 || start >= end) return;
  // formatName is told no size: its text and terminator must fit in kLinkSlotSize.
  char name[kLinkSlotSize];
  formatName(start, end, name);
  if (std::strcmp(node->GetName(), name) != 0) node->SetName(name);
}

void RefreshLinkedObject(LinkedObject* object) {
  HostInterface* core = GetCOREInterface();
  if (!core) return;
  // The mark must precede the redraw, because the update skips a valid object that has a mesh.
  object->MarkInvalid();
  core->ExecuteCommand(kRedrawCommand);
}

}  // namespace skelvane
