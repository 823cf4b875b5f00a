#include "host/editor/editor_server.h"

#include <httplib.h>

#include <charconv>
#include <chrono>
#include <mutex>

#include "host/editor/editor_page.h"
#include "host/editor/folder_listing.h"
#include "host/editor/request_guards.h"
#include "host/editor/window_views.h"

namespace host::editor {
namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kLoopback = "127.0.0.1";
constexpr std::string_view kPagePrefix = "/editor/";
constexpr const char* kSessionHeader = "X-Editor-Session";
// A tab that has not asked for the state for that long has gone; another may take the editor.
constexpr auto kSessionGone = std::chrono::seconds(10);
constexpr auto kLongPoll = std::chrono::seconds(20);
constexpr size_t kLargestRequest = 1 << 20;

const char* ContentTypeOf(std::string_view name) {
  if (name.ends_with(".html")) return "text/html; charset=utf-8";
  if (name.ends_with(".js")) return "text/javascript; charset=utf-8";
  if (name.ends_with(".css")) return "text/css; charset=utf-8";
  return "application/octet-stream";
}

void Refuse(httplib::Response& res, int status, const std::string& why) {
  res.status = status;
  res.set_content(JsonText(Json{{"error", why}}), "application/json");
}

bool ParseNumber(const std::string& text, uint64_t* value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

struct EditorServer::Impl {
  PageBridge& bridge;
  const SceneFeed& feed;
  std::string templates;
  std::string token = MakeToken();
  httplib::Server server;

  std::mutex sessionMutex;
  std::string session;  // the tab editing now, "" none
  Clock::time_point seen;
  uint64_t sessions = 0;

  Impl(PageBridge& b, const SceneFeed& f, const Json& t) : bridge(b), feed(f), templates(JsonText(t)) {}

  // Takes the editor for a new tab unless another tab is using it.
  std::optional<std::string> Claim() {
    std::lock_guard lock(sessionMutex);
    if (!session.empty() && Clock::now() - seen < kSessionGone) return std::nullopt;
    session = std::to_string(++sessions) + "-" + MakeToken().substr(0, 8);
    seen = Clock::now();
    return session;
  }

  bool IsSession(const std::string& presented) {
    std::lock_guard lock(sessionMutex);
    if (presented.empty() || presented != session) return false;
    seen = Clock::now();
    return true;
  }
};

EditorServer::EditorServer(PageBridge& bridge, const SceneFeed& feed, const Json& templates)
    : impl_(std::make_unique<Impl>(bridge, feed, templates)) {}

EditorServer::~EditorServer() { Stop(); }

std::string EditorServer::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + impl_->token;
}

bool EditorServer::Bind(int port, std::string* error) {
  httplib::Server& server = impl_->server;
  Impl& impl = *impl_;
  server.set_keep_alive_timeout(1);
  server.set_payload_max_length(kLargestRequest);
  server.set_socket_options([](int sock) {
    const int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::string host = req.get_header_value("Host");
    const std::string origin = req.get_header_value("Origin");
    const std::string cookie = req.get_header_value("Cookie");
    const std::string token = req.get_param_value("token");
    const GuardVerdict verdict = GuardRequest({req.method, host, origin, cookie, token}, impl_->token, port_);
    res.set_header("Cache-Control", "no-store");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("X-Frame-Options", "DENY");
    if (verdict.status == 0) return httplib::Server::HandlerResponse::Unhandled;
    res.status = verdict.status;
    res.set_content(verdict.reason + "\n", "text/plain; charset=utf-8");
    return httplib::Server::HandlerResponse::Handled;
  });

  server.Get("/", [this](const httplib::Request&, httplib::Response& res) {
    const PageFile* page = FindPageFile("index.html");
    if (!page) return Refuse(res, 404, "no page");
    // The token of the address goes with every later request of the page, its scripts included.
    res.set_header("Set-Cookie", TokenCookieName(port_) + "=" + impl_->token + "; Path=/; HttpOnly; SameSite=Strict");
    res.set_content(reinterpret_cast<const char*>(page->bytes), page->size, ContentTypeOf(page->name));
  });
  server.Get(R"(/editor/([A-Za-z0-9_.\-]+))", [](const httplib::Request& req, httplib::Response& res) {
    const PageFile* file = FindPageFile(req.matches[1].str());
    if (!file) return Refuse(res, 404, "no such file");
    res.set_content(reinterpret_cast<const char*>(file->bytes), file->size, ContentTypeOf(file->name));
  });
  server.Get("/api/templates", [&impl](const httplib::Request&, httplib::Response& res) {
    res.set_content(impl.templates, "application/json");
  });
  server.Post("/api/session", [&impl](const httplib::Request&, httplib::Response& res) {
    std::optional<std::string> session = impl.Claim();
    if (!session) return Refuse(res, 409, "The editor is in use in another tab.");
    res.set_content(JsonText(Json{{"session", *session}}), "application/json");
  });
  server.Get("/api/state", [&impl](const httplib::Request& req, httplib::Response& res) {
    if (!impl.IsSession(req.get_param_value("session")))
      return Refuse(res, 409, "The editor is in use in another tab.");
    uint64_t after = 0;
    if (req.has_param("after") && !ParseNumber(req.get_param_value("after"), &after))
      return Refuse(res, 400, "after is a number");
    res.set_content(impl.bridge.WaitForState(after, kLongPoll), "application/json");
  });
  server.Get("/api/meshes", [&impl](const httplib::Request& req, httplib::Response& res) {
    uint64_t since = 0;
    if (req.has_param("since") && (!ParseNumber(req.get_param_value("since"), &since) || since > UINT32_MAX))
      return Refuse(res, 400, "since is a number");
    res.set_content(impl.feed.MeshesSince(static_cast<uint32_t>(since)), "application/octet-stream");
  });
  server.Get("/api/folder", [&impl](const httplib::Request& req, httplib::Response& res) {
    if (!impl.IsSession(req.get_param_value("session")))
      return Refuse(res, 409, "The editor is in use in another tab.");
    Json listing = ListFolder(req.get_param_value("path"));
    res.status = listing.contains("error") ? 404 : 200;
    res.set_content(JsonText(listing), "application/json");
  });
  server.Post("/api/command", [&impl](const httplib::Request& req, httplib::Response& res) {
    if (!impl.IsSession(req.get_header_value(kSessionHeader)))
      return Refuse(res, 409, "The editor is in use in another tab.");
    Json command = Json::parse(req.body, nullptr, false);
    std::string op;
    if (!ReadString(command, "op", &op)) return Refuse(res, 400, "a command is a JSON object with an \"op\"");
    switch (impl.bridge.Post(std::move(command))) {
      case PostResult::Queued:
        res.status = 202;
        res.set_content("{}", "application/json");
        return;
      case PostResult::Busy:
        return Refuse(res, 409, "the host is busy with another command");
      case PostResult::Stopped:
        return Refuse(res, 503, "the editor is stopping");
    }
  });
  server.Post("/api/answer", [&impl](const httplib::Request& req, httplib::Response& res) {
    if (!impl.IsSession(req.get_header_value(kSessionHeader)))
      return Refuse(res, 409, "The editor is in use in another tab.");
    Json body = Json::parse(req.body, nullptr, false);
    auto serial = body.is_object() ? body.find("serial") : body.end();
    auto answer = body.is_object() ? body.find("answer") : body.end();
    if (serial == body.end() || !serial->is_number_unsigned() || answer == body.end() || !answer->is_object())
      return Refuse(res, 400, "an answer is {\"serial\": N, \"answer\": {...}}");
    if (!impl.bridge.Answer(serial->get<uint64_t>(), *answer)) return Refuse(res, 409, "no such question is waiting");
    res.set_content("{}", "application/json");
  });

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

void EditorServer::Serve() { impl_->server.listen_after_bind(); }

void EditorServer::Stop() { impl_->server.stop(); }

}  // namespace host::editor
