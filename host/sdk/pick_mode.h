// Pick modes: a viewport command mode in which the user picks a node, and the node filter it uses.
#pragma once

#include "values.h"

class IObjParam;
class SceneNode;
class ViewExp;

class PickNodeCallback {
 public:
  virtual ~PickNodeCallback() = default;
  // True when the node may be picked.
  virtual bool Filter(SceneNode* node) = 0;
};

class PickModeCallback {
 public:
  virtual ~PickModeCallback() = default;
  // True when there is something to pick under the screen point; the viewport then remembers it as its
  // closest hit.
  virtual bool HitTest(IObjParam* ip, ViewExp* vpt, IPoint2 screen, int flags) = 0;
  // The user clicked where HitTest found something; true ends the mode.
  virtual bool Pick(IObjParam* ip, ViewExp* vpt) = 0;
  // True ends the mode.
  virtual bool RightClick(IObjParam*, ViewExp*) { return true; }
  // The host calls these when the mode starts and when it ends (picked, right click, or another mode).
  virtual void EnterMode(IObjParam*) {}
  virtual void ExitMode(IObjParam*) {}
  // The nodes the mode may pick; null for any.
  virtual PickNodeCallback* GetFilter() { return nullptr; }
};
