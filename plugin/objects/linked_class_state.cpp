/*
 * Ends a class's edit session by clearing its shared pointers, and makes the class let go of an
 * object that goes away.
 */
#include "plugin/objects/linked_class_state.h"

namespace skelvane {

void EndLinkedEdit(LinkedClassState& cls, int flags) {
  cls.ip = nullptr;
  cls.editing = nullptr;
  if ((flags & END_EDIT_REMOVEUI) && cls.rollup) {
    DestroyCPParamMap(cls.rollup);
    cls.rollup = nullptr;
  }
}

void ForgetLinkedObject(LinkedClassState& cls, LinkedObject* gone) {
  cls.pickMode.Forget(gone);
  if (cls.editing == gone) cls.editing = nullptr;
}

}  // namespace skelvane
