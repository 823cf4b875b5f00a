#include "host/web/web_server.h"

#include <httplib.h>

#include "host/core/replacing_file.h"
#include "host/web/folder_files.h"

namespace host {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLoopback = "127.0.0.1";

struct Route {
  std::string method;
  std::string path;
  bool prefix = false;  // path is a prefix of the request's path, not the whole of it
  RequestHandler handler;
};

void NotFound(WebResponse* response) {
  response->status = 404;
  response->contentType = "text/plain; charset=utf-8";
  response->body = "Not found\n";
}

void AnswerFile(const PageFile* file, WebResponse* response) {
  if (!file) return NotFound(response);
  response->contentType = ContentTypeOf(file->name);
  response->body.assign(reinterpret_cast<const char*>(file->bytes), file->size);
}

// The HTTP library compresses every text answer a browser accepts brotli for, at brotli's slowest quality:
// 9 s for a path list of 8.7 MB, where the loopback gains nothing by it. It decides by the media type's
// exact spelling, so a large answer names the same type in another case (media types ignore case) or with
// its charset, which it leaves alone.
std::string TypeSentAsItIs(const std::string& type, size_t size) {
  constexpr size_t kCompressedUpTo = 64 * 1024;
  if (size <= kCompressedUpTo) return type;
  if (type.starts_with("text/")) return "Text/" + type.substr(5);
  if (type == "application/json" || type == "application/javascript" || type == "application/xml" ||
      type == "image/svg+xml" || type == "application/xhtml+xml")
    return type + "; charset=utf-8";
  return type;
}

void Send(const WebResponse& answer, httplib::Response& res) {
  res.status = answer.status;
  res.set_content(answer.body, TypeSentAsItIs(answer.contentType, answer.body.size()).c_str());
  // A page's author renders or edits again while the page is open: always the file as it is now.
  res.set_header("Cache-Control", "no-store");
  res.set_header("X-Content-Type-Options", "nosniff");
  for (const auto& [name, value] : answer.headers) res.set_header(name.c_str(), value);
}

}  // namespace

const std::string& WebRequest::method() const { return request_.method; }
const std::string& WebRequest::path() const { return request_.path; }
bool WebRequest::HasHeader(std::string_view name) const { return request_.has_header(std::string(name).c_str()); }
std::string WebRequest::Header(std::string_view name) const {
  return request_.get_header_value(std::string(name).c_str());
}
std::string WebRequest::Parameter(std::string_view name) const {
  return request_.get_param_value(std::string(name).c_str());
}
const std::string& WebRequest::body() const { return request_.body; }

struct WebServer::Impl {
  httplib::Server server;
  std::vector<RequestGuard> guards;
  std::vector<Route> routes;

  void Dispatch(const httplib::Request& req, httplib::Response& res) const {
    const WebRequest request(req);
    WebResponse answer;
    const Route* found = nullptr;
    // A HEAD is answered as its GET would be (the server sends no body).
    const std::string method = req.method == "HEAD" ? "GET" : req.method;
    for (const Route& route : routes)
      if (route.method == method && (route.prefix ? req.path.starts_with(route.path) : req.path == route.path)) {
        found = &route;
        break;
      }
    if (found)
      found->handler(request, &answer);
    else
      NotFound(&answer);
    Send(answer, res);
  }
};

WebServer::WebServer() : impl_(std::make_unique<Impl>()) {
  httplib::Server& server = impl_->server;
  // Short keep-alive, so that a stop does not wait long for a browser's idle connection.
  server.set_keep_alive_timeout(1);
  // Many small files (a camera track per movie) must not each wait for a delayed acknowledgement.
  server.set_tcp_nodelay(true);
  // Another program that takes the port must make the bind fail, not share it.
  server.set_socket_options([](int sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  Impl* impl = impl_.get();
  server.set_pre_routing_handler([impl](const httplib::Request& req, httplib::Response& res) {
    const WebRequest request(req);
    for (const RequestGuard& guard : impl->guards) {
      if (const std::optional<Refusal> refusal = guard(request)) {
        WebResponse answer;
        answer.status = refusal->status;
        answer.body = refusal->text + "\n";
        Send(answer, res);
        return httplib::Server::HandlerResponse::Handled;
      }
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
  const auto dispatch = [impl](const httplib::Request& req, httplib::Response& res) { impl->Dispatch(req, res); };
  server.Get(".*", dispatch);
  server.Post(".*", dispatch);
}

WebServer::~WebServer() { Stop(); }

void WebServer::AddGuard(RequestGuard guard) { impl_->guards.push_back(std::move(guard)); }

void WebServer::Handle(std::string method, std::string path, RequestHandler handler) {
  impl_->routes.push_back({std::move(method), std::move(path), false, std::move(handler)});
}

void WebServer::MountPage(std::string prefix, const PageFiles& files) {
  const size_t skip = prefix.size();
  impl_->routes.push_back({"GET", std::move(prefix), true, [&files, skip](const WebRequest& r, WebResponse* a) {
                             AnswerFile(files.Find(std::string_view(r.path()).substr(skip)), a);
                           }});
}

void WebServer::ServeAtRoot(const PageFiles& files, std::string name) {
  const RequestHandler index = [&files, name](const WebRequest&, WebResponse* a) { AnswerFile(files.Find(name), a); };
  Handle("GET", "/", index);
  Handle("GET", "/" + name, index);
}

bool WebServer::MountFolder(std::string prefix, const std::string& folder, std::string* error) {
  std::error_code why;
  const fs::path root = fs::canonical(folder, why);
  if (why || !fs::is_directory(root, why)) {
    *error = "no folder \"" + folder + "\"";
    return false;
  }
  const size_t skip = prefix.size();
  impl_->routes.push_back({"GET", std::move(prefix), true, [root, skip](const WebRequest& r, WebResponse* a) {
                             fs::path file;
                             std::string bytes;
                             if (!ResolveFolderFile(root, std::string_view(r.path()).substr(skip), &file) ||
                                 !ReadEntireFile(file.string(), &bytes))
                               return NotFound(a);
                             a->contentType = ContentTypeOf(file.filename().string());
                             a->body = std::move(bytes);
                           }});
  return true;
}

bool WebServer::Bind(int port, std::string* error) {
  httplib::Server& server = impl_->server;
  if (port == 0) {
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

void WebServer::Serve() { impl_->server.listen_after_bind(); }

void WebServer::Stop() { impl_->server.stop(); }

}  // namespace host
