// Parameter blocks: typed, never animated entries of an object, addressed by index.
#pragma once

#include <memory>

#include "values.h"

enum class ParamType { Float, Int };

struct ParamBlockEntry {
  ParamType type = ParamType::Float;
  bool animatable = false;
  int id = 0;
};

class ReferenceMaker;

class IParamBlock {
 public:
  virtual ~IParamBlock() = default;
  // The entries as the block was made: their number, the type of each (Float outside the range) and
  // the version the owner gave.
  virtual int NumParams() const = 0;
  virtual ParamType GetParameterType(int index) const = 0;
  virtual int Version() const = 0;
  // A write always tells the owner, even when the value does not change. Values hold for all times.
  virtual bool SetValue(int index, TimeValue t, float value) = 0;
  virtual bool SetValue(int index, TimeValue t, int value) = 0;
  // False, leaving value as it was, for an index outside the block or of the other type.
  virtual bool GetValue(int index, TimeValue t, float& value, Interval* valid = nullptr) const = 0;
  virtual bool GetValue(int index, TimeValue t, int& value, Interval* valid = nullptr) const = 0;
  // A copy of the values without an owner.
  virtual IParamBlock* Clone() const = 0;
  // The one object that hears every write; null for none.
  virtual void SetOwner(ReferenceMaker* owner) = 0;
  virtual ReferenceMaker* GetOwner() const = 0;
  // Frees the block; the owner must not use it afterwards.
  virtual void DeleteThis() = 0;
};

// Implemented by the host.
IParamBlock* CreateParameterBlock(const ParamBlockEntry* entries, int count, int version);
