#include "host/core/transform_track.h"

#include <algorithm>

#include "host/core/transform_math.h"

namespace host {
namespace {

bool EarlierThan(const TransformTrack::Key& key, TimeValue t) { return key.time < t; }

}  // namespace

Matrix3 TransformTrack::Evaluate(TimeValue t) const {
  if (keys_.empty()) return constant_;
  if (t <= keys_.front().time) return keys_.front().tm;
  if (t >= keys_.back().time) return keys_.back().tm;
  auto next = std::lower_bound(keys_.begin(), keys_.end(), t, EarlierThan);
  if (next->time == t) return next->tm;
  auto prev = next - 1;
  double u = (static_cast<double>(t) - prev->time) / (static_cast<double>(next->time) - prev->time);
  return Blend(prev->tm, next->tm, u);
}

void TransformTrack::SetKey(TimeValue t, const Matrix3& tm) {
  if (keys_.empty() || keys_.back().time < t) {
    keys_.push_back({t, tm});
    return;
  }
  auto at = std::lower_bound(keys_.begin(), keys_.end(), t, EarlierThan);
  if (at != keys_.end() && at->time == t)
    at->tm = tm;
  else
    keys_.insert(at, {t, tm});
}

void TransformTrack::Set(TimeValue t, const Matrix3& tm, bool animate) {
  if (animate) {
    SetKey(t, tm);
    return;
  }
  constant_ = tm;
  if (keys_.empty()) return;
  // Move every key by the world change that takes the pose at t to the new one; a singular pose
  // leaves only the translation to move.
  Matrix3 old = Evaluate(t);
  Matrix3 inverse;
  if (Invert(old, &inverse)) {
    Matrix3 change = Multiply(inverse, tm);
    for (Key& key : keys_) key.tm = Multiply(key.tm, change);
  } else {
    Point3 shift = tm.GetTrans() - old.GetTrans();
    for (Key& key : keys_) key.tm.SetTrans(key.tm.GetTrans() + shift);
  }
  // A key at t must give back exactly what was set.
  auto at = std::lower_bound(keys_.begin(), keys_.end(), t, EarlierThan);
  if (at != keys_.end() && at->time == t) at->tm = tm;
}

}  // namespace host
