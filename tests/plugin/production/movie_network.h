// Networks for the path list and the batch rendering: Gates, valid Rails and Vista Points of the plug-in's
// own classes, and production cameras made directly, with keys at frames 0, 1 and the last frame that give
// chosen view directions (horizontal, by angle in degrees; 0 looks along +x, 90 along +y).
#pragma once

#include <cmath>
#include <cstdio>
#include <string>

#include "host/core/camera_object.h"
#include "plugin/settings/settings.h"
#include "plugin/trajectory/frame.h"
#include "tests/plugin/production/production_fixture.h"
#include "tests/support/gate_name.h"
#include "tests/support/temp_dir.h"

namespace testing_support {

// Exact for multiples of 90 degrees, so that perpendicular views give a dot product of exactly 0.
inline Point3 Heading(int degrees) {
  switch (((degrees % 360) + 360) % 360) {
    case 0:
      return {1, 0, 0};
    case 90:
      return {0, 1, 0};
    case 180:
      return {-1, 0, 0};
    case 270:
      return {0, -1, 0};
  }
  const double radians = degrees * kDegreesToRadians;
  return {static_cast<float>(std::cos(radians)), static_cast<float>(std::sin(radians)), 0.0f};
}

// A camera's view at one key.
inline Matrix3 CameraLooking(const Point3& position, int degrees) {
  return FrameToMatrix(FrameToCamera(BuildFrame(position, Heading(degrees), 0.0f)));
}

// The view of a camera: looking at `start` degrees at frame 0, `second` at frame 1, `end` at the last frame.
// A second view turned to the left of the first (a larger angle) gives a negative turn.
struct CameraViews {
  int start = 0;
  int second = 0;
  int end = 0;
};

class MovieNetworkTest : public ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    std::snprintf(theSettings.projectFolder, sizeof theSettings.projectFolder, "%s", project.path().c_str());
  }

  // Gates on a grid by number, so that every Rail has two distinct ends.
  void Gates(std::initializer_list<int> numbers) {
    for (int n : numbers)
      AddGate(GateName(n).c_str(), Point3(static_cast<float>(n % 10) * 100.0f, static_cast<float>(n / 10) * 100.0f, 0));
  }
  // A valid Rail from the lower to the higher gate with its camera flags and frame count.
  SceneNode* Rail(int from, int to, bool forwardCamera, bool backwardCamera, int frames) {
    SceneNode* node = AddRail({GateName(from).c_str(), GateName(to).c_str()});
    IParamBlock* block = node->GetObjectRef()->GetParamBlock();
    block->SetValue(kRailForwardCamera, 0, forwardCamera ? 1 : 0);
    block->SetValue(kRailBackwardCamera, 0, backwardCamera ? 1 : 0);
    Redraw();
    EXPECT_TRUE(RailOf(node)->state.valid) << node->GetName();
    RailOf(node)->state.frames = frames;
    return node;
  }
  SceneNode* VistaPoint(int a, int b, std::initializer_list<int32_t> exits, int frames) {
    SceneNode* node = AddVistaPoint(GateName(a).c_str(), GateName(b).c_str());
    Redraw();
    VistaPointObject* vista = VistaOf(node);
    EXPECT_TRUE(vista->state.valid) << node->GetName();
    vista->state.frames = frames;
    int i = 0;
    for (int32_t exit : exits) vista->state.exits[i++] = exit;
    return node;
  }
  // A production camera with keys at frames 0, 1 and `frames`.
  SceneNode* Camera(const char* name, int frames, CameraViews views) {
    SceneNode* node = host.CreateObjectNode(new host::HostCameraObject());
    node->SetName(name);
    const int ticks = GetTicksPerFrame();
    const Point3 at(0, 0, 50);
    host.SetAnimateMode(true);
    node->SetNodeTM(0, CameraLooking(at, views.start));
    node->SetNodeTM(ticks, CameraLooking(at, views.second));
    node->SetNodeTM(frames * ticks, CameraLooking(at, views.end));
    host.SetAnimateMode(false);
    return node;
  }
  // A camera looking one way all along.
  SceneNode* Camera(const char* name, int frames, int degrees) {
    return Camera(name, frames, {degrees, degrees, degrees});
  }

  std::string ProjectFile(const std::string& name) const { return project.File(name); }

  TempDir project;
};

}  // namespace testing_support
