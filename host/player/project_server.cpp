/*
 * Serves the player's page from data built into the program, and the files of one project folder
 * from disk. Bind fixes the canonical root, registers the GET handler and takes the port; only
 * after that can Serve answer requests, until Stop ends it. The handler chooses by path prefix,
 * and a project path has to pass ResolveProjectFile before ReadFile loads the whole file into
 * memory for the response.
 */
#include "host/player/project_server.h"

#include <httplib.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "host/player/web_files.h"

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLoopback = "127.0.0.1";
// Both prefixes end in a slash, so cutting one off leaves a relative name: "/project/a/b.avi"
// gives "a/b.avi".
constexpr std::string_view kProjectPrefix = "/project/";
constexpr std::string_view kPagePrefix = "/player/";

bool ReadFile(const fs::path& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  // An empty file inserts nothing, which sets the fail bit of text but not of in, so it still
  // counts as read, with empty bytes.
  text << in.rdbuf();
  *bytes = std::move(text).str();
  return !in.bad();
}

void NotFound(httplib::Response& res) {
  res.status = 404;
  res.set_content("Not found\n", "text/plain; charset=utf-8");
}

}  // namespace

// Checks the written path part by part first, then the real location once links are resolved. The
// root must be canonical because it is compared with a canonical path.
bool ResolveProjectFile(const fs::path& root, std::string_view relative, fs::path* file) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos ||
      relative.find('\\') != std::string_view::npos)
    return false;
  fs::path joined = root;
  size_t start = 0;
  for (;;) {
    const size_t slash = relative.find('/', start);
    const std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return false;
    joined /= std::string(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  std::error_code error;
  // This fails for a path that does not exist, so a missing file is refused here.
  const fs::path real = fs::canonical(joined, error);
  if (error) return false;
  // Symbolic links are followed only as far as they stay below the root.
  const auto [r, p] = std::mismatch(root.begin(), root.end(), real.begin(), real.end());
  // Whole path parts are compared, not text: with the root /a/show, the file /a/show2/x differs at
  // show2 and is refused.
  if (r != root.end() || !fs::is_regular_file(real, error)) return false;
  *file = real;
  return true;
}

struct ProjectServer::Impl {
  httplib::Server server;
  fs::path root;
};

ProjectServer::ProjectServer() : impl_(std::make_unique<Impl>()) {}
// Stop does not wait for Serve to return, so a thread running Serve must be joined before the
// server is destroyed.
ProjectServer::~ProjectServer() { Stop(); }

bool ProjectServer::Bind(const std::string& projectFolder, int port, std::string* error) {
  std::error_code why;
  impl_->root = fs::canonical(projectFolder, why);
  if (why || !fs::is_directory(impl_->root, why)) {
    *error = "no project folder \"" + projectFolder + "\"";
    return false;
  }
  httplib::Server& server = impl_->server;
  // Short keep-alive, so that a stop does not wait long for a browser's idle connection.
  server.set_keep_alive_timeout(1);
  // Another program that takes the port must make the bind fail, not share it.
  server.set_socket_options([](int sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  // The handler holds its own copy of the root and so does not reach into impl_.
  const fs::path root = impl_->root;
  server.Get(".*", [root](const httplib::Request& req, httplib::Response& res) {
    const std::string_view path = req.path;
    std::string bytes;
    if (path == "/" || path == "/index.html") {
      const WebFile* page = FindWebFile("index.html");
      if (!page) return NotFound(res);
      res.set_content(reinterpret_cast<const char*>(page->bytes), page->size, ContentTypeOf(page->name));
    } else if (path.starts_with(kPagePrefix)) {
      const WebFile* file = FindWebFile(path.substr(kPagePrefix.size()));
      if (!file) return NotFound(res);
      res.set_content(reinterpret_cast<const char*>(file->bytes), file->size, ContentTypeOf(file->name));
    } else if (path.starts_with(kProjectPrefix)) {
      fs::path file;
      if (!ResolveProjectFile(root, path.substr(kProjectPrefix.size()), &file) || !ReadFile(file, &bytes))
        return NotFound(res);
      // The type follows the resolved file, so a link is served by its target's extension.
      res.set_content(std::move(bytes), ContentTypeOf(file.filename().string()));
    } else {
      return NotFound(res);
    }
    // The author renders again while the page is open: always the file as it is now.
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
  });
  if (port == 0) {
    // Port 0 lets the system choose; port_ then tells the caller the number before Serve runs.
    port_ = server.bind_to_any_port(kLoopback);
    if (port_ < 0) {
      *error = "cannot listen on 127.0.0.1";
      return false;
    }
  } else if (!server.bind_to_port(kLoopback, port)) {
    *error = "cannot listen on 127.0.0.1 port " + std::to_string(port);
    return false;
  } else {
    port_ = port;
  }
  return true;
}

void ProjectServer::Serve() { impl_->server.listen_after_bind(); }

void ProjectServer::Stop() { impl_->server.stop(); }

}  // namespace host
