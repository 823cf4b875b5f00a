/*
 * Builds keyed camera nodes for Rails and Vista Points by running the same two functions twice
 * over the chosen objects. CreateCameras confirms the settings, reads the animation range and
 * collects the nodes, then calls CreateRailCameras and CreateVistaCameras for checking and, if
 * none failed, again for creating. A CameraRun passes through every call: it carries the range
 * end, the setback distance and the motions worked out while checking, and gathers the totals for
 * the summary. Animate mode has to be off while nodes are made and on while their keys are
 * written.
 */
#include "plugin/production/camera_generation.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/sdk/camera.h"
#include "host/sdk/interface.h"
#include "plugin/common/busy_cursor.h"
#include "plugin/common/dialog_items.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/objects/rail_object.h"
#include "plugin/objects/vista_point_object.h"
#include "plugin/production/scene_check.h"
#include "plugin/resources/control_ids.h"
#include "plugin/resources/resource_ids.h"
#include "plugin/resources/text_ids.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/scene_node_list.h"
#include "plugin/settings/settings.h"
#include "plugin/settings/settings_dialog.h"
#include "plugin/trajectory/camera_pose.h"
#include "plugin/trajectory/rail_motion.h"
#include "plugin/trajectory/trajectory_evaluation.h"
#include "plugin/trajectory/vista_exits.h"
#include "plugin/trajectory/vista_trajectory.h"

namespace skelvane {

namespace {

using namespace camera_properties_controls;

// The name fills the placeholder of texts that mention a node; the empty default serves texts
// without one.
void ReportError(int text, const char* name = "") {
  ShowMessage(HostMainWindow(), kMessageError, LoadText(text), name);
}

// The camera settings, shown for confirmation only.
void FillCameraProperties(WindowHandle dialog) {
  const Settings& s = theSettings;
  SetItemInt(dialog, kWidthField, s.bitmapWidth);
  SetItemInt(dialog, kHeightField, s.bitmapHeight);
  SetItemFloat(dialog, kFieldOfViewField, s.fieldOfView);
  SetItemFloat(dialog, kAspectField, s.aspectRatio);
  SetItemInt(dialog, kFrameRateField, s.framesPerSecond);
  SetItemFloat(dialog, kAboveField, s.heightAboveRailAxis);
  SetItemFloat(dialog, kMinimalSpeedField, s.minimalSpeed);
  SetItemFloat(dialog, kGravitationField, s.gravitation);
  CheckDlgButton(dialog, kEnvRangesCheck, s.envRanges != 0);
  SetItemFloat(dialog, kEnvNearField, s.envNear);
  SetItemFloat(dialog, kEnvFarField, s.envFar);
  CheckDlgButton(dialog, kClipManuallyCheck, s.clipManually != 0);
  SetItemFloat(dialog, kClipNearField, s.clipNear);
  SetItemFloat(dialog, kClipFarField, s.clipFar);
  CheckDlgButton(dialog, kShowConeCheck, s.showCone != 0);
  CheckDlgButton(dialog, kShowHorizonCheck, s.showHorizon != 0);
}

// Cancelling is dealt with first, so the switch below handles only the set-up and the OK button.
intptr_t CameraPropertiesProc(WindowHandle dialog, unsigned message, uintptr_t wParam, intptr_t) {
  if (EndsAsCancelled(dialog, message, wParam, kPropertiesCancel)) return 1;
  switch (message) {
    case WM_INITDIALOG:
      CenterWindowOnScreen(dialog);
      FillCameraProperties(dialog);
      return 1;
    case WM_COMMAND:
      if (CommandNotification(wParam) != BN_CLICKED) return 0;
      switch (CommandControl(wParam)) {
        case kPropertiesOk:
          // OK closes the dialog in either case, but settings that ValidateSettings refuses end it
          // as IDCANCEL, and CreateCameras then stops before it touches the scene.
          EndDialog(dialog, ValidateSettings(dialog) ? IDOK : IDCANCEL);
          return 1;
      }
      return 0;
  }
  return 0;
}

void SetAnimateMode(bool on) {
  if (HostInterface* host = GetCOREInterface()) host->SetAnimateMode(on);
}

// Switches animate mode off when a creating call ends, however it ends.
class AnimateOffAtEnd {
 public:
  // An inactive guard does nothing, which is how the checking pass leaves animate mode alone.
  explicit AnimateOffAtEnd(bool active) : active_(active) {}
  // Runs on every return path, so an early failure can't leave animate mode on and turn the user's
  // next edits into keys.
  ~AnimateOffAtEnd() {
    if (active_) SetAnimateMode(false);
  }
  // A copy would have a destructor of its own and could switch animate mode off too early.
  AnimateOffAtEnd(const AnimateOffAtEnd&) = delete;
  AnimateOffAtEnd& operator=(const AnimateOffAtEnd&) = delete;

 private:
  bool active_;
};

// The first node of that name goes, the old camera as a rule. A second node of the name stays: the new
// camera comes before it in the scene node list, and the scene check names a second camera of the name.
void DeleteNodeNamed(HostInterface* host, const std::string& name) {
  if (SceneNode* node = host->GetNodeByName(name.c_str())) host->DeleteNode(node);
}

// CameraName('R', 5, 12) gives "CamR005to012". Numbers are padded to three digits but not cut, so
// 1000 takes four; even two full-length negative numbers fit the 32 bytes.
std::string CameraName(char kind, int32_t from, int32_t to) {
  char name[32];
  std::snprintf(name, sizeof name, "Cam%c%03dto%03d", kind, from, to);
  return name;
}

// The value starts as the fallback, so an object without a parameter block gives that. The
// parameter is read at time 0 only.
int ReadIntAtZero(Object* object, int index, int fallback) {
  int value = fallback;
  if (IParamBlock* block = object->GetParamBlock()) block->GetValue(index, 0, value);
  return value;
}

// A failed lookup stays null through the dynamic_cast, so callers have one pointer to test.
RailObject* RailOf(SceneNode* node) { return dynamic_cast<RailObject*>(FindObjectOfClass(node, RAIL_CLASS_ID)); }

VistaPointObject* VistaOf(SceneNode* node) {
  return dynamic_cast<VistaPointObject*>(FindObjectOfClass(node, VISTA_POINT_CLASS_ID));
}

// The frames a range must hold, as the message can show it.
int ShownFrames(int64_t frames) { return frames > INT_MAX ? INT_MAX : static_cast<int>(frames); }

// Writes one key per index from 0 to RailKeyCount - 1, with the direction passed both to the
// sample and to the key.
void WriteRailKeys(SceneNode* camera, const RailMotion& motion, bool backward, CameraRun& run) {
  const int keys = RailKeyCount(motion);
  for (int key = 0; key < keys; ++key)
    WriteCameraKey(camera, key, RailKeySample(motion, backward, key), backward, theSettings.heightAboveRailAxis,
                   run.setbackDistance);
  ++run.camerasCreated;
  // The total grows by frameCount + 1 per camera, so a Rail with two cameras and a frameCount of
  // 100 adds 202.
  run.totalFrames += motion.frameCount + 1;
}

// Writes frames + 2 keys: 50 frames give keys 0 to 51. The range check in CreateVistaCameras asks
// for the same frames + 2, so the two must change together.
void WriteVistaKeys(SceneNode* camera, const Trajectory& trajectory, int turn, int frames, bool backward,
                    CameraRun& run) {
  // The backward camera is the turn played in reverse, so every key is a forward key.
  for (int key = 0; key <= frames + 1; ++key)
    WriteCameraKey(camera, key, VistaKeySample(trajectory, turn, frames, key, backward), false,
                   theSettings.heightAboveRailAxis, run.setbackDistance);
  ++run.camerasCreated;
  run.totalFrames += frames + 1;
}

}  // namespace

// Goes through the same tests in both passes and parts ways only at the deleting, the stored
// motion and the creating. The creating pass relies on the checking pass having removed the old
// cameras, because it deletes nothing itself.
bool CreateRailCameras(SceneNode* node, bool checkOnly, CameraRun& run) {
  AnimateOffAtEnd animateOff(!checkOnly);
  HostInterface* host = GetCOREInterface();
  RailObject* rail = RailOf(node);
  int32_t a = 0, b = 0;
  // The order matters: the state is read only once the Rail is known to exist, and parsing the
  // name also fills a and b, from which the camera names are made.
  if (host == nullptr || rail == nullptr || !ParseRailName(node->GetName(), &a, &b) || !rail->state.valid) {
    ReportError(kTextRailIsInvalid, node->GetName());
    return false;
  }
  // A Rail without a parameter block counts as having both directions on.
  const bool forward = ReadIntAtZero(rail, kRailForwardCamera, 1) != 0;
  const bool backward = ReadIntAtZero(rail, kRailBackwardCamera, 1) != 0;
  // A Rail with both directions off is a success with nothing to do, and it returns before the
  // deleting, so existing cameras and the stored frame count stay as they are.
  if (!forward && !backward) return true;

  if (checkOnly) {
    // Both names go, even if only one direction is on, so a camera left from a direction since
    // switched off disappears too. For a Rail from 5 to 12 these are CamR005to012 and
    // CamR012to005.
    DeleteNodeNamed(host, CameraName('R', a, b));
    DeleteNodeNamed(host, CameraName('R', b, a));
  } else {
    SetAnimateMode(false);
  }
  // Stays 0 until the keys are written, so neither a failure nor a checking pass alone leaves an
  // old count behind.
  rail->state.frames = 0;

  // Built anew in each pass, since the run keeps only the motion and the creating pass also needs
  // the path's camera flags and starting pose.
  std::unique_ptr<Trajectory> trajectory = BuildRailPath(rail);
  if (!trajectory) {
    ReportError(kTextCantGetSplineData, node->GetName());
    return false;
  }
  RailMotionResult motion;
  // The creating pass moves the stored motion out and erases its entry, as each Rail is created
  // once. When nothing is stored for the node, the motion is computed here, so a direct call
  // without a checking pass works as well.
  auto checked = run.checkedMotions.find(node);
  if (!checkOnly && checked != run.checkedMotions.end()) {
    motion = std::move(checked->second);
    run.checkedMotions.erase(checked);
  } else {
    motion = ComputeRailMotion(*trajectory, theSettings.framesPerSecond, theSettings.minimalSpeed,
                               theSettings.gravitation, run.rangeEndFrames);
  }
  if (motion.status == RailMotionStatus::TooFast) {
    ReportError(kTextSpeedTooHigh, node->GetName());
    return false;
  }
  // The message shows the number of frames needed, so the user can see how far to extend the
  // range.
  if (motion.status == RailMotionStatus::RangeTooShort) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextInsufficientAnimationRange), node->GetName(),
                motion.requiredFrames);
    return false;
  }
  if (checkOnly) {
    // Reached only after both status tests, so the map never holds a motion that failed.
    run.checkedMotions[node] = std::move(motion);
    return true;
  }

  // Both nodes are made before animate mode goes on, so their settings and first pose are plain
  // values and only the key writing below adds keys.
  SceneNode* forwardCamera = nullptr;
  SceneNode* backwardCamera = nullptr;
  if (trajectory->forwardCamera) {
    forwardCamera = CreateCameraNode(false, *trajectory, CameraName('R', a, b).c_str(), run);
    if (forwardCamera == nullptr) return false;
  }
  if (trajectory->backwardCamera) {
    backwardCamera = CreateCameraNode(true, *trajectory, CameraName('R', b, a).c_str(), run);
    if (backwardCamera == nullptr) return false;
  }
  SetAnimateMode(true);
  if (forwardCamera != nullptr) WriteRailKeys(forwardCamera, motion.motion, false, run);
  if (backwardCamera != nullptr) WriteRailKeys(backwardCamera, motion.motion, true, run);
  if (forwardCamera != nullptr || backwardCamera != nullptr) {
    // Keeps the largest count of the run; the start value of -100000 lets the first camera's count
    // replace it.
    if (motion.frameCount > run.longest) run.longest = motion.frameCount;
    rail->state.frames = motion.frameCount;
  }
  return true;
}

// Follows the same two passes as the Rail, but caches nothing: the exits, path and frame count are
// worked out again when creating.
bool CreateVistaCameras(SceneNode* node, bool checkOnly, CameraRun& run) {
  AnimateOffAtEnd animateOff(!checkOnly);
  HostInterface* host = GetCOREInterface();
  VistaPointObject* vista = VistaOf(node);
  int32_t gateA = 0, gateB = 0;
  if (host == nullptr || vista == nullptr || !ParseVistaPointName(node->GetName(), &gateA, &gateB) ||
      !vista->state.valid) {
    ReportError(kTextVistaPointIsInvalid, node->GetName());
    return false;
  }
  VistaExits exits;
  {
    // The list is needed only for the exit search and is gone at the end of this block, before
    // nodes are deleted below.
    SceneNodeList list(host);
    if (!list.Built()) {
      ReportError(kTextCantAllocateNodeList);
      return false;
    }
    if (!FindVistaExits(gateA, gateB, list, &exits)) {
      ReportError(kTextRadialRailMissing, node->GetName());
      return false;
    }
  }
  int32_t x[4];
  // The four exit numbers go into the camera names, and after success into the object's state.
  VistaExitsToArray(exits, x);

  if (!checkOnly) SetAnimateMode(false);
  vista->state.frames = 0;
  // The exits read -1 until all eight cameras have their keys, so a run that stops early doesn't
  // show exits of cameras that were not finished.
  for (int32_t& exit : vista->state.exits) exit = -1;
  if (checkOnly) {
    // Uses the same exits, turns and ways as the creating pass, so exactly the names about to be
    // given are cleared.
    for (int turn = 0; turn < kVistaTurnCount; ++turn) {
      DeleteNodeNamed(host, VistaCameraName(x, turn, false));
      DeleteNodeNamed(host, VistaCameraName(x, turn, true));
    }
  }

  std::unique_ptr<Trajectory> trajectory = BuildVistaPointPath(vista);
  if (!trajectory) {
    ReportError(kTextCantGetSplineData, node->GetName());
    return false;
  }
  // Held in 64 bits so that adding 2 for the range check can't overflow. The settings' frame count
  // stands in when the object has no parameter block.
  const int64_t frames = VistaFrameCount(ReadIntAtZero(vista, kVistaFrames, theSettings.vpFrames));
  // With 50 frames the range must reach frame 52; an end at 51 is refused and the message shows
  // 52.
  if (run.rangeEndFrames < frames + 2) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextInsufficientAnimationRange), node->GetName(),
                ShownFrames(frames + 2));
    return false;
  }
  if (checkOnly) return true;

  // The range holds frames + 2, so the count fits an int from here on.
  const int f = static_cast<int>(frames);
  // Each turn takes two neighbouring slots, 2 * turn for the turn itself and 2 * turn + 1 for its
  // reverse, so the reverse of turn 1 is in slot 3. The key loop below depends on this layout.
  SceneNode* cameras[kVistaCamerasPerPoint] = {};
  for (int turn = 0; turn < kVistaTurnCount; ++turn) {
    for (int way = 0; way < 2; ++way) {
      SceneNode*& camera = cameras[2 * turn + way];
      // The backward argument is false for the reversed cameras too, because only their samples
      // run in reverse, not their view.
      camera = CreateCameraNode(false, *trajectory, VistaCameraName(x, turn, way == 1).c_str(), run);
      if (camera == nullptr) return false;
    }
  }
  SetAnimateMode(true);
  for (int turn = 0; turn < kVistaTurnCount; ++turn) {
    WriteVistaKeys(cameras[2 * turn], *trajectory, turn, f, false, run);
    WriteVistaKeys(cameras[2 * turn + 1], *trajectory, turn, f, true, run);
  }
  if (f > run.longest) run.longest = f;
  vista->state.frames = f;
  for (int k = 0; k < 4; ++k) vista->state.exits[k] = x[k];
  return true;
}

// Animate mode must be off when this is called, or the values set at time 0 could become keys.
SceneNode* CreateCameraNode(bool backward, const Trajectory& trajectory, const char* name, const CameraRun& run) {
  HostInterface* host = GetCOREInterface();
  Object* object = host != nullptr ? host->CreateInstance(CAMERA_CLASS_ID, CAMERA_OBJECT_CLASS_ID) : nullptr;
  auto* camera = dynamic_cast<CameraObject*>(object);
  // Covers a missing host, a failed creation and an object of the wrong type, so the host is known
  // to exist from here on.
  if (camera == nullptr) {
    ReportError(kTextCantCreateCamera, name);
    return nullptr;
  }
  const Settings& s = theSettings;
  // The settings hold degrees and the camera takes radians: 90 goes in as about 1.571.
  camera->SetFOV(0, static_cast<float>(s.fieldOfView * kDegreesToRadians));
  // The target distance equals the setback used for the pose, so the two must come from the same
  // run.
  camera->SetTDist(0, run.setbackDistance);
  camera->SetConeState(s.showCone);
  camera->SetHorzLineState(s.showHorizon);
  camera->SetManualClip(s.clipManually);
  camera->SetClipDist(0, 0, s.clipNear);
  camera->SetClipDist(0, 1, s.clipFar);
  camera->SetEnvDisplay(s.envRanges);
  camera->SetEnvRange(0, 0, s.envNear);
  camera->SetEnvRange(0, 1, s.envFar);

  // A backward camera starts at the far end of the path, so its first pose is taken at the total
  // length instead of 0.
  MotionSample first =
      MotionSampleFrom(EvaluateTrajectory(trajectory, backward ? trajectory.totalLength : 0.0f, false, false));
  first.pitchHint = PitchHint();
  const Matrix3 pose = CameraKeyPose(first, backward, s.heightAboveRailAxis, run.setbackDistance);

  SceneNode* node = host->CreateObjectNode(camera);
  if (node == nullptr) {
    ReportError(kTextCantCreateCamera, name);
    return nullptr;
  }
  node->SetName(name);
  node->SetNodeTM(0, pose);
  camera->Enable(1);
  return node;
}

// Nothing in the scene changes until the dialog, the range and the node list have all passed; the
// first change is the checking pass deleting old cameras.
bool CreateCameras(bool selectedOnly) {
  AnimateOffAtEnd animateOff(true);
  if (DialogBoxParam(moduleInstance, kDialogCameraProperties, HostMainWindow(), CameraPropertiesProc, 0) != IDOK)
    return false;

  CameraRun run;
  // Worked out once, after the dialog is confirmed, so all cameras of the run share one distance.
  run.setbackDistance = ComputeSetbackDistance(theSettings.heightAboveRailAxis, theSettings.fieldOfView,
                                               theSettings.bitmapWidth, theSettings.bitmapHeight);
  BusyCursor busy;
  HostInterface* host = GetCOREInterface();
  const Interval range = host != nullptr ? host->GetAnimRange() : Interval();
  // Keys begin at frame 0, so a range that starts later is refused, as is one without length: -10
  // to 100 passes, 5 to 100 does not.
  if (host == nullptr || range.Start() > 0 || range.End() <= range.Start()) {
    ReportError(kTextInvalidAnimationRange);
    return false;
  }
  // The range is in ticks, and the division drops a partial frame: an end of 16000 at 160 ticks
  // per frame gives 100.
  run.rangeEndFrames = range.End() / GetTicksPerFrame();

  SceneNodeList list(host);
  if (!list.Built()) {
    ReportError(kTextCantAllocateNodeList);
    return false;
  }
  std::vector<SceneNode*> rails, vistas;
  for (int i = 0; i < list.Count(); ++i) {
    SceneNode* node = list.Item(i);
    if (node == nullptr || (selectedOnly && !node->Selected())) continue;
    // The object class and the name must both fit. A Rail whose name can't be parsed is passed
    // over without a message.
    if (HoldsObject(node, RAIL_CLASS_ID) && ParseRailName(node->GetName())) {
      rails.push_back(node);
    } else if (HoldsObject(node, VISTA_POINT_CLASS_ID) && ParseVistaPointName(node->GetName())) {
      vistas.push_back(node);
    }
  }
  if (rails.empty() && vistas.empty()) {
    ReportError(kTextNoRailsOrVistaPoints);
    return false;
  }

  // Every object is checked, and every failure shown, before anything is created.
  bool failed = false;
  // The call stands left of the ||, so it runs even after an earlier failure; swapped round, the
  // first failure would hide the messages of the remaining objects.
  for (SceneNode* node : rails) failed = !CreateRailCameras(node, true, run) || failed;
  for (SceneNode* node : vistas) failed = !CreateVistaCameras(node, true, run) || failed;
  if (failed) {
    ReportError(kTextErrorsOccured);
    return false;
  }
  // Unlike the checking, creating stops at the first failure, and the function that failed has
  // already shown its message.
  for (SceneNode* node : rails)
    if (!CreateRailCameras(node, false, run)) return false;
  for (SceneNode* node : vistas)
    if (!CreateVistaCameras(node, false, run)) return false;

  host->RedrawViews(host->GetTime());
  // The first number counts objects, the second cameras: one Rail with both directions and one
  // Vista Point show 2 and 10.
  ShowMessage(HostMainWindow(), kMessageInformation, LoadText(kTextCamerasCreated),
              static_cast<int>(rails.size() + vistas.size()), run.camerasCreated, run.totalFrames, run.longest);
  return true;
}

// The camera dialog opens only after the refresh gave true, since && skips the second call
// otherwise.
bool RefreshAndCreateAllCameras() { return RefreshRails(true) && CreateCameras(false); }

}  // namespace skelvane
