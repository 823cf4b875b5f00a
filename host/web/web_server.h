// The local web server that every page of the program is served by: HTTP on 127.0.0.1 only. A room
// mounts its page's files and the folder it shows under URL prefixes of its own, adds handlers for its
// own requests, and guards that may refuse a request before it is routed.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/web/page_files.h"

namespace httplib {
struct Request;
}

namespace host {

// What a guard or a handler sees of a request.
class WebRequest {
 public:
  explicit WebRequest(const httplib::Request& request) : request_(request) {}
  const std::string& method() const;
  // Decoded, without the query.
  const std::string& path() const;
  bool HasHeader(std::string_view name) const;
  // The header's first value; "" when it is absent.
  std::string Header(std::string_view name) const;
  // A parameter of the query, "" when it is absent.
  std::string Parameter(std::string_view name) const;
  const std::string& body() const;

 private:
  const httplib::Request& request_;
};

struct WebResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

// A guard's answer to a request it does not let through: its status and a line of text.
struct Refusal {
  int status = 403;
  std::string text;
};
using RequestGuard = std::function<std::optional<Refusal>(const WebRequest&)>;
using RequestHandler = std::function<void(const WebRequest&, WebResponse*)>;

class WebServer {
 public:
  WebServer();
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // The routes and guards are set before Bind. A request goes through every guard in the order they were
  // added; the first refusal answers it. Then the first route that matches answers it, or "404 Not found".

  void AddGuard(RequestGuard guard);
  // GET prefix + name answers the page's file of that name; prefix starts and ends with "/".
  void MountPage(std::string prefix, const PageFiles& files);
  // GET "/" and "/" + name answer the page's file of that name (the page's index).
  void ServeAtRoot(const PageFiles& files, std::string name);
  // GET prefix + relative path answers, read-only, the file below the folder that it names, never one
  // outside it; false with the reason when the folder is none.
  bool MountFolder(std::string prefix, const std::string& folder, std::string* error);
  // Requests of that method ("GET", "POST") for exactly that path.
  void Handle(std::string method, std::string path, RequestHandler handler);

  // Takes the port on 127.0.0.1 (0: a free one); false with the reason.
  bool Bind(int port, std::string* error);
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
