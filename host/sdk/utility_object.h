// Utilities: plug-ins of the utility panel, which show a rollup page while the panel has them open.
#pragma once

#include "object.h"

class IObjParam;

class UtilityObj : public Object {
 public:
  SClass_ID SuperClassID() const override { return UTILITY_CLASS_ID; }
  // A utility is one object for the life of its module; the panel never copies or frees it.
  Object* Clone() const override { return nullptr; }
  void DeleteThis() override {}

  // The utility panel opens the utility: it adds its rollup pages through ip.
  virtual void BeginEditParams(IObjParam* ip) = 0;
  // The panel closes it: it removes its pages.
  virtual void EndEditParams(IObjParam* ip) = 0;
  // The scene's selection changed while the utility is open.
  virtual void SelectionSetChanged(IObjParam*) {}
};
