// Conversions make the host's triangle-mesh object through its registered class.
#include "host/sdk/geom_object.h"
#include "host/sdk/interface.h"
#include "host/sdk/tri_object.h"

TriObject* CreateNewTriObject() {
  HostInterface* core = GetCOREInterface();
  Object* object = core ? core->CreateInstance(GEOMOBJECT_CLASS_ID, triObjectClassID) : nullptr;
  auto* tri = dynamic_cast<TriObject*>(object);
  if (object && !tri) object->DeleteThis();
  return tri;
}
