// A small object for the core's tests: a parameter block of the given types, and a record of the
// change messages and displays it receives.
#pragma once

#include <string>
#include <vector>

#include "host/core/param_block.h"
#include "host/sdk/node.h"

namespace core_test {

inline constexpr Class_ID kRecordingClassId(0x5eed0001, 0x2);

class RecordingObject : public Object {
 public:
  // The owner is set once the block exists, and from then on each write to the block arrives in
  // NotifyRefChanged.
  explicit RecordingObject(std::vector<ParamType> types = {ParamType::Float, ParamType::Int})
      : block_(new host::ParamBlock(types, 1)) {
    block_->SetOwner(this);
  }
  ~RecordingObject() override {
    if (block_) block_->DeleteThis();
  }
  Class_ID ClassID() const override { return kRecordingClassId; }
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
  std::string GetClassName() const override { return "Recording"; }
  IParamBlock* GetParamBlock() override { return block_; }
  // Takes the block over: the one held before is released and the new one gets this object as its
  // owner. Null is allowed and leaves the object without a block.
  void SetParamBlock(IParamBlock* block) override {
    if (block_) block_->DeleteThis();
    block_ = block;
    if (block_) block_->SetOwner(this);
  }
  RefResult NotifyRefChanged(RefMessage message) override {
    if (message == RefMessage::Changed) ++changes;
    return RefResult::Succeed;
  }
  // The name is noted before the hook runs, because a hook may rename the node.
  void Display(TimeValue t, SceneNode* node) override {
    displayed.push_back(node->GetName());
    displayTimes.push_back(t);
    if (onDisplay) onDisplay(node);
  }
  // A clone starts with the default types and empty records; nothing is carried over from this
  // object.
  Object* Clone() const override { return new RecordingObject(); }

  int changes = 0;
  std::vector<std::string> displayed;
  std::vector<TimeValue> displayTimes;
  void (*onDisplay)(SceneNode*) = nullptr;

 private:
  // Owned by this object; may be null after SetParamBlock.
  IParamBlock* block_;
};

}  // namespace core_test
