// Interactive creation: the callback through which an object places itself while the user clicks and drags.
#pragma once

#include "values.h"

class ViewExp;

// Mouse messages of a creation callback.
constexpr int MOUSE_ABORT = 0;
constexpr int MOUSE_POINT = 1;  // the button pressed or released at a creation point
constexpr int MOUSE_MOVE = 2;

// Modifier flags of a creation callback.
constexpr int MOUSE_SHIFT = 0x0001;

// Results of a creation callback.
constexpr int CREATE_ABORT = -1;  // the host drops the object
constexpr int CREATE_STOP = 0;    // the host makes the node with the transform
constexpr int CREATE_CONTINUE = 1;

class CreateMouseCallBack {
 public:
  virtual ~CreateMouseCallBack() = default;
  // point: the creation point number; screen: the mouse in pixels; tm: the transform of the node being made.
  virtual int proc(ViewExp* vpt, int msg, int point, int flags, IPoint2 screen, Matrix3& tm) = 0;
};
