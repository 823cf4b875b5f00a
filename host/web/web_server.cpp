/*
 * Serves pages, folders and handlers over HTTP on the loopback address through libmicrohttpd. Bind
 * opens the socket, and Serve runs the daemon until Stop is asked for, while the library's threads
 * call Impl::Access. Access gathers the head, finds a route, applies the refusals, collects the
 * body and hands the route's Answer to Queue. A route with a later handler suspends its connection
 * until WebReply::Send resumes it. Guards and routes are read without a lock, so they must be
 * added before Serve begins. Separate mutexes in Impl cover stopping, header deadlines and waiting
 * replies.
 */
#include "host/web/web_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "host/web/folder_files.h"

namespace host {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct WebRequestData {
  std::string method, path, body;
  std::vector<std::pair<std::string, std::string>> headers, query;
};

namespace {

// What a route answers, before it becomes the library's response: bytes of its own, bytes that outlive
// the server (a page), or a part of an open file (then fd is the answer's to close).
struct Answer {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  const void* persistent = nullptr;
  size_t persistentSize = 0;
  int fd = -1;
  uint64_t offset = 0, length = 0;
  std::vector<std::pair<std::string, std::string>> headers;
};

// Either answer or later is set, not both; Access tests later first and calls answer only when
// later is empty.
struct Route {
  std::string method;
  std::string path;
  bool prefix = false;  // path is a prefix of the request's path, not the whole of it
  std::function<void(const WebRequestData&, Answer*)> answer;
  LaterHandler later;  // instead of answer: the handler answers through a reply
};

Answer Text(int status, std::string text) {
  Answer answer;
  answer.status = status;
  answer.body = std::move(text) + "\n";
  return answer;
}

void AnswerFile(const PageFile* file, Answer* answer) {
  if (!file) {
    *answer = Text(404, "Not found");
    return;
  }
  answer->contentType = ContentTypeOf(file->name);
  answer->persistent = file->bytes;
  answer->persistentSize = file->size;
}

bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// A page of another name that a browser was led to (DNS rebinding) must not be answered: only the names
// of the loopback, with this server's port.
bool IsOwnHost(std::string_view host, int port) {
  // With port 8080, "localhost:8080" loses ":8080" and matches, while "localhost" alone or
  // "localhost:80" is refused. An absent Host header arrives as an empty string and fails here
  // too.
  const std::string suffix = ":" + std::to_string(port);
  if (!host.ends_with(suffix)) return false;
  host.remove_suffix(suffix.size());
  return host == "127.0.0.1" || SameText(host, "localhost") || host == "[::1]";
}

// %HH decoded, but never into a NUL: a path that holds one names no file.
size_t Unescape(void*, MHD_Connection*, char* text) {
  // Gives -1 for a character that is no hex digit, the ending NUL included, so the test in the
  // loop stops before it could read past the end of the text.
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  char* out = text;
  for (const char* in = text; *in;) {
    // "%41" becomes 4 * 16 + 1 = 65, the letter A; "%00" and a broken escape such as "%4" are
    // copied as they stand. Decoding works in place because out never gets ahead of in.
    if (in[0] == '%' && hex(in[1]) >= 0 && hex(in[2]) >= 0 && (in[1] != '0' || in[2] != '0')) {
      *out++ = static_cast<char>(hex(in[1]) * 16 + hex(in[2]));
      in += 3;
    } else {
      *out++ = *in++;
    }
  }
  *out = '\0';
  return static_cast<size_t>(out - text);
}

}  // namespace

// A request answered later: its connection is suspended in the library until the answer comes.
struct WebReply::Exchange {
  // Guards the fields below: a reply may be sent on one thread while a library thread is in Later
  // or Completed.
  std::mutex mutex;
  MHD_Connection* connection = nullptr;  // null once the exchange ended
  bool suspended = false;
  std::optional<Answer> answer;
};

namespace {

Answer FromResponse(WebResponse&& response) {
  Answer answer;
  answer.status = response.status;
  answer.contentType = std::move(response.contentType);
  answer.body = std::move(response.body);
  answer.headers = std::move(response.headers);
  return answer;
}

// One exchange (request and answer) of a connection, kept by the library between the calls for it.
struct Exchange {
  WebRequestData request;
  // Points into Impl::routes, so that vector must not grow while requests run. Null when no route
  // matched, which becomes a 404.
  const Route* route = nullptr;
  bool tooLong = false;
  std::shared_ptr<WebReply::Exchange> later;
};

// A connection's header deadline: its clock runs while a request's head is awaited.
struct Watched {
  int fd = -1;
  Clock::time_point since;
  bool awaitingHead = true;
  bool cut = false;
};

}  // namespace

const std::string& WebRequest::method() const { return request_.method; }
const std::string& WebRequest::path() const { return request_.path; }
// Tells an absent header from an empty one, which Header cannot: it gives an empty string for
// both.
bool WebRequest::HasHeader(std::string_view name) const {
  return std::any_of(request_.headers.begin(), request_.headers.end(),
                     [&](const auto& header) { return SameText(header.first, name); });
}
std::string WebRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : request_.headers)
    if (SameText(key, name)) return value;
  return "";
}
std::string WebRequest::Parameter(std::string_view name) const {
  for (const auto& [key, value] : request_.query)
    if (key == name) return value;
  return "";
}
const std::string& WebRequest::body() const { return request_.body; }

// May be called from another thread and more than once: the first answer counts, and one that
// comes after the exchange ended is dropped. When the handler replies before Later has suspended
// the connection, the answer is only stored and Later picks it up itself.
void WebReply::Send(WebResponse response) const {
  MHD_Connection* resume = nullptr;
  {
    std::lock_guard lock(exchange_->mutex);
    if (exchange_->answer || !exchange_->connection) return;
    exchange_->answer = FromResponse(std::move(response));
    // A suspended connection stays as it is until it is resumed, here and only here.
    if (exchange_->suspended) resume = exchange_->connection;
    exchange_->suspended = false;
  }
  // Resumed after the lock is released, because a library thread may then enter Later at once and
  // needs the same mutex.
  if (resume) MHD_resume_connection(resume);
}

// The library's callbacks hold a plain pointer to this, so it must outlive the daemon; ~WebServer
// therefore waits until Serve has finished with it.
struct WebServer::Impl {
  WebLimits limits;
  std::vector<RequestGuard> guards;
  std::vector<Route> routes;
  int listenFd = -1;
  int port = 0;

  std::mutex stopMutex;
  std::condition_variable stopped;
  bool stopAsked = false;
  bool serving = false;

  std::mutex watchMutex;
  std::map<MHD_Connection*, Watched> watched;

  // The requests answered later that have not ended; once stopping, none is taken.
  std::mutex laterMutex;
  std::set<std::shared_ptr<WebReply::Exchange>> later;
  bool stopping = false;

  ~Impl() {
    if (listenFd >= 0) close(listenFd);
  }

  // The first matching route in the order of adding wins, so a wide prefix added early hides later
  // routes below it. HEAD is looked up as GET; the library leaves the body out of the answer.
  const Route* Find(const std::string& method, const std::string& path) const {
    const std::string asked = method == "HEAD" ? "GET" : method;
    for (const Route& route : routes)
      if (route.method == asked && (route.prefix ? path.starts_with(route.path) : path == route.path)) return &route;
    return nullptr;
  }

  // Who may be answered, and whether the request may bring a body; nothing when it may go on.
  std::optional<Answer> Refused(const WebRequestData& data, const Route* route) const {
    const WebRequest request(data);
    // The address check comes before the guards, so a guard sees only requests made to one of this
    // server's own names.
    if (!IsOwnHost(request.Header("Host"), port)) return Text(403, "This server answers only its own address");
    for (const RequestGuard& guard : guards)
      if (const std::optional<Refusal> refusal = guard(request)) return Text(refusal->status, refusal->text);
    const std::string length = request.Header("Content-Length");
    // A chunked body declares no length, so Transfer-Encoding counts as a body by itself;
    // "Content-Length: 0" does not.
    const bool hasBody = request.HasHeader("Transfer-Encoding") || (!length.empty() && length != "0");
    if (hasBody && (!route || route->method != "POST")) return Text(413, "This request takes no body");
    uint64_t declared = 0;
    std::from_chars(length.data(), length.data() + length.size(), declared);
    if (declared > limits.bodyBytes) return Text(413, "The body is larger than this server takes");
    return std::nullopt;
  }

  // Takes over the answer, its descriptor included: the library closes fd along with the response,
  // and when no response could be made it is closed here. MHD_NO makes the library drop the
  // connection.
  static MHD_Result Queue(MHD_Connection* connection, Answer&& answer) {
    MHD_Response* response = nullptr;
    if (answer.fd >= 0) {
      response = MHD_create_response_from_fd_at_offset64(answer.length, answer.fd, answer.offset);
      if (!response) close(answer.fd);
    } else if (answer.persistent) {
      response = MHD_create_response_from_buffer(answer.persistentSize, const_cast<void*>(answer.persistent),
                                                 MHD_RESPMEM_PERSISTENT);
    } else {
      // body dies with the answer, possibly before the library has sent it, hence the copy.
      response = MHD_create_response_from_buffer(answer.body.size(), answer.body.data(), MHD_RESPMEM_MUST_COPY);
    }
    if (!response) return MHD_NO;
    MHD_add_response_header(response, "Content-Type", answer.contentType.c_str());
    // A page's author renders or edits again while the page is open: always the file as it is now.
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
    for (const auto& [name, value] : answer.headers) MHD_add_response_header(response, name.c_str(), value.c_str());
    const MHD_Result queued = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return queued;
  }

  // The library calls this several times per request: with the head, then with each piece of the
  // body, then with *uploadSize 0 once the request is complete, and again after a resume. *context
  // carries the Exchange between the calls; null marks the first one.
  MHD_Result Access(MHD_Connection* connection, const char* url, const char* method, const char* upload,
                    size_t* uploadSize, void** context) {
    auto* exchange = static_cast<Exchange*>(*context);
    if (!exchange) {
      MarkHeadArrived(connection);
      // Deleted in Completed, which the library also calls for a request that was refused or
      // broken off.
      exchange = new Exchange;
      *context = exchange;
      WebRequestData& data = exchange->request;
      data.method = method;
      data.path = url;
      MHD_get_connection_values(
          connection, MHD_HEADER_KIND,
          [](void* into, MHD_ValueKind, const char* key, const char* value) {
            static_cast<WebRequestData*>(into)->headers.emplace_back(key, value ? value : "");
            return MHD_YES;
          },
          &data);
      MHD_get_connection_values(
          connection, MHD_GET_ARGUMENT_KIND,
          [](void* into, MHD_ValueKind, const char* key, const char* value) {
            static_cast<WebRequestData*>(into)->query.emplace_back(key, value ? value : "");
            return MHD_YES;
          },
          &data);
      exchange->route = Find(data.method, data.path);
      // Answered before any body is read: the library then closes the connection instead of reading on.
      if (std::optional<Answer> refusal = Refused(data, exchange->route)) return Queue(connection, std::move(*refusal));
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      // With a limit of 100 bytes and 90 held, a piece of 10 is still taken and one of 11 is not.
      // Counting here also covers chunked bodies, which declare no length.
      if (exchange->request.body.size() + *uploadSize > limits.bodyBytes)
        exchange->tooLong = true;
      else
        exchange->request.body.append(upload, *uploadSize);
      *uploadSize = 0;
      if (exchange->tooLong) return Queue(connection, Text(413, "The body is larger than this server takes"));
      return MHD_YES;
    }
    if (exchange->route && exchange->route->later) return Later(connection, exchange);
    Answer answer;
    if (exchange->route)
      exchange->route->answer(exchange->request, &answer);
    else
      answer = Text(404, "Not found");
    return Queue(connection, std::move(answer));
  }

  // The handler is asked once; the connection waits, suspended, until its reply is sent, and the library
  // then calls again with the answer there.
  MHD_Result Later(MHD_Connection* connection, Exchange* exchange) {
    if (!exchange->later) {
      auto reply = std::make_shared<WebReply::Exchange>();
      reply->connection = connection;
      {
        // The check and the insertion share one lock with AnswerAllLater: a request is either in
        // the set copied there or sees stopping and gets its 503 here.
        std::lock_guard lock(laterMutex);
        if (stopping) return Queue(connection, Text(503, "The server is stopping"));
        later.insert(reply);
      }
      exchange->later = reply;
      // No lock is held during this call, as the handler may call Send before it returns, and Send
      // takes the exchange's mutex.
      exchange->route->later(WebRequest(exchange->request), WebReply(reply));
    }
    std::unique_lock lock(exchange->later->mutex);
    if (exchange->later->answer) {
      Answer answer = std::move(*exchange->later->answer);
      lock.unlock();
      return Queue(connection, std::move(answer));
    }
    // Both steps happen under the mutex that Send takes, so Send cannot resume the connection
    // before the library has suspended it.
    exchange->later->suspended = true;
    MHD_suspend_connection(connection);
    return MHD_YES;
  }

  // Every request still waiting gets its answer, so that no connection stays suspended (the library
  // cannot stop with one).
  void AnswerAllLater() {
    std::set<std::shared_ptr<WebReply::Exchange>> waiting;
    {
      std::lock_guard lock(laterMutex);
      stopping = true;
      // A copy, because Completed erases entries on the library's threads while the replies go
      // out.
      waiting = later;
    }
    // A request whose handler is still running is covered too: Send stores the 503, and Later
    // finds it when the handler returns. One that already has an answer keeps it.
    for (const auto& exchange : waiting) {
      WebResponse refusal;
      refusal.status = 503;
      refusal.body = "The server is stopping\n";
      WebReply(exchange).Send(std::move(refusal));
    }
  }

  void MarkHeadArrived(MHD_Connection* connection) {
    std::lock_guard lock(watchMutex);
    auto it = watched.find(connection);
    if (it != watched.end()) it->second.awaitingHead = false;
  }

  // Ends one request, not the connection: the exchange is deleted and the header clock starts
  // again for the next request. A connection kept open but idle is thus held to the header
  // deadline as well.
  void Completed(MHD_Connection* connection, void** context) {
    auto* exchange = static_cast<Exchange*>(*context);
    if (exchange && exchange->later) {
      {
        std::lock_guard lock(exchange->later->mutex);
        // A WebReply that the handler still holds keeps this object alive; with connection null,
        // its Send does nothing instead of resuming a connection that may be gone.
        exchange->later->connection = nullptr;
      }
      std::lock_guard lock(laterMutex);
      later.erase(exchange->later);
    }
    delete exchange;
    *context = nullptr;
    std::lock_guard lock(watchMutex);
    auto it = watched.find(connection);
    if (it != watched.end()) {
      it->second.awaitingHead = true;
      it->second.since = Clock::now();
    }
  }

  void Connected(MHD_Connection* connection, MHD_ConnectionNotificationCode code) {
    std::lock_guard lock(watchMutex);
    if (code == MHD_CONNECTION_NOTIFY_CLOSED) {
      watched.erase(connection);
      return;
    }
    const MHD_ConnectionInfo* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
    // The clock starts with the connection, so a client that connects and sends nothing is cut as
    // well.
    if (info) watched[connection] = Watched{info->connect_fd, Clock::now()};
  }

  // Connections whose head did not come in time are shut down; the library then sees their end and lets
  // them go like any other.
  void CutLateHeads() {
    const Clock::time_point now = Clock::now();
    std::lock_guard lock(watchMutex);
    for (auto& [connection, watch] : watched)
      if (watch.awaitingHead && !watch.cut && now - watch.since > limits.headerDeadline) {
        // The descriptor stays the library's to close. Closing it here would free its number for
        // another connection while the library still used it.
        shutdown(watch.fd, SHUT_RDWR);
        watch.cut = true;
      }
  }
};

WebServer::WebServer(WebLimits limits) : impl_(std::make_unique<Impl>()) { impl_->limits = limits; }

WebServer::~WebServer() {
  Stop();
  // Serve may still be on its way out on another thread: it uses what is destroyed here.
  std::unique_lock lock(impl_->stopMutex);
  impl_->stopped.wait(lock, [this] { return !impl_->serving; });
}

void WebServer::AddGuard(RequestGuard guard) { impl_->guards.push_back(std::move(guard)); }

void WebServer::Handle(std::string method, std::string path, RequestHandler handler) {
  impl_->routes.push_back({std::move(method),
                           std::move(path),
                           false,
                           [handler = std::move(handler)](const WebRequestData& data, Answer* answer) {
                             WebResponse response;
                             handler(WebRequest(data), &response);
                             answer->status = response.status;
                             answer->contentType = std::move(response.contentType);
                             answer->body = std::move(response.body);
                             answer->headers = std::move(response.headers);
                           },
                           {}});
}

void WebServer::HandleLater(std::string method, std::string path, LaterHandler handler) {
  impl_->routes.push_back({std::move(method), std::move(path), false, {}, std::move(handler)});
}

// The route keeps a reference to files, not a copy, so files must live as long as the routes.
void WebServer::MountPage(std::string prefix, const PageFiles& files) {
  // Taken before prefix is moved away. With the prefix "/app/", the path "/app/player.js" looks up
  // "player.js".
  const size_t skip = prefix.size();
  impl_->routes.push_back({"GET",
                           std::move(prefix),
                           true,
                           [&files, skip](const WebRequestData& r, Answer* a) {
                             AnswerFile(files.Find(std::string_view(r.path).substr(skip)), a);
                           },
                           {}});
}

// One file under two paths: for the name "index.html", both "/" and "/index.html" give it, each
// matched whole.
void WebServer::ServeAtRoot(const PageFiles& files, std::string name) {
  auto index = [&files, name](const WebRequestData&, Answer* a) { AnswerFile(files.Find(name), a); };
  impl_->routes.push_back({"GET", "/", false, index, {}});
  impl_->routes.push_back({"GET", "/" + name, false, index, {}});
}

bool WebServer::MountFolder(std::string prefix, const std::string& folder, std::string* error) {
  std::error_code why;
  // OpenFolderFile compares real paths with the root, so the root must be canonical. Links in the
  // folder's own path are resolved once, here.
  const fs::path root = fs::canonical(folder, why);
  if (why || !fs::is_directory(root, why)) {
    *error = "no folder \"" + folder + "\"";
    return false;
  }
  const size_t skip = prefix.size();
  impl_->routes.push_back({"GET",
                           std::move(prefix),
                           true,
                           [root, skip](const WebRequestData& r, Answer* a) {
                             uint64_t size = 0;
                             const std::string_view relative = std::string_view(r.path).substr(skip);
                             const int fd = OpenFolderFile(root, relative, &size);
                             if (fd < 0) {
                               *a = Text(404, "Not found");
                               return;
                             }
                             a->contentType = ContentTypeOf(fs::path(relative).filename().string());
                             a->headers.push_back({"Accept-Ranges", "bytes"});
                             a->fd = fd;
                             a->length = size;
                             const WebRequest request(r);
                             if (!request.HasHeader("Range")) return;
                             ByteRange part;
                             switch (AnswerRange(request.Header("Range"), size, &part)) {
                               case RangeAnswer::Whole:
                                 return;
                               // For "bytes=-200" of a 1000-byte file the part is 800 to 999:
                               // offset 800, length 999 - 800 + 1 = 200, Content-Range "bytes
                               // 800-999/1000".
                               case RangeAnswer::Part:
                                 a->status = 206;
                                 a->offset = part.first;
                                 a->length = part.last - part.first + 1;
                                 a->headers.push_back({"Content-Range", "bytes " + std::to_string(part.first) + "-" +
                                                                            std::to_string(part.last) + "/" +
                                                                            std::to_string(size)});
                                 return;
                               case RangeAnswer::Unsatisfiable:
                                 // The answer that held fd is replaced next, so Queue would never
                                 // get the descriptor to close.
                                 close(fd);
                                 *a = Text(416, "The range is not in the file");
                                 a->headers.push_back({"Content-Range", "bytes */" + std::to_string(size)});
                                 return;
                             }
                           },
                           {}});
  return true;
}

bool WebServer::Bind(int port, std::string* error) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    *error = "cannot listen on 127.0.0.1";
    return false;
  }
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Reusing an address lets a port in TIME_WAIT be taken again; another program that listens on it still
  // makes the bind fail.
  const int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  // Many small files (a camera track per movie) must not each wait for a delayed acknowledgement; the
  // connections accepted take it from the listening socket.
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd, impl_->limits.backlog) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    *error = port == 0 ? "cannot listen on 127.0.0.1" : "cannot listen on 127.0.0.1 port " + std::to_string(port);
    return false;
  }
  impl_->listenFd = fd;
  // With port 0 the system chose the port, and getsockname read it back. IsOwnHost needs this real
  // number to recognise the Host header.
  impl_->port = port_ = ntohs(address.sin_port);
  return true;
}

// Blocks the calling thread until Stop is called; returns at once when Stop came first or nothing
// was bound. stopAsked is never set back, so a stopped server cannot serve again.
void WebServer::Serve() {
  Impl* impl = impl_.get();
  {
    std::lock_guard lock(impl->stopMutex);
    if (impl->stopAsked || impl->listenFd < 0) return;
    impl->serving = true;
  }
  // Every connection and every file being sent is a descriptor: as many as this process may have.
  rlimit files{};
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }
  const WebLimits& limits = impl->limits;
  MHD_Daemon* daemon = MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ITC | MHD_ALLOW_SUSPEND_RESUME, 0, nullptr, nullptr,
      [](void* self, MHD_Connection* c, const char* url, const char* method, const char*, const char* upload,
         size_t* size,
         void** context) { return static_cast<Impl*>(self)->Access(c, url, method, upload, size, context); },
      impl, MHD_OPTION_LISTEN_SOCKET, impl->listenFd, MHD_OPTION_THREAD_POOL_SIZE,
      static_cast<unsigned>(limits.threads), MHD_OPTION_CONNECTION_LIMIT, limits.connections,
      MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(limits.idle.count()),
      // The head is read into the connection's memory, which also holds the answer's head.
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits.headerBytes + (16 << 10), MHD_OPTION_UNESCAPE_CALLBACK, Unescape,
      nullptr, MHD_OPTION_NOTIFY_COMPLETED,
      static_cast<MHD_RequestCompletedCallback>(
          [](void* self, MHD_Connection* c, void** context, MHD_RequestTerminationCode) {
            static_cast<Impl*>(self)->Completed(c, context);
          }),
      impl, MHD_OPTION_NOTIFY_CONNECTION,
      static_cast<MHD_NotifyConnectionCallback>(
          [](void* self, MHD_Connection* c, void**, MHD_ConnectionNotificationCode code) {
            static_cast<Impl*>(self)->Connected(c, code);
          }),
      impl, MHD_OPTION_END);
  std::unique_lock lock(impl->stopMutex);
  if (daemon) {
    // The daemon closes the listening socket when it stops.
    impl->listenFd = -1;
    // Wakes at least about every 250 ms to look for late heads, so one may overrun its deadline by
    // roughly that much. The lock is dropped for the sweep; a Stop that falls into that gap is
    // seen by the loop's condition.
    while (!impl->stopAsked) {
      impl->stopped.wait_for(lock, std::chrono::milliseconds(250));
      lock.unlock();
      impl->CutLateHeads();
      lock.lock();
    }
    // The lock must be free here: MHD_stop_daemon waits for the library's threads, and a handler
    // on one of them may be calling Stop.
    lock.unlock();
    impl->AnswerAllLater();
    MHD_stop_daemon(daemon);
    lock.lock();
  }
  impl->serving = false;
  // Notified with the lock held, so the destructor cannot go on to destroy the condition variable
  // while this thread still uses it.
  impl->stopped.notify_all();
}

void WebServer::Stop() {
  std::lock_guard lock(impl_->stopMutex);
  impl_->stopAsked = true;
  impl_->stopped.notify_all();
}

// Reduces the header to at most one range. A header that is malformed, has too many parts or asks
// for separate parts gives Whole, as if none had been sent. Unsatisfiable means that the parts
// were well formed but none touches the file.
RangeAnswer AnswerRange(std::string_view header, uint64_t size, ByteRange* part) {
  constexpr size_t kMostParts = 100;
  if (!header.starts_with("bytes=")) return RangeAnswer::Whole;
  header.remove_prefix(6);
  std::vector<ByteRange> ranges;
  size_t parts = 0;
  while (!header.empty()) {
    if (++parts > kMostParts) return RangeAnswer::Whole;
    const size_t comma = header.find(',');
    std::string_view item = header.substr(0, comma);
    header.remove_prefix(comma == std::string_view::npos ? header.size() : comma + 1);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) return RangeAnswer::Whole;
    // The digits must fill the whole text: "5-10-20" splits at its first dash, and "10-20" is then
    // no number. A value too large for 64 bits fails as well.
    auto number = [](std::string_view text, uint64_t* value) {
      const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
      return !text.empty() && ec == std::errc() && end == text.data() + text.size();
    };
    uint64_t first = 0, last = 0;
    const std::string_view from = item.substr(0, dash), to = item.substr(dash + 1);
    if (from.empty()) {  // the last n bytes
      if (!number(to, &last)) return RangeAnswer::Whole;
      // An empty file has no last byte, and size - 1 below would wrap around.
      if (last == 0 || size == 0) continue;
      // For size 1000, "-200" gives 800 to 999, and "-5000" is cut to the whole file, 0 to 999.
      ranges.push_back({size - std::min(last, size), size - 1});
      continue;
    }
    if (!number(from, &first) || (!to.empty() && !number(to, &last)) || (!to.empty() && last < first))
      return RangeAnswer::Whole;
    if (first >= size) continue;
    // For size 1000, "900-" and "900-5000" both give 900 to 999.
    ranges.push_back({first, to.empty() ? size - 1 : std::min(last, size - 1)});
  }
  // "bytes=" with nothing after it has no parts and is ignored, while "bytes=1000-" of a 1000-byte
  // file has one part and no range left.
  if (ranges.empty()) return parts == 0 ? RangeAnswer::Whole : RangeAnswer::Unsatisfiable;
  std::sort(ranges.begin(), ranges.end(), [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
  ByteRange merged = ranges.front();
  // In sorted order, ranges that overlap or touch are joined: 0-99 and 100-199 give 0-199, since
  // 100 is not above 99 + 1. Between 0-99 and 200-299 a gap remains.
  for (const ByteRange& r : ranges) {
    if (r.first > merged.last + 1) return RangeAnswer::Whole;  // disjoint parts: the file once instead
    merged.last = std::max(merged.last, r.last);
  }
  // A range that covers the file is answered as the file itself, with 200 instead of 206. size is
  // at least 1 here, as an empty file yields no range.
  if (merged.first == 0 && merged.last == size - 1) return RangeAnswer::Whole;
  *part = merged;
  return RangeAnswer::Part;
}

}  // namespace host
