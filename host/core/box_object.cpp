/*
 * Keeps the cube's edge length in a one-entry parameter block and builds the mesh from it on
 * demand. A change message clears the valid flag, the next GetRenderMesh rebuilds the vertices and
 * faces and sets it again, and calls in between return the same cached mesh.
 */
#include "host/core/box_object.h"

namespace host {
namespace {

IParamBlock* NewBoxBlock() {
  const ParamBlockEntry entries[] = {{ParamType::Float, false, 0}};
  return CreateParameterBlock(entries, 1, 1);
}

}  // namespace

BoxObject::BoxObject(float size) : BlockOwner(NewBoxBlock()) { SetSize(size); }

RefResult BoxObject::NotifyRefChanged(RefMessage message) {
  if (message == RefMessage::Changed) meshValid_ = false;
  return RefResult::Succeed;
}

const Mesh* BoxObject::GetRenderMesh(TimeValue, SceneNode*) {
  if (meshValid_) return &mesh_;
  float h = Size() / 2;
  mesh_.setNumVerts(8);
  // Bits 0, 1 and 2 of the index choose the sign of x, y and z: with size 10, vertex 5 (binary
  // 101) is (5, -5, 5).
  for (int i = 0; i < 8; ++i) mesh_.setVert(i, {(i & 1) ? h : -h, (i & 2) ? h : -h, (i & 4) ? h : -h});
  // Two triangles per side, counter-clockwise seen from outside.
  static const uint32_t kSides[6][4] = {
      {0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5},
  };
  mesh_.setNumFaces(12);
  for (int s = 0; s < 6; ++s) {
    const uint32_t* q = kSides[s];
    mesh_.faces[2 * s].setVerts(q[0], q[1], q[2]);
    // The third edge of both triangles is the diagonal q[2]-q[0]; hiding it leaves only the
    // square's outline visible.
    mesh_.faces[2 * s].setEdgeVisFlags(1, 1, 0);
    mesh_.faces[2 * s + 1].setVerts(q[2], q[3], q[0]);
    mesh_.faces[2 * s + 1].setEdgeVisFlags(1, 1, 0);
  }
  mesh_.InvalidateGeomCache();
  meshValid_ = true;
  return &mesh_;
}

Object* BoxObject::Clone() const { return new BoxObject(CloneBlock()); }

namespace {

class BoxClassDesc final : public ClassDesc {
 public:
  Object* Create(bool) override { return new BoxObject(); }
  std::string ClassName() const override { return "Box"; }
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() const override { return BOX_OBJECT_CLASS_ID; }
  std::string Category() const override { return "Host"; }
};

}  // namespace

ClassDesc* GetBoxClassDesc() {
  static BoxClassDesc desc;
  return &desc;
}

}  // namespace host
