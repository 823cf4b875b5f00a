// The player's server: the player's page and, read-only, the files below one project folder, on the
// web layer's server.
#pragma once

#include <string>
#include <vector>

#include "host/web/page_files.h"
#include "host/web/web_server.h"

namespace host {

// The files of host/player/web, built into the program.
extern const PageFiles kPlayerPage;

// What the page fetches as /movies.json: the movie files by their names ("Img/005r007.flc").
std::string MovieListingJson(const std::vector<std::string>& names);

class ProjectServer {
 public:
  // Takes the port on 127.0.0.1 (0: a free one) and the folder; false with the reason.
  bool Bind(const std::string& projectFolder, int port, std::string* error);
  int port() const { return server_.port(); }
  // Answers requests until Stop is called (from any thread).
  void Serve() { server_.Serve(); }
  void Stop() { server_.Stop(); }

 private:
  WebServer server_;
};

}  // namespace host
