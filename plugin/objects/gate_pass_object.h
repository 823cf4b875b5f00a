// Gates and Passes: parameter holders shown as a small marker; their node's transform is where they are
// and which way they point.
#pragma once

#include <string>

#include "host/sdk/obj_param.h"
#include "host/sdk/param_map.h"
#include "host/sdk/simple_object.h"
#include "plugin/scene/network_model.h"

namespace skelvane {

class GatePassObject;

// The class's one creation callback: a click fixes the position, the drag turns the object.
class GatePassCreateCallBack : public CreateMouseCallBack {
 public:
  int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 screen, Matrix3& tm) override;

  GatePassObject* object = nullptr;
  IPoint2 firstScreen;
  Point3 firstPoint;
};

// What the Gate class and the Pass class each keep for all their objects.
struct GatePassClassState {
  IObjParam* ip = nullptr;  // while an object's rollups are open
  IParamMap* parameterRollup = nullptr;
  IParamMap* keyboardRollup = nullptr;
  float defaultSpeed = 0;
  float defaultForcedPitch = 0;
  float defaultTensionBackward = 0;
  float defaultTensionForward = 0;
  float defaultDisplaySize = 0;  // also the keyboard rollup's "Length"
  Point3 keyboardPosition;
  GatePassCreateCallBack createCallBack;
};

// The points in which the two classes differ.
struct GatePassClassInfo {
  const char* name;  // class name, object name and initial node name
  Class_ID classId;
  const char* parameterTitle;
  const char* keyboardTitle;
  float markerLength;  // factor of the marker's x coordinates
  GatePassClassState* state;
};
extern const GatePassClassInfo kGateClassInfo;
extern const GatePassClassInfo kPassClassInfo;

// The state a class has when the plug-in is loaded: the compiled-in settings, not the file's.
GatePassClassState BuiltInGatePassClassState();
// The class reset: speed and display size from the current settings, the rest 0.
void ResetGatePassClass(const GatePassClassInfo& info);

// The keyboard-entry values of a class, seen as a parameter array: index 0 the position (a point),
// index 1 the default display size (a float).
class KeyboardEntryParams : public IParamArray {
 public:
  explicit KeyboardEntryParams(GatePassClassState* state) : state_(state) {}
  bool SetValue(int index, TimeValue t, float value) override;
  bool SetValue(int index, TimeValue t, int value) override;
  bool SetValue(int index, TimeValue t, const Point3& value) override;
  bool GetValue(int index, TimeValue t, float& value, Interval& valid) override;
  bool GetValue(int index, TimeValue t, int& value, Interval& valid) override;
  bool GetValue(int index, TimeValue t, Point3& value, Interval& valid) override;

 private:
  GatePassClassState* state_;
};

class GatePassObject : public SimpleObject {
 public:
  explicit GatePassObject(const GatePassClassInfo& info);

  const GatePassClassInfo& Info() const { return info_; }
  GatePassClassState& ClassState() const { return *info_.state; }

  Class_ID ClassID() const override { return info_.classId; }
  std::string GetClassName() const override { return info_.name; }
  std::string GetObjectName() const override { return info_.name; }

  void BeginEditParams(IObjParam* ip, int flags, GeomObject* prev) override;
  void EndEditParams(IObjParam* ip, int flags, GeomObject* next) override;
  int NumSubs() override { return 1; }
  IParamBlock* SubAnim(int index) override { return index == 0 ? pblock : nullptr; }
  CreateMouseCallBack* GetCreateMouseCallBack() override;
  bool CanConvertToType(Class_ID classId) override;
  void BuildMesh(TimeValue t) override;
  bool OKToDisplay(TimeValue) override { return true; }
  void UpdateUI() override;
  std::string GetParamName(int index) override;
  ParamDimension* GetParamDimension(int index) override;

  // The "Create" button of the keyboard rollup: the pending object gets its node at the keyboard position.
  void CreateFromKeyboard();

  KeyboardEntryParams keyboardEntry;

 protected:
  // A new object of the same class, its block a copy of this one's.
  void CopyBlockInto(GatePassObject& clone) const;

 private:
  const GatePassClassInfo& info_;
};

class GateObject : public GatePassObject {
 public:
  GateObject() : GatePassObject(kGateClassInfo) {}
  Object* Clone() const override;
};

class PassObject : public GatePassObject {
 public:
  PassObject() : GatePassObject(kPassClassInfo) {}
  Object* Clone() const override;
};

}  // namespace skelvane
