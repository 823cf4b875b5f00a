// The part shared by the host's own objects that keep their settings in a parameter block: the block owned
// as reference 0 (the sdk's ParamBlockOwner), told as a change when replaced, and typed reads and writes.
#pragma once

#include "host/sdk/object.h"
#include "host/sdk/param_block_owner.h"

namespace host {

template <class Base>
class BlockOwner : public ParamBlockOwner<Base> {
 public:
  // Takes the block over and frees the one held before.
  void SetParamBlock(IParamBlock* block) override {
    if (block == this->pblock) return;
    this->ReplaceReference(0, block);
    this->NotifyRefChanged(RefMessage::Changed);
  }

 protected:
  BlockOwner() = default;
  explicit BlockOwner(IParamBlock* block) { SetParamBlock(block); }

  float GetFloat(int index) const {
    float v = 0;
    if (this->pblock) this->pblock->GetValue(index, 0, v);
    return v;
  }
  int GetInt(int index) const {
    int v = 0;
    if (this->pblock) this->pblock->GetValue(index, 0, v);
    return v;
  }
  void Put(int index, float v) {
    if (this->pblock) this->pblock->SetValue(index, 0, v);
  }
  void Put(int index, int v) {
    if (this->pblock) this->pblock->SetValue(index, 0, v);
  }
  IParamBlock* CloneBlock() const { return this->pblock ? this->pblock->Clone() : nullptr; }
};

}  // namespace host
