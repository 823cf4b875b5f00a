// The local web server that every page of the program is served by: HTTP on 127.0.0.1 only. A room
// mounts its page's files and the folder it shows under URL prefixes of its own, adds handlers for its
// own requests, and guards that may refuse a request before it is routed.
//
// It holds hostile clients and load: connections are served by an event loop (slow ones hold no worker),
// a request's header block must come whole within a deadline and within 64 KB, a body goes only to a
// POST route and up to 1 MB, only Hosts of the loopback with the server's port are answered (no DNS
// rebinding), files are streamed from disk, and a range request gets at most the file once.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/web/page_files.h"

namespace host {

struct WebRequestData;

// What a guard or a handler sees of a request.
class WebRequest {
 public:
  explicit WebRequest(const WebRequestData& request) : request_(request) {}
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
  const WebRequestData& request_;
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

// The answer to a request that its handler may give later, from any thread (a long poll): meanwhile the
// request waits without holding a server thread. Only the first answer counts; one given after the client
// went or the server stopped does nothing.
class WebReply {
 public:
  struct Exchange;
  explicit WebReply(std::shared_ptr<Exchange> exchange) : exchange_(std::move(exchange)) {}
  void Send(WebResponse response) const;

 private:
  std::shared_ptr<Exchange> exchange_;
};
using LaterHandler = std::function<void(const WebRequest&, WebReply)>;

// What the server holds a client to; the defaults suit a person's browser on this machine.
struct WebLimits {
  size_t headerBytes = 64 << 10;            // the request line and every header line together
  size_t bodyBytes = 1 << 20;               // of a POST; any other request takes none
  std::chrono::seconds headerDeadline{10};  // from the connection's start or its last answer
  std::chrono::seconds idle{10};            // without a byte either way
  unsigned connections = 4096;              // at once; more wait in the listen queue
  int backlog = 4096;                       // connections the system queues before accepting
  unsigned threads = 4;                     // event loops
};

class WebServer {
 public:
  explicit WebServer(WebLimits limits = {});
  ~WebServer();
  WebServer(const WebServer&) = delete;
  WebServer& operator=(const WebServer&) = delete;

  // The routes and guards are set before Bind. A request goes through the Host check and then every
  // guard in the order they were added; the first refusal answers it. Then the first route that matches
  // answers it, or "404 Not found". Handlers run on the server's threads and should not wait long: each
  // holds the requests of its thread meanwhile.

  void AddGuard(RequestGuard guard);
  // GET prefix + name answers the page's file of that name; prefix starts and ends with "/".
  void MountPage(std::string prefix, const PageFiles& files);
  // GET "/" and "/" + name answer the page's file of that name (the page's index).
  void ServeAtRoot(const PageFiles& files, std::string name);
  // GET prefix + relative path answers, read-only and streamed from the disk, the regular file below the
  // folder that it names, never one outside it (the file opened is the one checked); false with the
  // reason when the folder is none.
  bool MountFolder(std::string prefix, const std::string& folder, std::string* error);
  // Requests of that method ("GET", "POST") for exactly that path.
  void Handle(std::string method, std::string path, RequestHandler handler);
  // The same, answered through the reply, at once or later. A request still waiting when the server stops
  // is let go ("503 The server is stopping", when there is time to send it).
  void HandleLater(std::string method, std::string path, LaterHandler handler);

  // Takes the port on 127.0.0.1 (0: a free one); false with the reason. Connections queue from now on.
  bool Bind(int port, std::string* error);
  int port() const { return port_; }
  // Answers requests until Stop is called (from any thread, before or while it serves). The destructor
  // stops the server and waits for a Serve under way to return; one that has not begun yet must be
  // waited for by the caller.
  void Serve();
  void Stop();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  int port_ = 0;
};

// How a file of that size answers a Range header. Overlapping and touching ranges merge; what stays
// several ranges, or cannot be read as ranges of bytes, gets the whole file once (a server may ignore a
// Range), so that no request gets more than the file.
enum class RangeAnswer { Whole, Part, Unsatisfiable };
struct ByteRange {
  uint64_t first = 0, last = 0;  // inclusive
};
RangeAnswer AnswerRange(std::string_view header, uint64_t size, ByteRange* part);

}  // namespace host
