// A test switch that makes an operation of the host fail after a number of successes.
#pragma once

namespace host {

class FailureSwitch {
 public:
  // After `successes` more successful calls, every call fails until Clear.
  void FailAfter(int successes) {
    armed_ = true;
    left_ = successes < 0 ? 0 : successes;
  }
  void Clear() { armed_ = false; }
  // Counts one call; true when this one is to fail.
  bool NextFails() {
    if (!armed_) return false;
    if (left_ == 0) return true;
    --left_;
    return false;
  }

 private:
  bool armed_ = false;
  int left_ = 0;
};

}  // namespace host
