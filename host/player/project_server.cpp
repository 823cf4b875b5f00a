#include "host/player/project_server.h"

namespace host {

bool ProjectServer::Bind(const std::string& projectFolder, int port, std::string* error) {
  if (!server_.MountFolder("/project/", projectFolder, error)) {
    *error = "no project folder \"" + projectFolder + "\"";
    return false;
  }
  server_.ServeAtRoot(kPlayerPage, "index.html");
  server_.MountPage("/player/", kPlayerPage);
  return server_.Bind(port, error);
}

}  // namespace host
