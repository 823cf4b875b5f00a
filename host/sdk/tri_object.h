// The host's triangle-mesh object (super class GEOMOBJECT_CLASS_ID, Class_ID triObjectClassID): it renders
// the mesh it holds, placed by its node's transform. Made through CreateInstance; the host's imported world
// models are such objects.
#pragma once

#include "object.h"

class TriObject : public Object {
 public:
  // The mesh the object holds and renders, in its node's object space.
  virtual Mesh& GetMesh() = 0;
  virtual const Mesh& GetMesh() const = 0;
};
