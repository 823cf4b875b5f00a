#include "plugin/scene/holds_object.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/support/stub_scene_node.h"
#include "tests/support/test_objects.h"

namespace skelvane {

namespace {

// Just enough of a node to hold an object.
class ObjectHolder : public StubSceneNode {
 public:
  explicit ObjectHolder(Object* object) : object_(object) {}
  ~ObjectHolder() override {
    if (object_ != nullptr) object_->DeleteThis();
  }
  const char* GetName() const override { return "holder"; }
  Object* GetObjectRef() const override { return object_; }
  void SetObjectRef(Object* object) override { object_ = object; }

 private:
  Object* object_;
};

TEST(HoldsObject, LooksThroughWrappingLayersOnly) {
  ObjectHolder gate(new TestObject(GATE_CLASS_ID));
  EXPECT_TRUE(HoldsObject(&gate, GATE_CLASS_ID));
  EXPECT_FALSE(HoldsObject(&gate, PASS_CLASS_ID));

  TestObject* inner = new TestObject(PASS_CLASS_ID);
  ObjectHolder wrapped(Wrap(Wrap(inner)));
  EXPECT_TRUE(HoldsObject(&wrapped, PASS_CLASS_ID));
  EXPECT_EQ(FindObjectOfClass(&wrapped, PASS_CLASS_ID), inner);
  EXPECT_TRUE(HoldsObject(&wrapped, WRAPPER_OBJECT_CLASS_ID));  // the layer itself is of its own class

  // An object that is no wrapping layer hides what it refers to.
  ObjectHolder notAWrapper(new TestObject(Class_ID(1, 2), GEOMOBJECT_CLASS_ID, new TestObject(RAIL_CLASS_ID)));
  EXPECT_FALSE(HoldsObject(&notAWrapper, RAIL_CLASS_ID));

  ObjectHolder empty(nullptr);
  EXPECT_FALSE(HoldsObject(&empty, GATE_CLASS_ID));
  ObjectHolder emptyWrapper(Wrap(nullptr));
  EXPECT_FALSE(HoldsObject(&emptyWrapper, GATE_CLASS_ID));
  EXPECT_FALSE(HoldsObject(nullptr, GATE_CLASS_ID));
}

}  // namespace

}  // namespace skelvane
