// The sdk's simple-object base: a mesh rebuilt when its validity does not hold, and the
// viewport work done on that mesh.
#include "host/sdk/simple_object.h"

#include "host/sdk/node.h"
#include "host/sdk/tri_object.h"

namespace {

constexpr int kHitBoxPixels = 4;

}  // namespace

// Rebuilds the mesh when t lies outside ivalid. The interval is opened to Forever before the build
// so that BuildMesh can narrow it; done afterwards, the assignment would wipe out that narrowing.
void SimpleObject::UpdateMesh(TimeValue t) {
  if (ivalid.InInterval(t)) return;
  ivalid = Interval::Forever();
  BuildMesh(t);
}

RefResult SimpleObject::NotifyRefChanged(RefMessage message) {
  // Nothing is rebuilt here: the validity is reset, and the next UpdateMesh that finds its time
  // outside it does the work.
  if (message == RefMessage::Changed) ivalid = Interval();
  return RefResult::Succeed;
}

int SimpleObject::Display(TimeValue t, SceneNode* node, ViewExp* vpt, int) {
  UpdateMesh(t);
  GraphicsWindow* gw = vpt ? vpt->getGW() : nullptr;
  if (!gw || !node) return 0;
  gw->setTransform(node->GetObjectTM(t));
  gw->DrawMesh(mesh);
  return 0;
}

int SimpleObject::HitTest(TimeValue t, SceneNode* node, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) {
  UpdateMesh(t);
  GraphicsWindow* gw = vpt ? vpt->getGW() : nullptr;
  if (!gw || !node) return 0;
  gw->setTransform(node->GetObjectTM(t));
  HitRegion region;
  MakeHitRegion(region, type, crossing, kHitBoxPixels, p);
  return gw->HitTestMesh(mesh, region, (flags & HIT_ABORTONHIT) != 0) ? 1 : 0;
}

void SimpleObject::GetLocalBoundBox(TimeValue t, SceneNode*, ViewExp*, Box3& box) {
  UpdateMesh(t);
  box = mesh.getBoundingBox();
}

// The update has to come first, since ivalid describes the mesh built last.
Interval SimpleObject::ObjectValidity(TimeValue t) {
  UpdateMesh(t);
  return ivalid;
}

// Returns the object's own mesh, which the caller must not free and which a later rebuild changes.
Mesh* SimpleObject::GetRenderMesh(TimeValue t, SceneNode*, ViewExp*) {
  UpdateMesh(t);
  return &mesh;
}

bool SimpleObject::CanConvertToType(Class_ID classId) { return classId == triObjectClassID; }

Object* SimpleObject::ConvertToType(TimeValue t, Class_ID classId) {
  if (classId != triObjectClassID) return nullptr;
  UpdateMesh(t);
  TriObject* tri = CreateNewTriObject();
  if (!tri) return nullptr;
  // The mesh is copied, so the new object stays as it is when this one rebuilds.
  tri->GetMesh() = mesh;
  return tri;
}
