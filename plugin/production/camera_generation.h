// The camera generation command: after the camera settings are confirmed and a checking pass over every
// chosen Rail and Vista Point found nothing wrong, one animated camera per Rail direction and eight
// turning cameras per Vista Point.
#pragma once

#include <unordered_map>

#include "plugin/trajectory/rail_motion.h"

class SceneNode;

namespace skelvane {

struct Trajectory;

// For the selected (or all) Rails and Vista Points. True when the creating pass ran to its end and the
// summary was shown.
bool CreateCameras(bool selectedOnly);

// Refreshes every Rail and Vista Point and, when at least one was refreshed, creates all cameras.
bool RefreshAndCreateAllCameras();

// The run totals of one CreateCameras run; the two functions below add to them.
struct CameraRun {
  int camerasCreated = 0;
  int totalFrames = 0;
  int longest = -100000;
  int rangeEndFrames = 0;
  float setbackDistance = 0;
  // What the checking pass computed for each Rail, taken by the creating pass: the same curve with the
  // same settings moves the same way, and working it out is most of the cameras' cost.
  std::unordered_map<const SceneNode*, RailMotionResult> checkedMotions;
};

// A Rail's two cameras. With checkOnly the old cameras are deleted and the frame count is computed and
// checked against the animation range, the motion kept in the run; otherwise the cameras are created
// with a key per frame. Shows its own message and returns false on failure.
bool CreateRailCameras(SceneNode* node, bool checkOnly, CameraRun& run);
// A Vista Point's eight turning cameras, with the same split between checking and creating.
bool CreateVistaCameras(SceneNode* node, bool checkOnly, CameraRun& run);

// A camera node with the camera settings at time 0, placed at the trajectory's start (its end for a
// backward camera) without any key. Null, after a message, when the host gives no camera or node.
SceneNode* CreateCameraNode(bool backward, const Trajectory& trajectory, const char* name, const CameraRun& run);

}  // namespace skelvane
