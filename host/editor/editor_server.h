// The editor's server on 127.0.0.1 (the web room's server): the page's files, the state of the host (each
// ask waits, without holding a server thread, until the state changes), the nodes' records and meshes
// changed since what the page has, the folders for the page's file dialogs, and the commands and
// answers of the person, each behind the request guards. One editing session (one tab) at a time.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/editor/page_bridge.h"
#include "host/editor/scene_feed.h"

namespace host::editor {

class EditorServer {
 public:
  EditorServer(PageBridge& bridge, const SceneFeed& feed, const Json& templates);
  ~EditorServer();
  EditorServer(const EditorServer&) = delete;
  EditorServer& operator=(const EditorServer&) = delete;

  // Takes the port on 127.0.0.1 (0: a free one); false with the reason.
  bool Bind(int port, std::string* error);
  // Before Bind: where /api/preview takes the preview frame (a BMP file) from, on the server's threads.
  void ServePreview(std::function<std::string()> image);
  int port() const { return port_; }
  // The address to print: the page with the token.
  std::string Address() const;
  // Answers requests until Stop (from any thread).
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace host::editor
