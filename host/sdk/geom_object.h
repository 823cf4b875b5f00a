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

  // Draws the object through the viewport's graphics window; called for every node on each redraw.
  virtual int Display(TimeValue, SceneNode*, ViewExp*, int /*flags*/) { return 0; }
  // Nonzero when the object lies under the point.
  virtual int HitTest(TimeValue, SceneNode*, int /*type*/, int /*crossing*/, int /*flags*/, IPoint2*, ViewExp*) {
    return 0;
  }
  // Offers the object's snap points near the screen point to the viewport's snap.
  virtual void Snap(TimeValue, SceneNode*, IPoint2*, ViewExp*) {}
  // The box around the object in its own space; empty for an object with nothing to show.
  virtual void GetLocalBoundBox(TimeValue, SceneNode*, ViewExp*, Box3& box) { box.Init(); }
  // The local box's corners carried by the node's object transform.
  virtual void GetWorldBoundBox(TimeValue t, SceneNode* node, ViewExp* vpt, Box3& box);
  // The times over which the object stays as it is at t.
  virtual Interval ObjectValidity(TimeValue) { return Interval::Forever(); }
  // True when the ray meets the object, with the distance along it in at.
  virtual bool IntersectRay(TimeValue, const Point3& /*origin*/, const Point3& /*dir*/, float& /*at*/) { return false; }
  // The object as it is at t, for a caller that evaluates the object stack.
  virtual GeomObject* Eval(TimeValue) { return this; }
  // The mesh to render in the node's object space; the caller must not delete it.
  virtual Mesh* GetRenderMesh(TimeValue, SceneNode*, ViewExp*) { return nullptr; }
  // True when ConvertToType can make an object of that class (the renderer converts to triangle meshes).
  virtual bool CanConvertToType(Class_ID) { return false; }
  // A new object of that class, or null.
  virtual Object* ConvertToType(TimeValue, Class_ID) { return nullptr; }

  // Rollups and creation.
  // The host opens the object's rollups in the command panel (flags: BEGIN_EDIT_CREATE for a new one);
  // prev is the object whose rollups were open before, or null.
  virtual void BeginEditParams(IObjParam*, int /*flags*/, GeomObject* /*prev*/) {}
  // The host closes them (END_EDIT_REMOVEUI: the pages go); next is the object edited next, or null.
  virtual void EndEditParams(IObjParam*, int /*flags*/, GeomObject* /*next*/) {}
  // The callback that places a new object while the user clicks and drags; null for no mouse creation.
  virtual CreateMouseCallBack* GetCreateMouseCallBack() { return nullptr; }
  // The rollups show the object's current values again.
  virtual void UpdateUI() {}
  // False when the object has nothing valid to show at t.
  virtual bool OKToDisplay(TimeValue) { return true; }

  // Sub-animatables (the host's track view) and the names and dimensions of parameters.
  virtual int NumSubs() { return 0; }
  // The sub-animatable of that index, null outside 0 to NumSubs() - 1.
  virtual IParamBlock* SubAnim(int) { return nullptr; }
  // The name and dimension of the parameter of that index, as the host shows it.
  virtual std::string GetParamName(int) { return ""; }
  virtual ParamDimension* GetParamDimension(int) { return defaultDim; }

  // True while the object is the pending object of an interactive creation.
  bool IsBeingCreated() const { return beingCreated_; }
  void SetBeingCreated(bool on) { beingCreated_ = on; }

 private:
  bool beingCreated_ = false;
};
