// Geometric objects: what the host asks of an object it shows in viewports, renders, converts and edits.
#pragma once

#include <string>

#include "creation.h"
#include "object.h"
#include "param_map.h"
#include "viewport.h"

class IObjParam;
class TriObject;

// A new, empty triangle-mesh object of the host's: what objects convert to.
TriObject* CreateNewTriObject();

// Flags of BeginEditParams and EndEditParams.
constexpr int BEGIN_EDIT_CREATE = 0x0001;  // the rollups open for a new object in the create panel
constexpr int END_EDIT_REMOVEUI = 0x0001;  // the rollups go away

class GeomObject : public Object {
 public:
  SClass_ID SuperClassID() const override { return GEOMOBJECT_CLASS_ID; }

  // The host's redraw and render reach the viewport forms below.
  void Display(TimeValue t, SceneNode* node) override { Display(t, node, GetActiveViewport(), 0); }
  const Mesh* GetRenderMesh(TimeValue t, SceneNode* node) override;

  virtual int Display(TimeValue, SceneNode*, ViewExp*, int /*flags*/) { return 0; }
  // Nonzero when the object lies under the point.
  virtual int HitTest(TimeValue, SceneNode*, int /*type*/, int /*crossing*/, int /*flags*/, IPoint2*, ViewExp*) {
    return 0;
  }
  virtual void Snap(TimeValue, SceneNode*, IPoint2*, ViewExp*) {}
  virtual void GetLocalBoundBox(TimeValue, SceneNode*, ViewExp*, Box3& box) { box.Init(); }
  // The local box's corners carried by the node's object transform.
  virtual void GetWorldBoundBox(TimeValue t, SceneNode* node, ViewExp* vpt, Box3& box);
  virtual Interval ObjectValidity(TimeValue) { return Interval::Forever(); }
  virtual bool IntersectRay(TimeValue, const Point3& /*origin*/, const Point3& /*dir*/, float& /*at*/) { return false; }
  virtual GeomObject* Eval(TimeValue) { return this; }
  // The mesh to render in the node's object space; the caller must not delete it.
  virtual Mesh* GetRenderMesh(TimeValue, SceneNode*, ViewExp*) { return nullptr; }
  virtual bool CanConvertToType(Class_ID) { return false; }
  // A new object of that class, or null.
  virtual Object* ConvertToType(TimeValue, Class_ID) { return nullptr; }

  // Rollups and creation.
  virtual void BeginEditParams(IObjParam*, int /*flags*/, GeomObject* /*prev*/) {}
  virtual void EndEditParams(IObjParam*, int /*flags*/, GeomObject* /*next*/) {}
  virtual CreateMouseCallBack* GetCreateMouseCallBack() { return nullptr; }
  virtual void UpdateUI() {}
  virtual bool OKToDisplay(TimeValue) { return true; }

  // Sub-animatables (the host's track view) and the names and dimensions of parameters.
  virtual int NumSubs() { return 0; }
  virtual IParamBlock* SubAnim(int) { return nullptr; }
  virtual std::string GetParamName(int) { return ""; }
  virtual ParamDimension* GetParamDimension(int) { return defaultDim; }

  // True while the object is the pending object of an interactive creation.
  bool IsBeingCreated() const { return beingCreated_; }
  void SetBeingCreated(bool on) { beingCreated_ = on; }

 private:
  bool beingCreated_ = false;
};
