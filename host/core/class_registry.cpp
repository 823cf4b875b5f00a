/*
 * Finds descriptors by walking a list of pointers that the registry never deletes, so they must
 * outlive their use here. Register refuses a duplicate key, which makes the first match the only
 * one.
 */
#include "host/core/class_registry.h"

namespace host {

bool ClassRegistry::Register(ClassDesc* desc) {
  if (!desc || Find(desc->SuperClassID(), desc->ClassID())) return false;
  descs_.push_back(desc);
  return true;
}

ClassDesc* ClassRegistry::Find(SClass_ID superClass, Class_ID classId) const {
  for (ClassDesc* desc : descs_)
    if (desc->SuperClassID() == superClass && desc->ClassID() == classId) return desc;
  return nullptr;
}

Object* ClassRegistry::Create(SClass_ID superClass, Class_ID classId, bool loading) const {
  ClassDesc* desc = Find(superClass, classId);
  return desc ? desc->Create(loading) : nullptr;
}

void ClassRegistry::ResetClassParams(bool fileReset) const {
  for (ClassDesc* desc : descs_) desc->ResetClassParams(fileReset);
}

}  // namespace host
