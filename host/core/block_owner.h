// The part shared by the host's own objects that keep their settings in a parameter block.
#pragma once

#include "host/sdk/object.h"

namespace host {

template <class Base>
class BlockOwner : public Base {
 public:
  ~BlockOwner() override {
    if (block_) block_->DeleteThis();
  }
  IParamBlock* GetParamBlock() override { return block_; }
  // Takes the block over and frees the one held before.
  void SetParamBlock(IParamBlock* block) override {
    if (block == block_) return;
    if (block_) block_->DeleteThis();
    block_ = block;
    if (block_) block_->SetOwner(this);
    this->NotifyRefChanged(RefMessage::Changed);
  }

 protected:
  BlockOwner() = default;
  explicit BlockOwner(IParamBlock* block) { SetParamBlock(block); }

  float GetFloat(int index) const {
    float v = 0;
    if (block_) block_->GetValue(index, 0, v);
    return v;
  }
  int GetInt(int index) const {
    int v = 0;
    if (block_) block_->GetValue(index, 0, v);
    return v;
  }
  void Put(int index, float v) {
    if (block_) block_->SetValue(index, 0, v);
  }
  void Put(int index, int v) {
    if (block_) block_->SetValue(index, 0, v);
  }
  IParamBlock* CloneBlock() const { return block_ ? block_->Clone() : nullptr; }

 private:
  IParamBlock* block_ = nullptr;
};

}  // namespace host
