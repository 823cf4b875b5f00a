// A node's transform over time: a constant pose, or keys that alone define it once there are any.
#pragma once

#include <vector>

#include "host/sdk/values.h"

namespace host {

class TransformTrack {
 public:
  struct Key {
    TimeValue time = 0;
    Matrix3 tm;
  };

  // At a key's time exactly its matrix; between keys a blend; before the first and after the last key
  // the end key; without keys the constant pose.
  Matrix3 Evaluate(TimeValue t) const;

  // Animate on: makes or replaces the key at t. Off: without keys sets the constant pose; with keys
  // moves the whole animation so that it has `tm` at t.
  void Set(TimeValue t, const Matrix3& tm, bool animate);

  void SetKey(TimeValue t, const Matrix3& tm);
  void SetConstant(const Matrix3& tm) { constant_ = tm; }
  const Matrix3& Constant() const { return constant_; }
  const std::vector<Key>& Keys() const { return keys_; }
  void ClearKeys() { keys_.clear(); }

 private:
  Matrix3 constant_;
  std::vector<Key> keys_;  // strictly increasing times
};

}  // namespace host
