// The player's server: the page's own files and, read-only, the files below one project folder, over HTTP
// on 127.0.0.1 only.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace host {

// The file below the root (a canonical folder) that a request path names, relative to the root; false for
// a path that climbs out of it in any way (a ".." part, an absolute or empty part, a symbolic link leading
// outside) or that names no regular file.
bool ResolveProjectFile(const std::filesystem::path& root, std::string_view relative, std::filesystem::path* file);

class ProjectServer {
 public:
  ProjectServer();
  ~ProjectServer();
  ProjectServer(const ProjectServer&) = delete;
  ProjectServer& operator=(const ProjectServer&) = delete;

  // Takes the port on 127.0.0.1 (0: a free one) and the folder; false with the reason.
  bool Bind(const std::string& projectFolder, int port, std::string* error);
  int port() const { return port_; }
  // Answers requests until Stop is called (from any thread).
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

}  // namespace host
