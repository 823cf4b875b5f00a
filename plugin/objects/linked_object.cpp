#include "plugin/objects/linked_object.h"

#include "host/sdk/node.h"
#include "host/sdk/tri_object.h"

namespace skelvane {

namespace {

constexpr int kHitBoxPixels = 4;
OneClickCreateCallBack oneClickCreate;

}  // namespace

LinkedObject::~LinkedObject() { DeleteAllRefsFromMe(); }

void LinkedObject::MakeRefByID(Interval, int which, IParamBlock* block) { SetReference(which, block); }

void LinkedObject::ReplaceReference(int which, IParamBlock* block) {
  if (which != 0) return;
  if (pblock && pblock != block) pblock->DeleteThis();
  pblock = nullptr;
  SetReference(0, block);
  MarkInvalid();
}

void LinkedObject::DeleteAllRefsFromMe() {
  if (pblock) pblock->DeleteThis();
  pblock = nullptr;
}

void LinkedObject::SetReference(int which, IParamBlock* block) {
  if (which != 0) return;
  pblock = block;
  if (pblock) pblock->SetOwner(this);
}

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
  if ((msg == MOUSE_POINT || msg == MOUSE_MOVE) && point == 0) {
    if (vpt) tm.SetTrans(vpt->SnapPoint(screen));
    return CREATE_STOP;
  }
  return CREATE_CONTINUE;
}

}  // namespace skelvane
