// The base of objects whose reference 0 is their parameter block, which they own: a block given to them is
// theirs from then on (it is told its owner, so its changes reach the object), the one held before is freed,
// and the last one goes with the object.
#pragma once

#include "object.h"
#include "param_block.h"

template <class Base>
class ParamBlockOwner : public Base {
 public:
  ParamBlockOwner() = default;
  ~ParamBlockOwner() override { FreeParamBlock(); }
  ParamBlockOwner(const ParamBlockOwner&) = delete;
  ParamBlockOwner& operator=(const ParamBlockOwner&) = delete;

  // Reference 0.
  void MakeRefByID(Interval, int which, IParamBlock* block) { SetReference(which, block); }
  void ReplaceReference(int which, IParamBlock* block) {
    if (which != 0) return;
    if (pblock && pblock != block) pblock->DeleteThis();
    pblock = nullptr;
    SetReference(0, block);
  }
  int NumRefs() const { return 1; }
  IParamBlock* GetReference(int which) const { return which == 0 ? pblock : nullptr; }
  void SetReference(int which, IParamBlock* block) {
    if (which != 0) return;
    pblock = block;
    if (pblock) pblock->SetOwner(this);
    ParamBlockReplaced();
  }
  IParamBlock* GetParamBlock() override { return pblock; }
  void SetParamBlock(IParamBlock* block) override { ReplaceReference(0, block); }

  IParamBlock* pblock = nullptr;

 protected:
  // After every new block: what the object built from the old one no longer holds.
  virtual void ParamBlockReplaced() {}
  void FreeParamBlock() {
    if (pblock) pblock->DeleteThis();
    pblock = nullptr;
  }
};
