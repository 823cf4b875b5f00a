// What the host hands an object (or a utility) whose rollups it opens: the panel's side of the host
// interface, for creation, pick modes, the select-by-name dialog and rollup pages.
#pragma once

#include <cstdint>

#include "resources.h"
#include "values.h"
#include "window.h"

class PickModeCallback;
class PickNodeCallback;
class SelectByNameRequest;
class SceneNode;
class ViewExp;

class IObjParam {
 public:
  virtual ~IObjParam() = default;
  // The host's current time and main window, as the host interface gives them.
  virtual TimeValue GetTime() = 0;
  virtual WindowHandle GetMainWindow() = 0;

  // Interactive creation: the host's angle snap of an angle (radians), and the creation of the pending
  // object's node at a transform without the mouse.
  virtual float SnapAngle(float angle) = 0;
  virtual void NonMouseCreate(const Matrix3& tm) = 0;

  // One pick mode at a time: starting one leaves the one before.
  virtual void SetPickMode(PickModeCallback* mode) = 0;
  virtual void ClearPickMode() = 0;
  virtual PickModeCallback* GetCurPickMode() = 0;
  // The node under the screen point that the filter accepts, or null; the viewport then reports it as
  // its closest hit.
  virtual SceneNode* PickNode(ViewExp* vpt, IPoint2 screen, PickNodeCallback* filter) = 0;

  // The select-by-name dialog; true when confirmed (the request has heard the chosen nodes).
  virtual bool DoSelectByName(SelectByNameRequest& request) = 0;

  // A rollup page of the panel whose objects are being edited (the utility panel for utilities).
  virtual WindowHandle AddRollupPage(ModuleHandle module, int templateId, DialogProc proc, const char* title,
                                     intptr_t param) = 0;
  virtual void DeleteRollupPage(WindowHandle page) = 0;
};
