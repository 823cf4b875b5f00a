/*
 * Provides one static descriptor for each of four object classes, all from one template. The
 * template argument decides what Create makes, and the constructor arguments give the name, the id
 * and the reset function. The accessors return addresses of static objects, so callers must not
 * delete them.
 */
#include "plugin/objects/object_class_descs.h"

#include "plugin/objects/gate_pass_object.h"
#include "plugin/objects/rail_object.h"
#include "plugin/objects/vista_point_object.h"

namespace skelvane {

namespace {

template <typename ObjectClass>
class ObjectClassDesc : public ClassDesc {
 public:
  // The name is kept as a pointer, so it must outlive the descriptor, as a string literal does.
  ObjectClassDesc(const char* name, Class_ID id, void (*reset)()) : name_(name), id_(id), reset_(reset) {}
  bool IsPublic() const override { return true; }
  Object* Create(bool) override { return new ObjectClass(); }
  std::string ClassName() const override { return name_; }
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() const override { return id_; }
  std::string Category() const override { return kObjectCategory; }
  void ResetClassParams(bool) override {
    if (reset_) reset_();
  }

 private:
  const char* name_;
  Class_ID id_;
  void (*reset_)();
};

// These wrappers bind the class info, since the descriptor's reset pointer takes no arguments.
void ResetGateClass() { ResetGatePassClass(kGateClassInfo); }
void ResetPassClass() { ResetGatePassClass(kPassClassInfo); }

ObjectClassDesc<GateObject> gateDesc("Gate", GATE_CLASS_ID, ResetGateClass);
ObjectClassDesc<PassObject> passDesc("Pass", PASS_CLASS_ID, ResetPassClass);
ObjectClassDesc<RailObject> railDesc("Rail", RAIL_CLASS_ID, nullptr);
ObjectClassDesc<VistaPointObject> vistaDesc("Vista Point", VISTA_POINT_CLASS_ID, nullptr);

}  // namespace

ClassDesc* GateClassDesc() { return &gateDesc; }
ClassDesc* PassClassDesc() { return &passDesc; }
ClassDesc* RailClassDesc() { return &railDesc; }
ClassDesc* VistaPointClassDesc() { return &vistaDesc; }

}  // namespace skelvane
