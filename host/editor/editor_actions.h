// The author's own work in the editor's view, beyond the plug-in's panels: mouse creation and picks
// through the page's camera, move and turn, delete, rename, clone, wire colour, the time and animate mode,
// the construction plane. Every action, the panels' own too, is undoable (the scene kept whole in memory
// after each) and written as host-script lines, so that the session saves as a script that `skelvane run`
// replays to the same scene. A camera's flight and a frame of it drawn by the host's renderer make the
// preview.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "host/core/scene_history.h"
#include "host/editor/page_bridge.h"
#include "host/hosting/program_host.h"
#include "host/script/session_script.h"

namespace host::editor {

// The viewport looks through the camera a message of the page carries ({"camera": {view, projection,
// width, height}}); true when it carries none, false when it carries one that cannot be seen through.
bool ApplyPageCamera(const Json& message, std::string* why = nullptr);

class EditorActions {
 public:
  EditorActions(app::ProgramHost& program, Operator& person);

  // The operator in charge while the session runs: the person, with every answer written down.
  Operator& InCharge() { return recorder_; }
  // The session's start, once the network (a scene text file or a host scene, "" none) and the worlds are
  // open: the script's first lines open them as the session did; the history starts from the scene as it
  // stands.
  void Opened(const std::string& network, const std::vector<std::string>& worlds);
  // One command of the page, host thread: those of its own here, the others through `others`; each
  // framed for the script and the history. The reason when refused.
  std::string Execute(const Json& command, const std::function<std::string(const Json&)>& others);
  // What the page shows of it: undo and redo, time, animate mode, plane, the script, the preview.
  Json State();
  // Any thread: the last preview frame as a BMP file ("" when there is none).
  std::string PreviewImage() const;
  // Work since the session's script or scene was last saved.
  bool Unsaved() const { return recorder_.Length() != savedLength_; }
  const app::SessionRecorder& Recorder() const { return recorder_; }

 private:
  std::string Own(const std::string& op, const Json& command, bool* handled);
  std::string Framed(const Json& command, const std::string& op,
                     const std::function<std::string(std::vector<std::string>*)>& action);
  std::vector<Node*> Targets(const Json& command, std::string* why);
  std::vector<std::string> MarkLinked(const std::vector<std::string>& names);
  std::string UndoRedo(bool undo);
  std::string SaveScript();
  std::string Preview(const Json& command);
  std::string PreviewFrame(const Json& command);
  std::vector<std::string> OwnCameras();
  void Log(const std::string& line);

  app::ProgramHost& program_;
  app::SessionRecorder recorder_;
  SceneHistory history_;
  size_t savedLength_ = 0;
  std::vector<std::string> log_;
  Json preview_ = nullptr;
  std::string saved_;  // where the script was saved last
  mutable std::mutex imageMutex_;
  std::string image_;
  uint64_t imageSerial_ = 0;
};

}  // namespace host::editor
