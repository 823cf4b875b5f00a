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

  virtual void BeginEditParams(IObjParam* ip) = 0;
  virtual void EndEditParams(IObjParam* ip) = 0;
  virtual void SelectionSetChanged(IObjParam*) {}
};
