// The host interface: the plug-in's one door to the scene, time, selection, views and commands.
#pragma once

#include <string>

#include "node.h"
#include "object.h"
#include "render_settings.h"
#include "values.h"
#include "window.h"

class HostInterface {
 public:
  virtual ~HostInterface() = default;

  // Nodes.
  virtual SceneNode* GetRootNode() = 0;
  // The node of exactly that name; of several, the one the scene node list meets first.
  virtual SceneNode* GetNodeByName(const char* name) = 0;
  // The node is appended as the root's last child; null when the host refuses. The host takes the
  // object over either way (a refused one is freed with the scene).
  virtual SceneNode* CreateObjectNode(Object* object) = 0;
  // Children move to the root; handles of other nodes stay valid.
  virtual void DeleteNode(SceneNode* node) = 0;
  // A name no node has yet: the text followed by a two-digit number from 01.
  virtual std::string MakeNameUnique(const std::string& name) = 0;

  // Objects through the registered class descriptors; null when none answers.
  virtual Object* CreateInstance(SClass_ID superClass, Class_ID classId) = 0;

  // Time.
  virtual TimeValue GetTime() = 0;
  virtual void SetTime(TimeValue t) = 0;
  virtual Interval GetAnimRange() = 0;
  virtual void SetAnimRange(Interval range) = 0;
  virtual void SetAnimateMode(bool on) = 0;
  virtual bool GetAnimateMode() = 0;

  // Selection, in the order nodes were selected.
  virtual int GetSelNodeCount() = 0;
  virtual SceneNode* GetSelNode(int index) = 0;
  virtual void SelectNode(SceneNode* node, bool clearSelection = true) = 0;
  virtual void ClearNodeSelection() = 0;

  // Views and commands.
  virtual void RedrawViews(TimeValue t) = 0;
  virtual void ExecuteCommand(int id) = 0;
  virtual void PushPrompt(const char* text) = 0;
  virtual void PopPrompt() = 0;
  virtual WindowHandle GetMainWindow() = 0;

  // Rendering.
  virtual RenderSettings& GetRenderSettings() = 0;
};

// The host interface, or null when there is none.
HostInterface* GetCOREInterface();
// Ticks per frame at the host's frame rate.
int GetTicksPerFrame();

// The host's undo: selection changes between Begin and Accept become one step.
class Hold {
 public:
  virtual ~Hold() = default;
  virtual void Begin() = 0;
  virtual void Accept(const char* name) = 0;
};
extern Hold& theHold;
