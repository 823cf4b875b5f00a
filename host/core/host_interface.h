// The host behind GetCOREInterface: the scene with its time line and selection, the classes, undo,
// status line, numbered commands and render settings. Tests make one fresh, install it, and drop it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/core/class_registry.h"
#include "host/core/failure_switch.h"
#include "host/core/host_commands.h"
#include "host/core/scene.h"
#include "host/core/status_line.h"
#include "host/sdk/interface.h"

namespace host {

class Host;

// Told before a host empties its scene (a reset, a scene load, the host going away), while every
// object of that scene is still alive: whoever holds on to those objects lets go of them here.
class SceneClearListener {
 public:
  virtual ~SceneClearListener() = default;
  virtual void SceneClearing(Host& host) = 0;
};

class Host final : public HostInterface {
 public:
  // Knows the host's own classes (camera, box, wrapping layer) from the start.
  Host();
  // Uninstalls itself when it is the current host.
  ~Host() override;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The interface.
  SceneNode* GetRootNode() override { return scene_.Root(); }
  SceneNode* GetNodeByName(const char* name) override;
  // Takes the object over in every case; on a refused creation it is freed with the scene.
  SceneNode* CreateObjectNode(Object* object) override;
  void DeleteNode(SceneNode* node) override { scene_.DeleteNode(node); }
  std::string MakeNameUnique(const std::string& name) override { return scene_.MakeNameUnique(name); }
  Object* CreateInstance(SClass_ID superClass, Class_ID classId) override;

  TimeValue GetTime() override { return scene_.Time().currentTime; }
  void SetTime(TimeValue t) override { scene_.Time().currentTime = t; }
  Interval GetAnimRange() override { return scene_.Time().range; }
  void SetAnimRange(Interval range) override { scene_.Time().range = range; }
  void SetAnimateMode(bool on) override { scene_.Time().animateMode = on; }
  bool GetAnimateMode() override { return scene_.Time().animateMode; }

  int GetSelNodeCount() override { return scene_.GetSelection().Count(); }
  SceneNode* GetSelNode(int index) override { return scene_.GetSelection().Get(index); }
  void SelectNode(SceneNode* node, bool clearSelection = true) override;
  void ClearNodeSelection() override { scene_.GetSelection().Clear(); }

  // Shows every node: its object's Display at t, in scene node list order.
  void RedrawViews(TimeValue t) override;
  // Recorded; 71 and 19 redraw at the current time unless a handler took the number over.
  void ExecuteCommand(int id) override;
  void PushPrompt(const char* text) override { status_.Push(text ? text : ""); }
  void PopPrompt() override { status_.Pop(); }
  WindowHandle GetMainWindow() override { return mainWindow_; }
  RenderSettings& GetRenderSettings() override { return renderSettings_; }
  // Counted, so that tests see the two calls pair up.
  void BeginRenderBatch() override { ++renderBatchesBegun_; }
  void EndRenderBatch() override { ++renderBatchesEnded_; }
  // Through the counter its renderer gave it; false without one.
  bool CountMovieFrames(const char* path, int64_t* frames) override;
  // The notes of the program's interrupt handling (files_being_written.h).
  int NoteFileBeingWritten(const char* temporary, const char* target) override;
  void NoteFileBeingRenamed(int note) override;
  void ForgetFileBeingWritten(int note) override;

  // Host side.
  Scene& GetScene() { return scene_; }
  ClassRegistry& Classes() { return classes_; }
  UndoStack& Undo() { return scene_.Undo(); }
  // The host's undo: restores the selection from before the last step.
  bool UndoLastStep() { return scene_.Undo().Undo(scene_.GetSelection()); }
  StatusLine& Status() { return status_; }
  CommandTable& Commands() { return commands_; }
  int RedrawCount() const { return redraws_; }
  int RenderBatchesBegun() const { return renderBatchesBegun_; }
  int RenderBatchesEnded() const { return renderBatchesEnded_; }
  // Adds of a node that was already selected: callers are to add only nodes not selected yet.
  int RepeatedSelectCount() const { return repeatedSelects_; }
  void SetMainWindow(WindowHandle window) { mainWindow_ = window; }
  // Who counts the frames of movies that CountMovieFrames is asked about; empty: nobody.
  using MovieFrameCounter = std::function<bool(const std::string& path, int64_t* frames)>;
  void SetMovieFrameCounter(MovieFrameCounter counter) { movieFrameCounter_ = std::move(counter); }

  int FrameRate() const { return scene_.Time().frameRate; }
  bool SetFrameRate(int framesPerSecond) { return scene_.Time().SetFrameRate(framesPerSecond); }
  int TicksPerFrame() const { return scene_.Time().TicksPerFrame(); }

  // Test switches: creation through CreateObjectNode / CreateInstance gives null after that many
  // more successes.
  FailureSwitch& NodeCreationFailure() { return nodeFailure_; }
  FailureSwitch& ObjectCreationFailure() { return objectFailure_; }

  // Empties the scene, restores the default time line, animate mode, selection and undo, and asks
  // every registered class to reset its class parameters. Classes, commands, the status line and the
  // render settings stay. The clear listeners are told first.
  void Reset();

  // A listener is told once, at the next clearing of the scene, and then forgotten; whoever takes
  // objects of this scene again adds itself again. Adding twice keeps one.
  void AddClearListener(SceneClearListener* listener);
  void RemoveClearListener(SceneClearListener* listener);

 private:
  Scene scene_;
  ClassRegistry classes_;
  StatusLine status_;
  CommandTable commands_;
  RenderSettings renderSettings_;
  WindowHandle mainWindow_ = nullptr;
  FailureSwitch nodeFailure_;
  FailureSwitch objectFailure_;
  int redraws_ = 0;
  int renderBatchesBegun_ = 0;
  int renderBatchesEnded_ = 0;
  int repeatedSelects_ = 0;
  std::vector<SceneClearListener*> clearListeners_;
  MovieFrameCounter movieFrameCounter_;

  void TellClearListeners();
};

// The host GetCOREInterface gives; null uninstalls.
void InstallHost(Host* host);
Host* CurrentHost();
// While false GetCOREInterface gives null, installed host or not (theHold and GetTicksPerFrame still
// reach the installed host).
void SetInterfaceAvailable(bool available);

// Installs a host for a scope and restores the one before.
class ScopedHost {
 public:
  explicit ScopedHost(Host* host) : previous_(CurrentHost()) { InstallHost(host); }
  ~ScopedHost() { InstallHost(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  Host* previous_;
};

}  // namespace host
