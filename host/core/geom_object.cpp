// The parts of the sdk's geometric-object base that need the host.
#include "host/sdk/geom_object.h"

#include "host/sdk/node.h"

const Mesh* GeomObject::GetRenderMesh(TimeValue t, SceneNode* node) {
  return GetRenderMesh(t, node, GetActiveViewport());
}

void GeomObject::GetWorldBoundBox(TimeValue t, SceneNode* node, ViewExp* vpt, Box3& box) {
  Box3 local;
  GetLocalBoundBox(t, node, vpt, local);
  box.Init();
  if (local.IsEmpty()) return;
  Matrix3 tm = node ? node->GetObjectTM(t) : Matrix3();
  for (int i = 0; i < 8; ++i) box += tm.PointTransform(local[i]);
}
