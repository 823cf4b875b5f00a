// The host side of `skelvane edit`: on the host thread, the page's commands one after another (selection,
// panels, rollup controls, the host scene file, production), the state the page shows published after
// each and before every question the person is asked.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/editor/browser_operator.h"
#include "host/editor/editor_actions.h"
#include "host/editor/page_bridge.h"
#include "host/editor/production_run.h"
#include "host/editor/scene_feed.h"
#include "host/hosting/program_host.h"

namespace host::editor {

struct EditorOptions {
  std::string network;  // the scene text file or host scene opened at start ("" none)
  std::vector<std::string> worlds;
  std::string projectFolder;  // where Produce writes; asked for when empty
  std::string pluginFolder;
  std::string program;  // the program's own file, run for Produce
};

class EditorSession {
 public:
  EditorSession(app::ProgramHost& program, PageBridge& bridge, EditorOptions options);
  ~EditorSession();
  EditorSession(const EditorSession&) = delete;
  EditorSession& operator=(const EditorSession&) = delete;

  // Opens the network or scene and imports the worlds, reporting each on err; false when one of them
  // could not be read (the session can still run).
  bool Open(std::ostream& err);
  // Runs the page's commands until the bridge stops.
  void Run();
  // Host thread, after a command: the views redrawn as a host redraws them when a command is done (where
  // Rails and Vista Points update themselves), the feed taken from them, and the state published.
  void Publish();
  // Host thread, within a command (during a production): the state as it stands with the feed as last
  // taken. Before a question the feed is taken first, without a redraw of the views.
  void PublishState();

  const SceneFeed& Feed() const { return feed_; }
  EditorActions& Actions() { return actions_; }
  // What the person changed since the last save or load, for the words on stopping; empty when nothing.
  std::string UnsavedWork();
  // The module's dialog templates as the page draws them.
  const Json& Templates() const { return templates_; }

  // One command of the page, as the server posted it; the reason when it was refused. Host thread.
  std::string Execute(const Json& command);

 private:
  std::string Select(const Json& command);
  std::string Panel(const Json& command);
  std::string ShowPanel(const std::string& panel, const std::string& className);
  std::string Rollup(const Json& command);
  std::string HostScene(const Json& command);
  std::string Produce();
  void AfterSelectionChanged();
  void Log(const std::string& line);
  Json HostState();

  app::ProgramHost& program_;
  PageBridge& bridge_;
  EditorOptions options_;
  SceneFeed feed_;
  BrowserOperator operator_;
  EditorActions actions_;
  Json templates_;
  std::string panel_ = "modify";  // the command panel's tab: create, modify, modeling, rendering
  std::string createClass_;
  std::deque<std::string> log_;
  // The scene as it was last saved or loaded (without the selection), to tell unsaved work on stopping.
  uint64_t SceneFingerprint();
  void MarkSaved() { saved_ = SceneFingerprint(); }
  uint64_t saved_ = 0;
  Json produce_ = nullptr;
  std::unique_ptr<ChildProgram> player_;  // the player on the last production
};

}  // namespace host::editor
