// Objects for tests: any Class_ID and super class, optionally wrapping another object.
#pragma once

#include <string>

#include "host/sdk/object.h"

// Owns both the object beneath and the parameter block, and deletes them with itself. Either may
// be null. A caller must therefore not hand the same block or inner object to two TestObjects.
class TestObject : public Object {
 public:
  TestObject(Class_ID id, SClass_ID superClass = GEOMOBJECT_CLASS_ID, Object* beneath = nullptr,
             IParamBlock* block = nullptr)
      : id_(id), superClass_(superClass), beneath_(beneath), block_(block) {}
  ~TestObject() override {
    if (beneath_ != nullptr) beneath_->DeleteThis();
    if (block_ != nullptr) block_->DeleteThis();
  }

  Class_ID ClassID() const override { return id_; }
  SClass_ID SuperClassID() const override { return superClass_; }
  std::string GetClassName() const override { return "Test object"; }
  IParamBlock* GetParamBlock() override { return block_; }
  // Takes over the new block and deletes the old one. Setting the block already held is harmless,
  // because the comparison keeps it from being deleted.
  void SetParamBlock(IParamBlock* block) override {
    if (block_ != nullptr && block_ != block) block_->DeleteThis();
    block_ = block;
  }
  Object* GetObjectBeneath() override { return beneath_; }
  // Clones the whole chain beneath and the block, so the copy shares no owned pointer with this
  // object.
  Object* Clone() const override {
    return new TestObject(id_, superClass_, beneath_ ? beneath_->Clone() : nullptr, block_ ? block_->Clone() : nullptr);
  }

 private:
  Class_ID id_;
  SClass_ID superClass_;
  Object* beneath_;
  IParamBlock* block_;
};

// A wrapping layer (super class 2) over the object.
inline TestObject* Wrap(Object* object) { return new TestObject(WRAPPER_OBJECT_CLASS_ID, WRAPPER_CLASS_ID, object); }
