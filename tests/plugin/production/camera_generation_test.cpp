// Camera generation: the cameras of Rails and Vista Points with their keys and settings, the checking pass
// that reports every problem before anything is made, the run's summary and each of its refusals.
#include "plugin/production/camera_generation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "host/ui/dialog_actions.h"
#include "plugin/common/text_format.h"
#include "plugin/objects/rail_object.h"
#include "plugin/scene/scene_node_list.h"
#include "plugin/trajectory/trajectory.h"
#include "tests/plugin/production/production_fixture.h"
#include "tests/support/temp_dir.h"

namespace skelvane {

namespace {

constexpr int kHostFrameRate = 24;  // 200 ticks per frame, not the host's default
// 4800 ticks make a second, and 4800 / 24 divides evenly, so a frame number times 200 is an exact
// key time.
constexpr int kTicksPerFrame = 4800 / kHostFrameRate;

// What the default settings give: Above 15 over tan(24 degrees) x 240 / 320.
const double kSetback = 15.0 / (std::tan(24.0 * std::numbers::pi / 180.0) * 0.75);

// A test builds Gates, Rails and Vista Points, redraws so that their states are computed, runs the
// command through Create, and then reads the messages, the camera names and the keys. The expected
// numbers rest on the 24 frames per second host rate and the range of 0 to 200 frames set here, so
// both have to be set again whenever the host is reset.
class CameraGenerationTest : public testing_support::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    // The settings validation behind the dialog's OK refuses an empty project folder, so the runs
    // need one to get past it.
    CopyText(theSettings.projectFolder, sizeof theSettings.projectFolder, project.path().c_str());
    ASSERT_TRUE(host.SetFrameRate(kHostFrameRate));
    SetRange(0, 200);
  }
  // An empty scene with the frame rate and range of SetUp.
  void ResetScene() {
    host.Reset();
    ASSERT_TRUE(host.SetFrameRate(kHostFrameRate));
    SetRange(0, 200);
  }
  // Where the transcript stands now, for Messages and Since.
  size_t Mark() const { return person.Transcript().size(); }
  // Gives the raw transcript lines, dialogs included, where Messages gives the message texts
  // alone.
  std::vector<std::string> Since(size_t mark) const {
    return {person.Transcript().begin() + static_cast<std::ptrdiff_t>(mark), person.Transcript().end()};
  }
  // Takes frames and sets ticks: 0 to 200 becomes 0 to 40000.
  void SetRange(int first, int last) { host.SetAnimRange(Interval(first * kTicksPerFrame, last * kTicksPerFrame)); }

  static void SetFloat(SceneNode* node, int index, float value) {
    node->GetObjectRef()->GetParamBlock()->SetValue(index, 0, value);
  }
  static void SetInt(SceneNode* node, int index, int value) {
    node->GetObjectRef()->GetParamBlock()->SetValue(index, 0, value);
  }
  SceneNode* AddGateAt(const char* name, Point3 position, float yaw = 0, float speed = 36) {
    SceneNode* gate = AddGate(name, position, yaw);
    SetFloat(gate, kGatePassSpeed, speed);
    return gate;
  }
  // Gate a to Gate b, 100 units straight along +x from x0, speed 36 and no gravitation: 10 seconds, so
  // 120 frames at the default 12 frames per second.
  SceneNode* AddStraightRail(int a, int b, float x0 = 0, float speed = 36) {
    char start[16], end[16];
    // Two digits at least, more when needed: 1 gives Gate01 and 901 gives Gate901. The 16 bytes
    // hold "Gate", the longest int with its sign and the end mark.
    std::snprintf(start, sizeof start, "Gate%02d", a);
    std::snprintf(end, sizeof end, "Gate%02d", b);
    AddGateAt(start, {x0, 0, 0}, 0, speed);
    AddGateAt(end, {x0 + 100, 0, 0}, 0, speed);
    SceneNode* rail = AddRail({start, end});
    // With gravitation left out the speed stays the same all along. Speed 36 covers 10 units a
    // second, as 36 / 3.6 = 10, hence the 10 seconds for 100 units.
    SetInt(rail, kRailGravitationExcluded, 1);
    // The redraw computes the Rail's state, so parameters must be set before it and the state read
    // after it.
    Redraw();
    EXPECT_TRUE(RailOf(rail)->state.valid) << start << " " << end;
    return rail;
  }
  // VP901to902: gate A looks along +x, gate B along +y; its radial rails give the exits 5, 6, 7, 8.
  SceneNode* AddVistaPointWithExits() {
    AddGateAt("Gate901", {500, 0, 0}, 0);
    AddGateAt("Gate902", {500, 40, 0}, 90);
    // Each Gate gets one radial rail with the flag at 1 and one with it at 0. The exits then come
    // in the order A forward, B forward, A backward, B backward, which is why Rail006 belongs to
    // Gate B and Rail007 to Gate A.
    const struct {
      const char* name;
      int toForward;
    } radials[] = {{"Rail005to901", 1}, {"Rail007to901", 0}, {"Rail006to902", 1}, {"Rail008to902", 0}};
    // These rails have no Gates of their own; their names and the flag are what the Vista Point
    // needs of them.
    for (const auto& radial : radials) SetInt(AddRail({}, radial.name), kRailToForward, radial.toForward);
    SceneNode* vista = AddVistaPoint("Gate901", "Gate902");
    Redraw();
    EXPECT_STREQ(vista->GetName(), "VP901to902");
    EXPECT_TRUE(VistaOf(vista)->state.valid);
    return vista;
  }
  void Select(std::initializer_list<SceneNode*> nodes) {
    host.ClearNodeSelection();
    // The false keeps the nodes selected so far, so the whole list ends up selected.
    for (SceneNode* node : nodes) host.SelectNode(node, false);
  }
  // Runs the command with animate mode on beforehand, so that it must be switched off on the way out.
  bool Create(bool selectedOnly) {
    host.SetAnimateMode(true);
    const bool created = CreateCameras(selectedOnly);
    // Checked here rather than in the tests, so refused and cancelled runs have to switch animate
    // mode off as well.
    EXPECT_FALSE(host.GetAnimateMode());
    return created;
  }
  // The camera nodes of the scene, in node list order.
  std::vector<std::string> CameraNames() {
    std::vector<std::string> names;
    SceneNodeList list(&host);
    for (int i = 0; i < list.Count(); ++i)
      if (HoldsObject(list.Item(i), CAMERA_OBJECT_CLASS_ID)) names.push_back(list.Item(i)->GetName());
    // Sorting by name frees the expected lists from the order in which the cameras were made.
    std::sort(names.begin(), names.end());
    return names;
  }
  // Gives null both when no node has the name and when the node holds something other than a
  // camera.
  CameraObject* CameraNamed(const char* name) {
    SceneNode* node = host.GetNodeByName(name);
    return node != nullptr ? dynamic_cast<CameraObject*>(node->GetObjectRef()) : nullptr;
  }
  // One key per frame 0 ... last, each at frame x ticks per frame.
  static void ExpectKeysUpTo(SceneNode* camera, int last) {
    // An assertion, so that a wrong count ends the helper before the loop asks for keys that do
    // not exist.
    ASSERT_EQ(camera->NumKeys(), last + 1) << camera->GetName();
    for (int key = 0; key <= last; ++key) ASSERT_EQ(camera->GetKeyTime(key), key * kTicksPerFrame) << key;
  }
  static Matrix3 KeyAt(SceneNode* camera, int frame) { return camera->GetNodeTM(frame * kTicksPerFrame); }
  // The camera's eye and where it looks (its -Z axis), at a key.
  static void ExpectPose(SceneNode* camera, int frame, Point3 eye, Point3 view, double tolerance = 1e-3) {
    const Matrix3 m = KeyAt(camera, frame);
    // Row 3 of the transform is the position and row 2 the Z axis. The camera looks against its Z
    // axis, hence the minus signs in the view checks below.
    const Point3 origin = m.GetRow(3), z = m.GetRow(2);
    EXPECT_NEAR(origin.x, eye.x, tolerance) << camera->GetName() << " key " << frame;
    EXPECT_NEAR(origin.y, eye.y, tolerance) << camera->GetName() << " key " << frame;
    EXPECT_NEAR(origin.z, eye.z, tolerance) << camera->GetName() << " key " << frame;
    // The view keeps its own fixed tolerance: callers widen the other one for eye positions
    // between samples, and the direction must hold even there.
    EXPECT_NEAR(-z.x, view.x, 1e-4) << camera->GetName() << " key " << frame;
    EXPECT_NEAR(-z.y, view.y, 1e-4) << camera->GetName() << " key " << frame;
    EXPECT_NEAR(-z.z, view.z, 1e-4) << camera->GetName() << " key " << frame;
  }

  TempDir project;
};

// About 44.92 units: tan(24 degrees) is 0.4452, times 0.75 gives 0.3339, and 15 / 0.3339 gives the
// setback.
const float kSetbackF = static_cast<float>(kSetback);

TEST_F(CameraGenerationTest, ARailAndAVistaPointGiveTheirCamerasAndTheSummary) {
  SceneNode* rail = AddStraightRail(1, 2);
  SceneNode* vista = AddVistaPointWithExits();
  Select({rail, vista});

  EXPECT_TRUE(Create(true));
  EXPECT_EQ(person.Transcript().front(), "dialog 110 Set Camera Properties");
  // The Rail gives 2 cameras of 121 frames and the Vista Point 8 of 33, so 242 + 264 = 506. The
  // total counts frame 0 of each camera, while the longest is the plain frame count of 120.
  EXPECT_EQ(Messages(), (std::vector<std::string>{"For 2 Rails/VPs:|Cameras created: 10\\n\\rTotal frames:   "
                                                  "506\\n\\rLongest:         120"}));
  // The four turns 5-6, 6-7, 7-8 and 8-5 give two cameras each, one for either direction. Exits
  // that are not neighbours, such as 5 and 7, get none.
  EXPECT_EQ(CameraNames(),
            (std::vector<std::string>{"CamR001to002", "CamR002to001", "CamV005to006", "CamV005to008", "CamV006to005",
                                      "CamV006to007", "CamV007to006", "CamV007to008", "CamV008to005", "CamV008to007"}));
  // 10 seconds at the 12 frames per second of the settings, not at the host's 24.
  EXPECT_EQ(RailOf(rail)->state.frames, 120);
  EXPECT_EQ(VistaOf(vista)->state.frames, 32);
  EXPECT_EQ((std::vector<int32_t>(VistaOf(vista)->state.exits, VistaOf(vista)->state.exits + 4)),
            (std::vector<int32_t>{5, 6, 7, 8}));
  // Keys run one frame past the count, so 120 frames give 122 keys, numbered 0 to 121.
  for (const char* name : {"CamR001to002", "CamR002to001"}) ExpectKeysUpTo(host.GetNodeByName(name), 121);
  for (const char* name : {"CamV005to006", "CamV008to005"}) ExpectKeysUpTo(host.GetNodeByName(name), 33);
}

TEST_F(CameraGenerationTest, RailCamerasRunAlongTheRailAndBackAtItsSpeed) {
  AddStraightRail(1, 2);
  ASSERT_TRUE(Create(false));
  SceneNode* forward = host.GetNodeByName("CamR001to002");
  SceneNode* backward = host.GetNodeByName("CamR002to001");
  ASSERT_NE(forward, nullptr);
  ASSERT_NE(backward, nullptr);
  // Above the rail and set back along the view; the last key holds the end.
  ExpectPose(forward, 0, {-kSetbackF, 0, 15}, {1, 0, 0});
  ExpectPose(forward, 120, {100 - kSetbackF, 0, 15}, {1, 0, 0});
  // The same pose as at frame 120: the extra key holds the camera still at the end.
  ExpectPose(forward, 121, {100 - kSetbackF, 0, 15}, {1, 0, 0});
  // The backward camera looks along -x, so its setback lies on the +x side: it starts at about
  // 144.92 and ends at 44.92.
  ExpectPose(backward, 0, {100 + kSetbackF, 0, 15}, {-1, 0, 0});
  ExpectPose(backward, 121, {kSetbackF, 0, 15}, {-1, 0, 0});
  // At a steady 36 the camera is half way at frame 60, give or take one of the 1023 sample steps.
  ExpectPose(forward, 60, {50 - kSetbackF, 0, 15}, {1, 0, 0}, 100.0 / 1023);
  // One sample step is 100 / 1023, about 0.098 units, which is as near as a sampled path can be
  // asked to come.
  ExpectPose(backward, 60, {50 + kSetbackF, 0, 15}, {-1, 0, 0}, 100.0 / 1023);
  // Both cameras are level with the world up.
  EXPECT_NEAR(KeyAt(forward, 30).GetRow(1).z, 1, 1e-5);
  EXPECT_NEAR(KeyAt(backward, 30).GetRow(1).z, 1, 1e-5);
}

TEST_F(CameraGenerationTest, TheCameraFlagsDecideWhichCamerasAreMade) {
  struct Case {
    int forward, backward;
    std::vector<std::string> cameras;
    const char* summary;
  } cases[] = {
      {1,
       0,
       {"CamR003to007"},
       "For 1 Rails/VPs:|Cameras created: 1\\n\\rTotal frames:   121\\n\\rLongest:         120"},
      {0,
       1,
       {"CamR007to003"},
       "For 1 Rails/VPs:|Cameras created: 1\\n\\rTotal frames:   121\\n\\rLongest:         120"},
      // Skipped: the old cameras stay, no frames, the Rail still counts.
      {0,
       0,
       {"CamR003to007", "CamR007to003"},
       "For 1 Rails/VPs:|Cameras created: 0\\n\\rTotal frames:   0\\n\\rLongest:         -100000"},
  };
  for (const Case& c : cases) {
    ResetScene();
    SceneNode* rail = AddStraightRail(3, 7);
    // Old cameras under both names show what is removed: with one flag on, the camera of the other
    // direction has to go too, though nothing replaces it.
    AddCamera("CamR003to007");
    AddCamera("CamR007to003");
    SetInt(rail, kRailForwardCamera, c.forward);
    SetInt(rail, kRailBackwardCamera, c.backward);
    Redraw();
    EXPECT_TRUE(Create(false));
    EXPECT_EQ(CameraNames(), c.cameras) << c.forward << c.backward;
    // One camera of 120 frames counts 121 in the total. With both flags off there is no camera to
    // measure, and the longest reads -100000.
    EXPECT_EQ(LastMessage(), c.summary);
    if (c.forward || c.backward) {
      // The cameras placed beforehand had no keys, so 122 keys prove that this one is new and not
      // the old one kept.
      EXPECT_EQ(host.GetNodeByName(c.cameras[0].c_str())->NumKeys(), 122);
      EXPECT_EQ(RailOf(rail)->state.frames, 120);
    }
  }
}

TEST_F(CameraGenerationTest, VistaCamerasTurnFromExitToExitAndBack) {
  AddVistaPointWithExits();
  SceneNode* vista = host.GetNodeByName("VP901to902");
  Select({vista});
  ASSERT_TRUE(Create(true));
  // Eight cameras of 32 + 1 frames: 8 x 33 = 264.
  EXPECT_EQ(LastMessage(), "For 1 Rails/VPs:|Cameras created: 8\\n\\rTotal frames:   264\\n\\rLongest:         32");
  const Point3 a{500, 0, 0}, b{500, 40, 0};
  const float h = std::sqrt(0.5f);
  // Moves the eye from a point on the path back against the view and up to 15. Half way through
  // turn 0 the setback along each axis is 44.92 x 0.7071 = 31.76, so the eye is at (468.24,
  // -11.76, 15).
  auto eye = [](Point3 position, Point3 view) {
    return Point3{position.x - kSetbackF * view.x, position.y - kSetbackF * view.y, 15};
  };
  SceneNode* turn0 = host.GetNodeByName("CamV005to006");
  ExpectPose(turn0, 0, eye(a, {1, 0, 0}), {1, 0, 0});
  // Frame 16 of 32 is the middle of the turn: half way between the Gates in place and 45 degrees
  // into the 90 in direction.
  ExpectPose(turn0, 16, eye({500, 20, 0}, {h, h, 0}), {h, h, 0});
  ExpectPose(turn0, 32, eye(b, {0, 1, 0}), {0, 1, 0});
  ExpectPose(turn0, 33, eye(b, {0, 1, 0}), {0, 1, 0});
  // The same turn played back, not a camera looking backwards.
  SceneNode* turn0Back = host.GetNodeByName("CamV006to005");
  ExpectPose(turn0Back, 0, eye(b, {0, 1, 0}), {0, 1, 0});
  // Read at the holding key, 33, so this checks the end of the played-back turn and its hold
  // together.
  ExpectPose(turn0Back, 33, eye(a, {1, 0, 0}), {1, 0, 0});
  // Turn 1 goes from B to A turned round.
  SceneNode* turn1 = host.GetNodeByName("CamV006to007");
  ExpectPose(turn1, 0, eye(b, {0, 1, 0}), {0, 1, 0});
  // Exit 7 leaves Gate A backwards, so the camera arrives at A looking along -x although the Gate
  // itself looks along +x.
  ExpectPose(turn1, 32, eye(a, {-1, 0, 0}), {-1, 0, 0});
  // The frames parameter is made even and at least 6.
  const struct { int parameter, frames; } counts[] = {{31, 32}, {4, 6}, {7, 8}};
  for (const auto& count : counts) {
    SetInt(vista, kVistaFrames, count.parameter);
    Redraw();
    ASSERT_TRUE(Create(true));
    EXPECT_EQ(VistaOf(vista)->state.frames, count.frames);
    ExpectKeysUpTo(host.GetNodeByName("CamV008to005"), count.frames + 1);
    // Still eight after repeated runs: each run replaces the cameras of the one before.
    EXPECT_EQ(CameraNames().size(), 8u);
  }
}

TEST_F(CameraGenerationTest, CamerasGetTheCameraSettingsAtTimeZero) {
  theSettings.fieldOfView = 60;
  theSettings.heightAboveRailAxis = 10;
  theSettings.bitmapWidth = 400;
  theSettings.bitmapHeight = 300;
  theSettings.showCone = 0;
  theSettings.showHorizon = 1;
  theSettings.clipManually = 1;
  theSettings.clipNear = 2;
  theSettings.clipFar = 500;
  theSettings.envRanges = 1;
  theSettings.envNear = 3;
  theSettings.envFar = 600;
  AddStraightRail(1, 2);
  // With the forward camera off, the backward one alone has to show that the settings reach it.
  SetInt(host.GetNodeByName("Rail001to002"), kRailForwardCamera, 0);
  Redraw();
  ASSERT_TRUE(Create(false));
  CameraObject* camera = CameraNamed("CamR002to001");
  ASSERT_NE(camera, nullptr);
  // The setting is in degrees and the camera takes radians: 60 becomes about 1.0472.
  EXPECT_FLOAT_EQ(camera->GetFOV(0), static_cast<float>(60 * std::numbers::pi / 180));
  // The target distance equals the setback, worked out from the changed settings: 10 / (tan(30
  // degrees) x 300 / 400) is about 23.09.
  EXPECT_FLOAT_EQ(camera->GetTDist(0), static_cast<float>(10 / (std::tan(std::numbers::pi / 6) * 0.75)));
  EXPECT_EQ(camera->GetConeState(), 0);
  EXPECT_EQ(camera->GetHorzLineState(), 1);
  EXPECT_EQ(camera->GetManualClip(), 1);
  // Index 0 is the near distance and 1 the far one, for the clipping planes and the environment
  // ranges alike.
  EXPECT_EQ(camera->GetClipDist(0, 0), 2);
  EXPECT_EQ(camera->GetClipDist(0, 1), 500);
  EXPECT_EQ(camera->GetEnvDisplay(), 1);
  EXPECT_EQ(camera->GetEnvRange(0, 0), 3);
  EXPECT_EQ(camera->GetEnvRange(0, 1), 600);
  EXPECT_EQ(camera->IsEnabled(), 1);
  // The dialog showed those settings, each field read-only.
  const std::map<int, std::string>& shown = person.shownTexts.at(110);
  EXPECT_EQ(shown.at(1077), "400");
  EXPECT_EQ(shown.at(1081), "60");
  EXPECT_EQ(shown.at(1086), "10");
  EXPECT_EQ(shown.at(1150), "500");
}

TEST_F(CameraGenerationTest, ATooFastRailFailsTheCheckAfterOldCamerasAreGone) {
  AddStraightRail(1, 2, 0, 1e6f);  // 100 units in 0.36 ms: no frames
  AddStraightRail(3, 4, 200);
  // Both Rails get old cameras, so it can be seen that the usable Rail loses its cameras as well.
  for (const char* name : {"CamR001to002", "CamR002to001", "CamR003to004", "CamR004to003"}) AddCamera(name);
  EXPECT_FALSE(Create(false));
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Speed to high for this rail|Rail: Rail001to002\\n\\rReduce speed on this rail",
                            "Error(s) occured|Fix reported error(s)\\n\\rand\\n\\rtry to create Camera(s) again"}));
  // One error is enough to keep the creating pass from starting, so the good Rail from Gate03 to
  // Gate04 has no camera either, neither old nor new.
  EXPECT_EQ(CameraNames(), std::vector<std::string>());
  EXPECT_EQ(RailOf(host.GetNodeByName("Rail001to002"))->state.frames, 0);
}

TEST_F(CameraGenerationTest, ANewCameraStandsAtItsEndOfTheRailWithoutKeyOrForcedPitch) {
  SceneNode* rail = AddStraightRail(1, 2);
  SetFloat(host.GetNodeByName("Gate01"), kGatePassForcedPitch, 120);  // the keys would look down here
  SetFloat(host.GetNodeByName("Gate02"), kGatePassForcedPitch, 120);
  // CreateCameraNode is called here by itself, without the checking or key passes, so the test has
  // to build the path and fill in the run.
  std::unique_ptr<Trajectory> path = BuildRailPath(RailOf(rail));
  ASSERT_NE(path, nullptr);
  CameraRun run;
  run.setbackDistance = kSetbackF;
  // The first argument tells the backward camera from the forward one: false stands at the start
  // of the path, true at its end looking back.
  SceneNode* forward = CreateCameraNode(false, *path, "CamR001to002", run);
  SceneNode* backward = CreateCameraNode(true, *path, "CamR002to001", run);
  ASSERT_NE(forward, nullptr);
  ASSERT_NE(backward, nullptr);
  EXPECT_STREQ(forward->GetName(), "CamR001to002");
  EXPECT_EQ(forward->NumKeys(), 0);
  EXPECT_EQ(backward->NumKeys(), 0);
  // The view is level in spite of the forced pitch of 120 at both Gates, so the pitch must come in
  // with the keys and not with the node.
  ExpectPose(forward, 0, {-kSetbackF, 0, 15}, {1, 0, 0});
  ExpectPose(backward, 0, {100 + kSetbackF, 0, 15}, {-1, 0, 0});
}

TEST_F(CameraGenerationTest, TheCheckingPassReportsEveryObjectItCannotUse) {
  AddStraightRail(1, 2);
  SceneNode* stale = AddStraightRail(5, 6, 400);
  // An end Gate that is not in the scene leaves this Rail's state invalid at the redraw, so it
  // fails earlier in the check than a Rail whose path cannot be built.
  SceneNode* broken = AddRail({"Gate01", "Gate77"}, "Rail001to077");  // no Gate77
  AddGateAt("Gate903", {0, 300, 0});
  AddGateAt("Gate904", {0, 340, 0});
  // Both Gates are there and the state is valid, but no radial rail leads to either, so the exits
  // are what is missing.
  SceneNode* lonely = AddVistaPoint("Gate903", "Gate904");
  SceneNode* invalidVista = AddVistaPoint("Gate903", "Gate999", "VP903to999");
  Redraw();
  ASSERT_STREQ(lonely->GetName(), "VP903to904");
  // Valid when last drawn, its end gate gone since.
  host.DeleteNode(host.GetNodeByName("Gate06"));
  // The usable Rail is selected along with the others to show that it gets no message and, because
  // of the others' errors, no camera.
  Select({host.GetNodeByName("Rail001to002"), stale, broken, lonely, invalidVista});
  // Rails first, then Vista Points, each in node list order (the later node first).
  EXPECT_FALSE(Create(true));
  // The check goes on after an error, so four objects give four messages before the closing one.
  // Rail001to077 was added after Rail005to006 and so is reported ahead of it.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "Rail is invalid|Rail node name: <Rail001to077>",
                            "Can't get spline data from|Rail or VP: <Rail005to006>",
                            "Vista Point is invalid|Vista Poitl node name: <VP903to999>",
                            "Radial rail missing|For Vista Point <VP903to904>",
                            "Error(s) occured|Fix reported error(s)\\n\\rand\\n\\rtry to create Camera(s) again"}));
  EXPECT_EQ(CameraNames(), std::vector<std::string>());
}

TEST_F(CameraGenerationTest, TheAnimationRangeMustHoldEveryCamera) {
  // The 120-frame Rail asks for two more than its count: a range ending at 121 is refused and one
  // ending at 122 is taken, though the last key is at 121.
  const std::string tooShort =
      "Insufficuent animation range|<Rail001to002> requires at least\\n\\r122 frames in animation range";
  const std::string invalidRange = "Invalid Animation Range|Animation Range must be non-empty\\n\\rand contain T=0";
  const std::string errors = "Error(s) occured|Fix reported error(s)\\n\\rand\\n\\rtry to create Camera(s) again";
  struct Case {
    int first, last;
    bool created;
    std::vector<std::string> messages;
  } cases[] = {
      {0, 121, false, {tooShort, errors}}, {0, 122, true, {}}, {-10, 122, true, {}}, {5, 200, false, {invalidRange}},
      {0, 0, false, {invalidRange}},
  };
  AddStraightRail(1, 2);
  for (const Case& c : cases) {
    const size_t mark = Mark();
    SetRange(c.first, c.last);
    EXPECT_EQ(Create(false), c.created) << c.first << " " << c.last;
    std::vector<std::string> shown = Messages(mark);
    // An accepted run ends with its summary, which other tests check; without it there must be no
    // message left.
    if (c.created) shown.pop_back();  // the summary
    EXPECT_EQ(shown, c.messages) << c.first << " " << c.last;
  }
}

TEST_F(CameraGenerationTest, AVistaPointsFrameCountIsCheckedWithoutOverflow) {
  SceneNode* vista = AddVistaPointWithExits();
  Select({vista});
  struct Case {
    // The need is the count made even plus 2: 198 gives 200, which fits the range ending at 201,
    // while 199 becomes 200 and needs 202. For the two largest counts the sum would pass the int
    // limit, so the need stops at 2147483647.
    int parameter;
    const char* needed;
  } cases[] = {{198, "200"}, {199, "202"}, {2147483646, "2147483647"}, {2147483647, "2147483647"}};
  SetRange(0, 201);
  // The fitting count has to run first, so that the refused ones after it find frames and exits
  // from a successful run to clear.
  for (const Case& c : cases) {
    const size_t mark = Mark();
    SetInt(vista, kVistaFrames, c.parameter);
    Redraw();
    const bool fits = c.parameter == 198;
    EXPECT_EQ(Create(true), fits) << c.parameter;
    // A refused Vista Point has lost the attributes of its last cameras.
    EXPECT_EQ(VistaOf(vista)->state.frames, fits ? 198 : 0);
    // Exit 2 is the third one, number 7; after a refusal it reads -1.
    EXPECT_EQ(VistaOf(vista)->state.exits[2], fits ? 7 : -1);
    if (!fits) {
      EXPECT_EQ(Messages(mark).front(),
                std::string("Insufficuent animation range|<VP901to902> requires at least\\n\\r") + c.needed +
                    " frames in animation range");
    }
  }
}

TEST_F(CameraGenerationTest, NothingToDoEndsTheCommand) {
  // An empty scene, then a scene with nothing selected.
  EXPECT_FALSE(Create(false));
  SceneNode* rail = AddStraightRail(1, 2);
  // Recognising a Rail goes by the object the node holds, not by its name.
  AddBox("Rail003to004");  // a Rail name on a box is no Rail
  EXPECT_FALSE(Create(true));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"No Rails or VPs found|Select some first",
                                                  "No Rails or VPs found|Select some first"}));

  // Cancel on the properties: nothing more is said or done.
  size_t mark = Mark();
  // Pressing 1074 in dialog 110 is Cancel; queued now, it is used up by the next run's dialog.
  person.QueueDialogAction(110, host::PressAction(1074));
  EXPECT_FALSE(Create(false));
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"dialog 110 Set Camera Properties", "dialog 110 -> cancel"}));

  // OK runs the settings validation, which shows its own message and cancels.
  mark = Mark();
  theSettings.projectFolder[0] = '\0';
  EXPECT_FALSE(Create(false));
  // Just the validation's message: the command adds none of its own when the dialog ends in
  // cancel.
  ASSERT_EQ(Messages(mark).size(), 1u);
  EXPECT_EQ(person.Transcript().back(), "dialog 110 -> cancel");
  EXPECT_EQ(CameraNames(), std::vector<std::string>());
  // None of the runs got as far as making cameras, so the Rail's count is still 0.
  EXPECT_EQ(RailOf(rail)->state.frames, 0);
}

TEST_F(CameraGenerationTest, AFailedCameraEndsTheCreatingPassAtOnce) {
  AddStraightRail(1, 2);
  AddStraightRail(3, 4, 200);  // the later node comes first in the node list
  const struct {
    bool nodeFails;
    int successes;
    const char* camera;
  } cases[] = {{false, 1, "CamR004to003"}, {true, 2, "CamR001to002"}};
  // The Rail from Gate03 to Gate04 comes first, forward camera before backward. One object made
  // means the second, CamR004to003, fails; two nodes made means that Rail is complete and
  // CamR001to002 fails.
  for (const auto& c : cases) {
    const size_t mark = Mark();
    host::FailureSwitch& failure = c.nodeFails ? host.NodeCreationFailure() : host.ObjectCreationFailure();
    failure.FailAfter(c.successes);
    EXPECT_FALSE(Create(false));
    // The switch must be off again before the next case, which needs its own number of successes.
    failure.Clear();
    // A single message: a failure while creating gives neither the summary nor the closing line of
    // the checking pass.
    EXPECT_EQ(Messages(mark),
              (std::vector<std::string>{std::string("Can't create Camera object|Name=<") + c.camera + ">"}));
  }
}

TEST_F(CameraGenerationTest, RefreshAndCreateAllCamerasRecomputesFirst) {
  SceneNode* rail = AddStraightRail(1, 2);
  // Left like this the Rail would be refused as invalid, so success shows that the states are
  // computed anew before the check.
  RailOf(rail)->MarkInvalid();
  EXPECT_TRUE(RefreshAndCreateAllCameras());
  EXPECT_EQ(CameraNames(), (std::vector<std::string>{"CamR001to002", "CamR002to001"}));

  ResetScene();
  const size_t mark = Mark();
  EXPECT_FALSE(RefreshAndCreateAllCameras());
  // The raw transcript holds just the message, so an empty scene is refused before the properties
  // dialog opens.
  EXPECT_EQ(Since(mark), (std::vector<std::string>{"message error No Rails or VPs found|Select some first -> ok"}));
}

}  // namespace

}  // namespace skelvane
