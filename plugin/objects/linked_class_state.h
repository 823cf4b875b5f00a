// What the Rail class and the Vista Point class each keep for all their objects, and the opening and
// closing of the one rollup a class shows for the object being edited.
#pragma once

#include "host/sdk/obj_param.h"
#include "host/sdk/param_map.h"
#include "plugin/objects/link_pick.h"
#include "plugin/objects/linked_object.h"

namespace skelvane {

struct LinkedClassState {
  IObjParam* ip = nullptr;          // while a rollup of the class is open
  LinkedObject* editing = nullptr;  // the object whose rollup is open
  IParamMap* rollup = nullptr;
  LinkPickMode pickMode;  // the class's own, not shared with the other class
};

// The rollup opens for object: a rollup the class kept takes the object's block, otherwise createRollup
// makes one; either way a fresh newProc serves it.
template <class Object>
void BeginLinkedEdit(LinkedClassState& cls, Object& object, IObjParam* ip,
                     IParamMap* (*createRollup)(Object&, IObjParam*), ParamMapUserDlgProc* (*newProc)(Object&)) {
  cls.ip = ip;
  cls.editing = &object;
  if (cls.rollup)
    cls.rollup->SetParamBlock(object.pblock);
  else
    cls.rollup = createRollup(object, ip);
  if (cls.rollup) cls.rollup->SetUserDlgProc(newProc(object));
}

// Editing ends; the rollup goes only when the host takes the interface away.
void EndLinkedEdit(LinkedClassState& cls, int flags);

// An object of the class goes away: neither the pick mode nor the rollup works for it any longer.
void ForgetLinkedObject(LinkedClassState& cls, LinkedObject* gone);

}  // namespace skelvane
