// The host interface: the plug-in's one door to the scene, time, selection, views and commands.
#pragma once

#include <cstdint>
#include <string>

#include "node.h"
#include "object.h"
#include "render_settings.h"
#include "values.h"
#include "window.h"

class HostInterface {
 public:
  virtual ~HostInterface() = default;

  // The scene's root; it is never null and never deleted.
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

  // The current time in ticks.
  virtual TimeValue GetTime() = 0;
  virtual void SetTime(TimeValue t) = 0;
  // The animation range in ticks (frames 0 to 100 in a new scene).
  virtual Interval GetAnimRange() = 0;
  virtual void SetAnimRange(Interval range) = 0;
  // With animate mode on, setting a transform makes or replaces a key at that time; off, it moves the value
  // (and any animation) without a key.
  virtual void SetAnimateMode(bool on) = 0;
  virtual bool GetAnimateMode() = 0;

  // The number of selected nodes.
  virtual int GetSelNodeCount() = 0;
  // The selected node at that place in selection order; null outside 0 to count - 1.
  virtual SceneNode* GetSelNode(int index) = 0;
  // Adds the node at the end of the selection, first clearing it when asked; a selected node keeps its place.
  virtual void SelectNode(SceneNode* node, bool clearSelection = true) = 0;
  virtual void ClearNodeSelection() = 0;

  // Displays every node at that time: each object's display runs, which is where Rails and Vista Points
  // update themselves.
  virtual void RedrawViews(TimeValue t) = 0;
  // Runs a numbered host command (19 and 71 redraw, 49 the render dialog, 109 the camera view); every id is
  // recorded, an unknown one does nothing else.
  virtual void ExecuteCommand(int id) = 0;
  // The status line shows the text until the matching PopPrompt; prompts nest.
  virtual void PushPrompt(const char* text) = 0;
  virtual void PopPrompt() = 0;
  // The owner window for the plug-in's dialogs and message boxes.
  virtual WindowHandle GetMainWindow() = 0;

  // The render settings that the render dialog (command 49) uses; changes stay for the next render.
  virtual RenderSettings& GetRenderSettings() = 0;
  // The first and the second of a pair of calls around a batch of renders, always made in pairs; what the
  // host does between them is its own affair, and by default it does nothing.
  virtual void BeginRenderBatch() {}
  virtual void EndRenderBatch() {}
  // The number of frames of a movie file of a kind whose header does not count them (.mp4, .webm), as
  // the host's renderer writes them, counted by the host's own media libraries; false when the file is no
  // such movie, or is cut short or damaged. By default the host knows no such movie.
  virtual bool CountMovieFrames(const char* path, int64_t* frames) {
    (void)path;
    (void)frames;
    return false;
  }

  // A file written under a temporary name, to be renamed over target when complete: should the program be
  // interrupted meanwhile, the host removes the temporary file before it goes. The number given back is
  // passed to NoteFileBeingRenamed just before the rename and to ForgetFileBeingWritten when it is over;
  // -1 (a host that keeps no such notes, or has no room for one more) is accepted by both.
  virtual int NoteFileBeingWritten(const char* temporary, const char* target) {
    (void)temporary, (void)target;
    return -1;
  }
  virtual void NoteFileBeingRenamed(int note) { (void)note; }
  virtual void ForgetFileBeingWritten(int note) { (void)note; }
};

// The host interface, or null when there is none.
HostInterface* GetCOREInterface();
// Ticks per frame at the host's frame rate.
int GetTicksPerFrame();

// The host's undo: selection changes between Begin and Accept become one step.
class Hold {
 public:
  virtual ~Hold() = default;
  // Starts recording selection changes.
  virtual void Begin() = 0;
  // Ends the recording as one undo step under that name.
  virtual void Accept(const char* name) = 0;
};
extern Hold& theHold;
