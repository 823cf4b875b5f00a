/*
 * Routes the page's HTTP requests to the PageBridge and the SceneFeed and keeps one tab at a time
 * in charge. Bind sets up the guard and the routes before it takes the port; Serve then runs a
 * notifier thread beside the server until Stop. Commands and answers go in through the bridge,
 * while the state goes out in reply to asks that may be parked in a waiting list, which the
 * notifier empties. Server threads share the session under sessionMutex and the waiting list under
 * waitMutex, and the two locks are not held together.
 */
#include "host/editor/editor_server.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "host/editor/editor_page.h"
#include "host/editor/folder_listing.h"
#include "host/editor/request_guards.h"
#include "host/editor/window_views.h"
#include "host/web/web_server.h"

namespace host::editor {
namespace {

using Clock = std::chrono::steady_clock;

// The posts of commands and answers carry the session in this header; the asks for the state and
// for folders carry it as the "session" parameter.
constexpr const char* kSessionHeader = "X-Editor-Session";
constexpr const char* kInUse = "The editor is in use in another tab.";
// A tab that has not asked for the state for that long has gone; another may take the editor.
constexpr auto kSessionGone = std::chrono::seconds(10);
// How long the page's ask for the state waits for a change before it is told there was none: well within
// the session's and the connection's timeouts, as the page asks again at once.
constexpr auto kLongestWait = std::chrono::seconds(5);

void Answer(WebResponse* res, int status, std::string json) {
  res->status = status;
  res->contentType = "application/json";
  res->body = std::move(json);
}

void Refuse(WebResponse* res, int status, const std::string& why) {
  Answer(res, status, JsonText(Json{{"error", why}}));
}

// The whole text must be a decimal number that fits: "12" passes, while "12a", "-1", an empty text
// and an overflow fail. After a failure *value may already be changed ("12a" leaves 12), so
// callers return without using it.
bool ParseNumber(const std::string& text, uint64_t* value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

// Holds the bridge and the feed by reference, so both must outlive the server. The route handlers
// refer to this object too, which stays at one address on the heap.
struct EditorServer::Impl {
  PageBridge& bridge;
  const SceneFeed& feed;
  std::string templates;
  std::string token = MakeToken();
  WebServer server;
  std::function<std::string()> previewImage;

  std::mutex sessionMutex;
  std::string session;  // the tab editing now, "" none
  Clock::time_point seen;
  uint64_t sessions = 0;

  // The asks for the state that wait for a change; a thread of their own answers them, so that no server
  // thread waits.
  struct Waiting {
    uint64_t after = 0;
    Clock::time_point until;
    WebReply reply;
  };
  std::mutex waitMutex;
  std::vector<Waiting> waiting;
  std::atomic<bool> quit = false;
  std::thread notifier;

  Impl(PageBridge& b, const SceneFeed& f, const Json& t) : bridge(b), feed(f), templates(JsonText(t)) {}

  // Takes the editor for a new tab unless another tab is using it.
  std::optional<std::string> Claim() {
    // A session runs out here and nowhere else: a tab silent for twelve seconds keeps its session
    // until another tab claims the editor. The counter in front keeps two ids of one run apart
    // whatever their random parts are.
    std::lock_guard lock(sessionMutex);
    if (!session.empty() && Clock::now() - seen < kSessionGone) return std::nullopt;
    session = std::to_string(++sessions) + "-" + MakeToken().substr(0, 8);
    seen = Clock::now();
    return session;
  }

  bool IsSession(const std::string& presented) {
    std::lock_guard lock(sessionMutex);
    // Before the first claim the session is "", so an empty id has to be refused or it would
    // match. A match also renews the ten seconds, which is how the repeated asks for the state
    // keep the tab in charge.
    if (presented.empty() || presented != session) return false;
    seen = Clock::now();
    return true;
  }

  static WebResponse StateAnswer(std::string json) {
    WebResponse res;
    Answer(&res, 200, std::move(json));
    return res;
  }
  static std::string Unchanged(uint64_t serial) {
    return "{\"serial\":" + std::to_string(serial) + ",\"unchanged\":true}";
  }

  // The notifier: each ask is answered once the serial is no longer the one it has, or its wait is over.
  void Notify() {
    for (;;) {
      // Read before the sweep: once quit is seen, this round answers whatever waits and then ends.
      // The state handler checks quit under waitMutex before it parks an ask, so none can be
      // parked behind the last sweep.
      const bool last = quit;
      std::vector<Waiting> due;
      uint64_t serial = 0;
      {
        std::lock_guard lock(waitMutex);
        serial = bridge.Serial();
        const Clock::time_point now = Clock::now();
        const bool all = last || bridge.Stopped();
        // Due asks are moved out under the lock and answered after it is released, so that sending
        // does not hold up handlers that want to park.
        std::erase_if(waiting, [&](Waiting& w) {
          if (!all && w.after == serial && now < w.until) return false;
          due.push_back(std::move(w));
          return true;
        });
      }
      std::string state;
      for (Waiting& w : due) {
        // With the serial unchanged the wait ran out or the server is quitting, and a short notice
        // will do. An ask with 7 at serial 9 gets the whole state, fetched once and shared by the
        // asks of this round.
        if (w.after == serial && !bridge.Stopped()) {
          w.reply.Send(StateAnswer(Unchanged(serial)));
          continue;
        }
        if (state.empty()) state = bridge.WaitForState(0, std::chrono::milliseconds(0));
        w.reply.Send(StateAnswer(state));
      }
      if (last) return;
      // The wait is cut at 200 ms so that quit and the asks' own deadlines are looked at even
      // while the serial stands still.
      bridge.WaitForSerial(serial, std::chrono::milliseconds(200));
    }
  }
};

EditorServer::EditorServer(PageBridge& bridge, const SceneFeed& feed, const Json& templates)
    : impl_(std::make_unique<Impl>(bridge, feed, templates)) {}

// Stop does not wait for Serve to return; a thread still inside Serve must be joined before the
// server is destroyed.
EditorServer::~EditorServer() { Stop(); }

// Stored without a lock although server threads read it, so it has to be set before they run.
void EditorServer::ServePreview(std::function<std::string()> image) { impl_->previewImage = std::move(image); }

// Good after a successful Bind; until then the port is 0.
std::string EditorServer::Address() const {
  return "http://127.0.0.1:" + std::to_string(port_) + "/?token=" + impl_->token;
}

bool EditorServer::Bind(int port, std::string* error) {
  WebServer& server = impl_->server;
  Impl& impl = *impl_;
  // The guard reads port_ when a request comes, not when it is added, so it sees the port really
  // taken even if 0 was asked for. A verdict of status 0 lets the request through.
  server.AddGuard([this](const WebRequest& req) -> std::optional<Refusal> {
    const std::string host = req.Header("Host"), origin = req.Header("Origin"), cookie = req.Header("Cookie");
    const std::string token = req.Parameter("token");
    const GuardVerdict verdict = GuardRequest({req.method(), host, origin, cookie, token}, impl_->token, port_);
    if (verdict.status == 0) return std::nullopt;
    return Refusal{verdict.status, verdict.reason};
  });

  // The cookie's name includes the port because browsers share cookies between the ports of one
  // host; two editors would otherwise overwrite each other's token.
  server.Handle("GET", "/", [this](const WebRequest&, WebResponse* res) {
    const PageFile* page = kEditorPage.Find("index.html");
    if (!page) return Refuse(res, 404, "no page");
    // The token of the address goes with every later request of the page, its scripts included.
    res->headers.push_back(
        {"Set-Cookie", TokenCookieName(port_) + "=" + impl_->token + "; Path=/; HttpOnly; SameSite=Strict"});
    // Tells the browser not to show the page inside a frame of another page.
    res->headers.push_back({"X-Frame-Options", "DENY"});
    res->contentType = ContentTypeOf(page->name);
    res->body.assign(reinterpret_cast<const char*>(page->bytes), page->size);
  });
  server.MountPage("/editor/", kEditorPage);
  server.Handle("GET", "/api/templates",
                [&impl](const WebRequest&, WebResponse* res) { Answer(res, 200, impl.templates); });
  server.Handle("POST", "/api/session", [&impl](const WebRequest&, WebResponse* res) {
    std::optional<std::string> session = impl.Claim();
    if (!session) return Refuse(res, 409, kInUse);
    Answer(res, 200, JsonText(Json{{"session", *session}}));
  });
  // The page asks again as soon as it is answered; the ask waits until the state's serial is no longer the
  // one the page has (then the state comes whole), or for a while (then it is told so).
  server.HandleLater("GET", "/api/state", [&impl](const WebRequest& req, WebReply reply) {
    WebResponse res;
    if (!impl.IsSession(req.Parameter("session"))) {
      Refuse(&res, 409, kInUse);
      return reply.Send(std::move(res));
    }
    uint64_t after = 0;
    if (!req.Parameter("after").empty() && !ParseNumber(req.Parameter("after"), &after)) {
      Refuse(&res, 400, "after is a number");
      return reply.Send(std::move(res));
    }
    // Held over both the check and the parking, so that the notifier's sweep falls before or after
    // them, not between.
    std::lock_guard lock(impl.waitMutex);
    if (after == 0 || impl.quit || impl.bridge.Serial() != after || impl.bridge.Stopped())
      return reply.Send(Impl::StateAnswer(impl.bridge.WaitForState(0, std::chrono::milliseconds(0))));
    impl.waiting.push_back({after, Clock::now() + kLongestWait, std::move(reply)});
  });
  server.Handle("GET", "/api/nodes", [&impl](const WebRequest& req, WebResponse* res) {
    uint64_t since = 0;
    if (!req.Parameter("since").empty() && !ParseNumber(req.Parameter("since"), &since))
      return Refuse(res, 400, "since is a number");
    Answer(res, 200, impl.feed.NodesSince(since));
  });
  server.Handle("GET", "/api/meshes", [&impl](const WebRequest& req, WebResponse* res) {
    uint64_t since = 0;
    // The bound guards the cast below: 4294967296 would turn into 0 and ask for everything again.
    if (!req.Parameter("since").empty() && (!ParseNumber(req.Parameter("since"), &since) || since > UINT32_MAX))
      return Refuse(res, 400, "since is a number");
    res->contentType = "application/octet-stream";
    res->body = impl.feed.MeshesSince(static_cast<uint32_t>(since));
  });
  // A missing image function and an empty image are answered alike, with 404.
  server.Handle("GET", "/api/preview", [&impl](const WebRequest&, WebResponse* res) {
    std::string image = impl.previewImage ? impl.previewImage() : "";
    if (image.empty()) return Refuse(res, 404, "no preview frame was rendered");
    res->contentType = "image/bmp";
    res->body = std::move(image);
  });
  server.Handle("GET", "/api/folder", [&impl](const WebRequest& req, WebResponse* res) {
    if (!impl.IsSession(req.Parameter("session"))) return Refuse(res, 409, kInUse);
    Json listing = ListFolder(req.Parameter("path"));
    Answer(res, listing.contains("error") ? 404 : 200, JsonText(listing));
  });
  server.Handle("POST", "/api/command", [&impl](const WebRequest& req, WebResponse* res) {
    if (!impl.IsSession(req.Header(kSessionHeader))) return Refuse(res, 409, kInUse);
    // Parsed without exceptions: malformed JSON yields a discarded value, which is refused for
    // want of an "op".
    Json command = Json::parse(req.body(), nullptr, false);
    std::string op;
    if (!ReadString(command, "op", &op)) return Refuse(res, 400, "a command is a JSON object with an \"op\"");
    // 202 says that the command was queued, not that it succeeded; its outcome shows in a later
    // state.
    switch (impl.bridge.Post(std::move(command))) {
      case PostResult::Queued:
        return Answer(res, 202, "{}");
      case PostResult::Busy:
        return Refuse(res, 409, "the host is busy with another command");
      case PostResult::Stopped:
        return Refuse(res, 503, "the editor is stopping");
    }
  });
  server.Handle("POST", "/api/answer", [&impl](const WebRequest& req, WebResponse* res) {
    if (!impl.IsSession(req.Header(kSessionHeader))) return Refuse(res, 409, kInUse);
    Json body = Json::parse(req.body(), nullptr, false);
    auto serial = body.is_object() ? body.find("serial") : body.end();
    auto answer = body.is_object() ? body.find("answer") : body.end();
    // The end checks come first, since the iterators may be read only after them. A serial of -1
    // or 1.5 is refused as not unsigned.
    if (serial == body.end() || !serial->is_number_unsigned() || answer == body.end() || !answer->is_object())
      return Refuse(res, 400, "an answer is {\"serial\": N, \"answer\": {...}}");
    if (!impl.bridge.Answer(serial->get<uint64_t>(), *answer)) return Refuse(res, 409, "no such question is waiting");
    Answer(res, 200, "{}");
  });

  // Binding comes last, when the guard and the routes are in place. On failure port_ keeps its old
  // value.
  if (!server.Bind(port, error)) return false;
  port_ = server.port();
  return true;
}

void EditorServer::Serve() {
  Impl& impl = *impl_;
  // Started before the server, so that parked asks have a thread to answer them. After a Stop it
  // is not started, and asks for the state are then answered at once.
  if (!impl.quit && !impl.notifier.joinable()) impl.notifier = std::thread([&impl] { impl.Notify(); });
  impl.server.Serve();
  // Set here as well, in case the server ended without Stop; the join then waits until the last
  // parked asks are answered.
  impl.quit = true;
  if (impl.notifier.joinable()) impl.notifier.join();
}

void EditorServer::Stop() {
  impl_->quit = true;
  impl_->server.Stop();
}

}  // namespace host::editor
