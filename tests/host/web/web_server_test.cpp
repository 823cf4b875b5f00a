#include "host/web/web_server.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

#include "host/web/folder_files.h"
#include "tests/support/raw_http.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using testing_support::AskOnceListening;
using testing_support::AskRaw;
using testing_support::BodyOf;
using testing_support::StatusOf;

const unsigned char kIndex[] = "<html>a</html>";
const unsigned char kScript[] = "let a;";
const unsigned char kOther[] = "<html>b</html>";
const PageFile kPageA[] = {{"a.js", kScript, sizeof kScript - 1}, {"index.html", kIndex, sizeof kIndex - 1}};
const PageFile kPageB[] = {{"index.html", kOther, sizeof kOther - 1}};
const PageFiles kFilesA = {kPageA, 2};
const PageFiles kFilesB = {kPageB, 1};

class WebServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "Img");
    WriteWholeFile((folder_ / "PathList.TXT").string(), "1\n");
    WriteWholeFile((folder_ / "Img" / "001r002.flc").string(), "movie");
    WriteWholeFile((temp_.path() / "secret").string(), "outside");
    fs::create_directory_symlink(temp_.path(), folder_ / "out");
    fs::create_symlink(temp_.path() / "secret", folder_ / "Img" / "secret.flc");
    fs::create_symlink(folder_ / "Img" / "001r002.flc", folder_ / "inside.flc");
  }
  fs::path root() const { return fs::canonical(folder_); }

  // Serves on a free port from a thread of its own until the test ends.
  int Start(WebServer& server) {
    std::string error;
    EXPECT_TRUE(server.Bind(0, &error)) << error;
    serving_ = std::thread([&server] { server.Serve(); });
    AskOnceListening(server.port(), "/");
    return server.port();
  }
  void TearDown() override {
    server_.Stop();
    if (serving_.joinable()) serving_.join();
  }

  TempDir temp_;
  fs::path folder_ = temp_.path() / "project";
  WebServer server_;
  std::thread serving_;
};

TEST_F(WebServerTest, ResolvesOnlyFilesBelowTheFolder) {
  const struct {
    const char* path;
    bool served;
  } cases[] = {
      {"PathList.TXT", true},
      {"Img/001r002.flc", true},
      {"inside.flc", true},
      {"../secret", false},
      {"Img/../../secret", false},
      {"Img/../PathList.TXT", false},
      {"./PathList.TXT", false},
      {"/etc/passwd", false},
      {"Img//001r002.flc", false},
      {"out/secret", false},
      {"Img/secret.flc", false},
      {"Img", false},
      {"", false},
      {"missing", false},
      {"Img\\001r002.flc", false},
  };
  for (const auto& c : cases) {
    uint64_t size = 0;
    const int fd = OpenFolderFile(root(), c.path, &size);
    EXPECT_EQ(fd >= 0, c.served) << c.path;
    if (fd >= 0) close(fd);
  }
  uint64_t size = 0;
  const int fd = OpenFolderFile(root(), "inside.flc", &size);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(size, 5u);
  close(fd);
}

TEST_F(WebServerTest, ServesPagesAndAFolderUnderTheirPrefixesOnLoopbackOnly) {
  WebServer& server = server_;  // outlives the test body, which TearDown stops
  std::string error;
  ASSERT_TRUE(server.MountFolder("/project/", folder_.string(), &error)) << error;
  server.ServeAtRoot(kFilesA, "index.html");
  server.MountPage("/a/", kFilesA);
  server.MountPage("/b/", kFilesB);
  const int port = Start(server);

  const std::string page = AskOnceListening(port, "/");
  EXPECT_EQ(StatusOf(page), "HTTP/1.1 200 OK");
  EXPECT_NE(page.find("Content-Type: text/html"), std::string::npos);
  EXPECT_NE(page.find("Cache-Control: no-store"), std::string::npos);
  EXPECT_EQ(BodyOf(page), "<html>a</html>");
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/index.html")), "<html>a</html>");
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/a/a.js")), "let a;");
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/b/index.html")), "<html>b</html>");
  const std::string list = AskRaw("127.0.0.1", port, "GET", "/project/PathList.TXT");
  EXPECT_EQ(StatusOf(list), "HTTP/1.1 200 OK");
  EXPECT_EQ(BodyOf(list), "1\n");
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/project/Img/001r002.flc")), "movie");
  const std::string head = AskRaw("127.0.0.1", port, "HEAD", "/project/PathList.TXT");
  EXPECT_EQ(StatusOf(head), "HTTP/1.1 200 OK");
  EXPECT_EQ(BodyOf(head), "");

  for (const char* target :
       {"/project/../secret", "/project/%2e%2e/secret", "/project/Img/%2E%2e/%2e%2e/secret", "/project/..%2fsecret",
        "/project/%2fetc%2fpasswd", "/project//etc/passwd", "/project/out/secret", "/project/Img/secret.flc",
        "/project/Img", "/project/", "/a/../project/PathList.TXT", "/a/nothing.js", "/b/a.js", "/secret",
        "/project/%00", "/project/PathList.TXT%00.flc"}) {
    const std::string answer = AskRaw("127.0.0.1", port, "GET", target);
    EXPECT_EQ(StatusOf(answer), "HTTP/1.1 404 Not Found") << target;
    EXPECT_EQ(answer.find("outside"), std::string::npos) << target;
  }
  // Read-only: nothing but reading is answered.
  for (const char* method : {"PUT", "POST", "DELETE"})
    EXPECT_NE(StatusOf(AskRaw("127.0.0.1", port, method, "/project/PathList.TXT")).substr(9, 1), "2") << method;
  EXPECT_EQ(ReadWholeFile((folder_ / "PathList.TXT").string()), "1\n");
  // Another address of this machine is not listened on.
  EXPECT_EQ(AskRaw("127.0.0.2", port, "GET", "/"), "");

  server.Stop();
  serving_.join();
  EXPECT_EQ(AskRaw("127.0.0.1", port, "GET", "/"), "");
}

TEST_F(WebServerTest, SendsALargeTextFileUncompressed) {
  const std::string large(1 << 20, 'x');
  WriteWholeFile((folder_ / "Large.TXT").string(), large);
  WebServer& server = server_;  // outlives the test body, which TearDown stops
  std::string error;
  ASSERT_TRUE(server.MountFolder("/project/", folder_.string(), &error)) << error;
  const int port = Start(server);
  AskOnceListening(port, "/project/PathList.TXT");
  const std::string answer = AskRaw("127.0.0.1", port, "GET", "/project/Large.TXT", "Accept-Encoding: gzip, br\r\n");
  EXPECT_EQ(answer.find("Content-Encoding"), std::string::npos);
  EXPECT_NE(answer.find("Content-Type: text/plain"), std::string::npos);
  EXPECT_EQ(BodyOf(answer), large);
}

TEST_F(WebServerTest, GuardsRefuseInTheirOrderBeforeAnyRoute) {
  WebServer& server = server_;  // outlives the test body, which TearDown stops
  std::vector<std::string> seen;
  server.AddGuard([&](const WebRequest& request) -> std::optional<Refusal> {
    seen.push_back(request.method() + " " + request.path());
    if (request.Header("X-Pass") == "no") return Refusal{421, "not for this server"};
    return std::nullopt;
  });
  server.AddGuard([](const WebRequest& request) -> std::optional<Refusal> {
    if (request.Parameter("token") != "t1") return Refusal{403, "no token"};
    return std::nullopt;
  });
  bool handled = false;
  server.Handle("POST", "/answer", [&](const WebRequest& request, WebResponse* response) {
    handled = true;
    response->contentType = "application/json";
    response->body = "got " + request.body();
    response->headers.push_back({"X-Seen", request.HasHeader("X-Pass") ? "yes" : "no"});
  });
  const int port = Start(server);

  AskOnceListening(port, "/answer?token=t1");
  seen.clear();
  const std::string first = AskRaw("127.0.0.1", port, "POST", "/answer?token=t1", "X-Pass: no\r\n", "x");
  EXPECT_EQ(StatusOf(first), "HTTP/1.1 421 Misdirected Request");
  EXPECT_EQ(BodyOf(first), "not for this server\n");
  const std::string second = AskRaw("127.0.0.1", port, "POST", "/answer?token=t2", "", "x");
  EXPECT_EQ(StatusOf(second), "HTTP/1.1 403 Forbidden");
  EXPECT_EQ(BodyOf(second), "no token\n");
  // A refused request, and one for no route, reach no handler.
  EXPECT_FALSE(handled);
  EXPECT_EQ(StatusOf(AskRaw("127.0.0.1", port, "GET", "/answer?token=t1")), "HTTP/1.1 404 Not Found");
  EXPECT_EQ(StatusOf(AskRaw("127.0.0.1", port, "PUT", "/answer?token=t1")).substr(9, 1), "4");
  EXPECT_FALSE(handled);

  const std::string passed = AskRaw("127.0.0.1", port, "POST", "/answer?token=t1", "X-Pass: yes\r\n", "{1}");
  EXPECT_TRUE(handled);
  EXPECT_EQ(StatusOf(passed), "HTTP/1.1 200 OK");
  EXPECT_EQ(BodyOf(passed), "got {1}");
  EXPECT_NE(passed.find("X-Seen: yes"), std::string::npos);
  EXPECT_NE(passed.find("Content-Type: application/json"), std::string::npos);
  EXPECT_EQ(seen.front(), "POST /answer");
}

// A request answered later waits without holding the server's only thread; the first answer counts; a
// client that left, or a server that stopped, takes none and nothing breaks.
TEST(WebServerLater, WaitsWithoutHoldingAThreadAndEndsWithTheServer) {
  WebLimits limits;
  limits.threads = 1;
  WebServer server(limits);
  std::mutex mutex;
  std::vector<WebReply> waiting;
  server.HandleLater("GET", "/wait", [&](const WebRequest&, WebReply reply) {
    std::lock_guard lock(mutex);
    waiting.push_back(std::move(reply));
  });
  server.HandleLater("GET", "/now", [](const WebRequest& request, WebReply reply) {
    WebResponse res;
    res.body = "now " + request.Parameter("n");
    reply.Send(std::move(res));
  });
  server.Handle("GET", "/other", [](const WebRequest&, WebResponse* res) { res->body = "other"; });
  std::string error;
  ASSERT_TRUE(server.Bind(0, &error)) << error;
  std::thread serving([&] { server.Serve(); });
  const int port = server.port();
  EXPECT_EQ(BodyOf(AskOnceListening(port, "/now?n=1")), "now 1");

  auto waitingCount = [&] {
    for (int i = 0; i < 500; ++i) {
      {
        std::lock_guard lock(mutex);
        if (!waiting.empty()) return waiting.size();
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return size_t{0};
  };
  std::string first;
  std::thread asking([&] { first = AskRaw("127.0.0.1", port, "GET", "/wait"); });
  ASSERT_EQ(waitingCount(), 1u);
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/other")), "other");
  WebResponse later;
  later.status = 202;
  later.body = "later";
  waiting[0].Send(later);
  later.body = "again";
  waiting[0].Send(later);
  asking.join();
  EXPECT_EQ(StatusOf(first), "HTTP/1.1 202 Accepted");
  EXPECT_EQ(BodyOf(first), "later");
  waiting.clear();

  // The client goes away while its request waits; the answer given afterwards is dropped.
  const int fd = testing_support::OpenConnection(port);
  ASSERT_GE(fd, 0);
  ASSERT_TRUE(
      testing_support::SendAll(fd, "GET /wait HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n"));
  ASSERT_EQ(waitingCount(), 1u);
  close(fd);
  waiting[0].Send(later);
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port, "GET", "/now?n=2")), "now 2");
  waiting.clear();

  // The server stops with a request waiting: it is let go, and answers after the stop do nothing.
  std::string last = "unset";
  std::thread stranded([&] { last = AskRaw("127.0.0.1", port, "GET", "/wait"); });
  ASSERT_EQ(waitingCount(), 1u);
  server.Stop();
  serving.join();
  stranded.join();
  EXPECT_TRUE(last.empty() || StatusOf(last) == "HTTP/1.1 503 Service Unavailable") << last;
  waiting[0].Send(later);
}

TEST_F(WebServerTest, RefusesAFolderThatIsNoneAndAPortInUse) {
  WebServer first, second;
  std::string error;
  EXPECT_FALSE(first.MountFolder("/project/", (temp_.path() / "nowhere").string(), &error));
  EXPECT_EQ(error, "no folder \"" + (temp_.path() / "nowhere").string() + "\"");
  EXPECT_FALSE(first.MountFolder("/project/", (folder_ / "PathList.TXT").string(), &error));
  ASSERT_TRUE(first.Bind(0, &error)) << error;
  EXPECT_FALSE(second.Bind(first.port(), &error));
  EXPECT_EQ(error, "cannot listen on 127.0.0.1 port " + std::to_string(first.port()));
}

}  // namespace
}  // namespace host
