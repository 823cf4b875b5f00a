// A fresh host with the plug-in's four object classes registered, the window system clean and a
// scripted operator in charge, the settings and class defaults as at load, the command panel closed.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/core/host_interface.h"
#include "host/ui/command_panel.h"
#include "host/ui/keyboard_state.h"
#include "host/ui/viewport.h"
#include "plugin/common/load_text.h"
#include "plugin/objects/gate_pass_object.h"
#include "plugin/objects/object_class_descs.h"
#include "plugin/objects/rail_object.h"
#include "plugin/objects/vista_point_object.h"
#include "plugin/resources/plugin_resources.h"
#include "plugin/settings/settings.h"
#include "plugin/trajectory/frame.h"
#include "tests/support/recording_operator.h"
#include "tests/support/window_system_fixture.h"

namespace testing_support {

using namespace ::skelvane;

class ObjectClassesTest : public WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    theSettings = Settings();
    *kGateClassInfo.state = BuiltInGatePassClassState();
    *kPassClassInfo.state = BuiltInGatePassClassState();
    for (ClassDesc* desc : {GateClassDesc(), PassClassDesc(), RailClassDesc(), VistaPointClassDesc()})
      host.Classes().Register(desc);
    host::ActiveViewport().Reset();
    host::SetModifierKeys(false, false);
    host::Panels().SetAngleSnap(0);
    host::SetOperator(&person);
    moduleInstance = Register(PluginResources());
  }
  void TearDown() override {
    host::Panels().CloseAll();
    host::SetModifierKeys(false, false);
    theSettings = Settings();
    moduleInstance = nullptr;
    WindowSystemTest::TearDown();
  }

  // A node holding a Gate or Pass object at the pose (degrees).
  SceneNode* AddGatePass(Class_ID id, const char* name, Point3 position, float yaw = 0, float pitch = 0) {
    Object* object = id == PASS_CLASS_ID ? static_cast<Object*>(new PassObject()) : new GateObject();
    SceneNode* node = host.CreateObjectNode(object);
    node->SetName(name);
    node->SetNodeTM(0, FrameFromAngles(position, 0, pitch, yaw));
    return node;
  }
  SceneNode* AddGate(const char* name, Point3 position, float yaw = 0) {
    return AddGatePass(GATE_CLASS_ID, name, position, yaw);
  }
  SceneNode* AddPass(const char* name, Point3 position, float yaw = 0) {
    return AddGatePass(PASS_CLASS_ID, name, position, yaw);
  }
  // A Rail node whose slots name the given nodes: start gate, end gate, then passes.
  SceneNode* AddRail(std::initializer_list<const char*> slots, const char* name = "Rail01") {
    auto* rail = new RailObject();
    int slot = 0;
    for (const char* text : slots) SetLinkSlot(rail->links.slots[slot++], text);
    SceneNode* node = host.CreateObjectNode(rail);
    node->SetName(name);
    return node;
  }
  SceneNode* AddVistaPoint(const char* start, const char* end, const char* name = "Vista Point01") {
    auto* vista = new VistaPointObject();
    SetLinkSlot(vista->links.slots[0], start);
    SetLinkSlot(vista->links.slots[1], end);
    SceneNode* node = host.CreateObjectNode(vista);
    node->SetName(name);
    return node;
  }
  static RailObject* RailOf(SceneNode* node) { return dynamic_cast<RailObject*>(node->GetObjectRef()); }
  static VistaPointObject* VistaOf(SceneNode* node) { return dynamic_cast<VistaPointObject*>(node->GetObjectRef()); }
  static GatePassObject* GatePassOf(SceneNode* node) { return dynamic_cast<GatePassObject*>(node->GetObjectRef()); }
  void Redraw() { host.RedrawViews(host.GetTime()); }

  // Plays the author: answers come from its queues, what it was shown is in its transcript.
  RecordingOperator person;
  host::Host host;
  host::ScopedHost installed{&host};
};

}  // namespace testing_support
