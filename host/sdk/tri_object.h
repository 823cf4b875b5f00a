// The host's triangle-mesh object: what other objects convert to.
#pragma once

#include "geom_object.h"

class TriObject : public GeomObject {
 public:
  Class_ID ClassID() const override { return triObjectClassID; }
  std::string GetClassName() const override { return "Editable Mesh"; }
  Object* Clone() const override;
  int Display(TimeValue t, SceneNode* node, ViewExp* vpt, int flags) override;
  int HitTest(TimeValue t, SceneNode* node, int type, int crossing, int flags, IPoint2* p, ViewExp* vpt) override;
  void GetLocalBoundBox(TimeValue, SceneNode*, ViewExp*, Box3& box) override { box = mesh.getBoundingBox(); }
  Mesh* GetRenderMesh(TimeValue, SceneNode*, ViewExp*) override { return &mesh; }
  bool Save(ChunkWriter& writer) override;
  IOResult Load(ChunkReader& reader) override;
  using GeomObject::Display;
  using GeomObject::GetRenderMesh;

  void SetChannelValidity(const Interval& topology, const Interval& geometry) {
    topologyValid = topology;
    geometryValid = geometry;
  }

  Mesh mesh;
  Interval topologyValid;
  Interval geometryValid;
};

// A new, empty triangle-mesh object.
TriObject* CreateNewTriObject();
