// The host's parameter block: typed entries with one value for all times.
#pragma once

#include <vector>

#include "host/sdk/param_block.h"

namespace host {

class ParamBlock final : public IParamBlock {
 public:
  ParamBlock(std::vector<ParamType> types, int version);

  int NumParams() const override { return static_cast<int>(values_.size()); }
  ParamType GetParameterType(int index) const override;
  int Version() const override { return version_; }
  // A write of the wrong type or out of range fails and tells nobody.
  bool SetValue(int index, TimeValue t, float value) override;
  bool SetValue(int index, TimeValue t, int value) override;
  bool GetValue(int index, TimeValue t, float& value, Interval* valid = nullptr) const override;
  bool GetValue(int index, TimeValue t, int& value, Interval* valid = nullptr) const override;
  IParamBlock* Clone() const override;
  void SetOwner(ReferenceMaker* owner) override { owner_ = owner; }
  ReferenceMaker* GetOwner() const override { return owner_; }
  void DeleteThis() override { delete this; }

 private:
  struct Value {
    ParamType type = ParamType::Float;
    float f = 0;
    int i = 0;
  };
  bool Holds(int index, ParamType type) const;
  void TellOwner();

  std::vector<Value> values_;
  int version_ = 0;
  ReferenceMaker* owner_ = nullptr;
};

// The types of a block's entries, in index order.
std::vector<ParamType> ParamTypesOf(const IParamBlock& block);

}  // namespace host
