/*
 * Keeps a fixed list of typed values and tells the owner after each successful write. Reads and
 * writes first pass Holds, so a bad index or a type mismatch returns false and changes nothing,
 * the caller's output variable included. The time argument is ignored, and the validity interval
 * is left as it was.
 */
#include "host/core/param_block.h"

#include "host/core/scene.h"
#include "host/sdk/object.h"

namespace host {

ParamBlock::ParamBlock(std::vector<ParamType> types, int version) : version_(version) {
  values_.reserve(types.size());
  for (ParamType type : types) values_.push_back({type, 0.0f, 0});
}

ParamType ParamBlock::GetParameterType(int index) const {
  // Float is also the answer for a bad index, so check against NumParams first.
  if (index < 0 || index >= NumParams()) return ParamType::Float;
  return values_[index].type;
}

bool ParamBlock::Holds(int index, ParamType type) const {
  return index >= 0 && index < NumParams() && values_[index].type == type;
}

void ParamBlock::TellOwner() {
  NoteSceneEdit();
  // Sent on every write, changed or not: owners rely on it to recompute.
  if (owner_) owner_->NotifyRefChanged(RefMessage::Changed);
}

bool ParamBlock::SetValue(int index, TimeValue, float value) {
  if (!Holds(index, ParamType::Float)) return false;
  values_[index].f = value;
  // Told after the value is stored, so an owner that reads back at once gets the new one.
  TellOwner();
  return true;
}

bool ParamBlock::SetValue(int index, TimeValue, int value) {
  if (!Holds(index, ParamType::Int)) return false;
  values_[index].i = value;
  TellOwner();
  return true;
}

bool ParamBlock::GetValue(int index, TimeValue, float& value, Interval*) const {
  if (!Holds(index, ParamType::Float)) return false;
  value = values_[index].f;
  return true;
}

bool ParamBlock::GetValue(int index, TimeValue, int& value, Interval*) const {
  if (!Holds(index, ParamType::Int)) return false;
  value = values_[index].i;
  return true;
}

IParamBlock* ParamBlock::Clone() const {
  auto* copy = new ParamBlock(*this);
  // The copy keeps values and version but starts without an owner, so writes to it do not notify
  // the original's.
  copy->owner_ = nullptr;
  return copy;
}

std::vector<ParamType> ParamTypesOf(const IParamBlock& block) {
  std::vector<ParamType> types;
  for (int i = 0; i < block.NumParams(); ++i) types.push_back(block.GetParameterType(i));
  return types;
}

}  // namespace host

IParamBlock* CreateParameterBlock(const ParamBlockEntry* entries, int count, int version) {
  // Null entries are accepted with a count of 0, which makes an empty block.
  if (count < 0 || (count > 0 && !entries)) return nullptr;
  std::vector<ParamType> types;
  for (int i = 0; i < count; ++i) types.push_back(entries[i].type);
  return new host::ParamBlock(std::move(types), version);
}
