// The class descriptors the host knows, keyed by (super class, Class_ID), in the order registered.
#pragma once

#include <vector>

#include "host/sdk/object.h"

namespace host {

class ClassRegistry {
 public:
  // False (and nothing registered) for null or a key already taken.
  bool Register(ClassDesc* desc);
  ClassDesc* Find(SClass_ID superClass, Class_ID classId) const;
  const std::vector<ClassDesc*>& All() const { return descs_; }
  // A new object of that class, or null when no descriptor answers.
  Object* Create(SClass_ID superClass, Class_ID classId, bool loading) const;
  void ResetClassParams(bool fileReset) const;

 private:
  std::vector<ClassDesc*> descs_;
};

}  // namespace host
