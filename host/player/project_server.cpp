/*
 * Sets up what the player's server answers: the built-in page at the root and below /player/, the
 * project's files below /project/, and the movie listing. Bind registers all of these before it
 * takes the port. The listing is made afresh for each request, so movies added while the server
 * runs appear in it.
 */
#include "host/player/project_server.h"

#include <cstdio>

#include "host/player/path_check.h"

namespace host {
namespace {

std::string JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace

std::string MovieListingJson(const std::vector<std::string>& names) {
  std::string body = "{\"movies\":[";
  bool first = true;
  for (const std::string& name : names) {
    body += (first ? "" : ",") + JsonString(name);
    first = false;
  }
  return body + "]}";
}

bool ProjectServer::Bind(const std::string& projectFolder, int port, std::string* error) {
  if (!server_.MountFolder("/project/", projectFolder, error)) {
    *error = "no project folder \"" + projectFolder + "\"";
    return false;
  }
  server_.ServeAtRoot(kPlayerPage, "index.html");
  server_.MountPage("/player/", kPlayerPage);
  // The movie files as they are named now, whatever the case of their type: the page fetches these.
  server_.Handle("GET", "/movies.json", [projectFolder](const WebRequest&, WebResponse* response) {
    response->contentType = "application/json";
    response->headers.push_back({"Cache-Control", "no-store"});
    response->body = MovieListingJson(ListMovieFiles(projectFolder).names);
  });
  return server_.Bind(port, error);
}

}  // namespace host
