/*
 * Checks that a small HTTP server hands out the player page and the files of one project folder,
 * and nothing else. The path check is called directly first, then the same kinds of path are sent
 * over a real socket, percent-encoded as well. The fixture places a readable file beside the
 * project and links that lead to it, so a refusal cannot be due to a missing file. A server is
 * used in a fixed order: Bind, then port() and Serve on a thread of its own, then Stop and join.
 */
#include "host/player/project_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Sends one request with the target exactly as given (no client tidies it up) and returns the whole
// answer, or "" when no connection could be made.
std::string Ask(const char* address, int port, const std::string& method, const std::string& target) {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, address, &to.sin_addr);
  std::string answer;
  if (connect(s, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
    // Asking the server to close the connection is what ends the reading loop below; on a
    // connection kept open it would wait for more.
    const std::string request =
        method + " " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // A request that was only partly sent is not waited on and gives an empty answer.
    if (send(s, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
      char buffer[4096];
      ssize_t got;
      while ((got = recv(s, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, got);
    }
  }
  close(s);
  return answer;
}

// An empty answer gives an empty status, as nothing is found and the whole text is taken.
std::string StatusOf(const std::string& answer) { return answer.substr(0, answer.find("\r\n")); }
std::string BodyOf(const std::string& answer) {
  // The first blank line ends the headers; its 4 bytes are skipped.
  const size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? "" : answer.substr(at + 4);
}

// The project is a folder inside the temporary one, so that "../secret" names a file that exists.
class ProjectServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(project_ / "Img");
    WriteWholeFile((project_ / "PathList.TXT").string(), "1\n");
    WriteWholeFile((project_ / "Img" / "001r002.flc").string(), "movie");
    WriteWholeFile((temp_.path() / "secret").string(), "outside");
    // One link leads out through a folder, the next through a file with a movie's name. The third
    // stays inside the project and must be served.
    fs::create_directory_symlink(temp_.path(), project_ / "out");
    fs::create_symlink(temp_.path() / "secret", project_ / "Img" / "secret.flc");
    fs::create_symlink(project_ / "Img" / "001r002.flc", project_ / "inside.flc");
  }
  // Symbolic links are resolved here, so that the comparison with a resolved file holds even where
  // the temporary folder is itself reached through a link.
  fs::path root() const { return fs::canonical(project_); }

  TempDir temp_;
  // Built from temp_, which must therefore be declared before it.
  fs::path project_ = temp_.path() / "project";
};

TEST_F(ProjectServerTest, ResolvesOnlyFilesBelowTheFolder) {
  // Refusal goes by the form of the path as well as its end: "Img/../PathList.TXT" stays inside
  // the project and is still turned down, as are a doubled slash and a backslash.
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
    fs::path file;
    EXPECT_EQ(ResolveProjectFile(root(), c.path, &file), c.served) << c.path;
  }
  fs::path file;
  ASSERT_TRUE(ResolveProjectFile(root(), "inside.flc", &file));
  // The caller gets the file the link leads to, not the link.
  EXPECT_EQ(file, root() / "Img" / "001r002.flc");
}

TEST_F(ProjectServerTest, ServesThePageAndTheProjectOnLoopbackOnly) {
  ProjectServer server;
  std::string error;
  // Port 0 lets the system choose a free port, so tests can run side by side; port() tells which
  // one it was.
  ASSERT_TRUE(server.Bind(project_.string(), 0, &error)) << error;
  // Serve keeps its thread until Stop. Up to the join below only EXPECT is used, since an ASSERT
  // that returned early would destroy a running thread object and end the whole program.
  std::thread serving([&] { server.Serve(); });
  const int port = server.port();
  // The server may not listen yet: the first request waits for it.
  std::string page;
  // At most 100 tries with 20 ms between them, so about 2 seconds.
  for (int i = 0; i < 100 && page.empty(); ++i) {
    page = Ask("127.0.0.1", port, "GET", "/");
    if (page.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_EQ(StatusOf(page), "HTTP/1.1 200 OK");
  EXPECT_NE(page.find("Content-Type: text/html"), std::string::npos);
  EXPECT_NE(BodyOf(page).find("<html"), std::string::npos);
  EXPECT_EQ(StatusOf(Ask("127.0.0.1", port, "GET", "/player/player.js")), "HTTP/1.1 200 OK");
  const std::string list = Ask("127.0.0.1", port, "GET", "/project/PathList.TXT");
  EXPECT_EQ(StatusOf(list), "HTTP/1.1 200 OK");
  EXPECT_EQ(BodyOf(list), "1\n");
  EXPECT_EQ(BodyOf(Ask("127.0.0.1", port, "GET", "/project/Img/001r002.flc")), "movie");

  // %2e is a dot, %2f a slash and %00 a zero byte, which would end a C string early and turn the
  // last target into the list's name. All get the same 404, whether or not something exists there.
  for (const char* target :
       {"/project/../secret", "/project/%2e%2e/secret", "/project/Img/%2E%2e/%2e%2e/secret", "/project/..%2fsecret",
        "/project/%2fetc%2fpasswd", "/project//etc/passwd", "/project/out/secret", "/project/Img/secret.flc",
        "/project/Img", "/project/", "/player/../project/PathList.TXT", "/player/nothing.js", "/secret", "/project/%00",
        "/project/PathList.TXT%00.flc"}) {
    const std::string answer = Ask("127.0.0.1", port, "GET", target);
    EXPECT_EQ(StatusOf(answer), "HTTP/1.1 404 Not Found") << target;
    // "outside" is the content of the secret file, so this also catches an answer that carries it
    // under an error status.
    EXPECT_EQ(answer.find("outside"), std::string::npos) << target;
  }
  // Read-only: nothing but reading is answered.
  for (const char* method : {"PUT", "POST", "DELETE"})
    EXPECT_NE(StatusOf(Ask("127.0.0.1", port, method, "/project/PathList.TXT")).substr(9, 1), "2") << method;
  EXPECT_EQ(ReadWholeFile((project_ / "PathList.TXT").string()), "1\n");
  // Another address of this machine is not listened on.
  EXPECT_EQ(Ask("127.0.0.2", port, "GET", "/"), "");

  // Stop must come before join, which waits for Serve to return.
  server.Stop();
  serving.join();
  EXPECT_EQ(Ask("127.0.0.1", port, "GET", "/"), "");
}

// The second server is bound but does not serve: holding the port is enough to keep the third one
// out.
TEST_F(ProjectServerTest, RefusesAFolderThatIsNoneAndAPortInUse) {
  ProjectServer first, second, third;
  std::string error;
  EXPECT_FALSE(first.Bind((temp_.path() / "nowhere").string(), 0, &error));
  EXPECT_EQ(error, "no project folder \"" + (temp_.path() / "nowhere").string() + "\"");
  ASSERT_TRUE(second.Bind(project_.string(), 0, &error)) << error;
  EXPECT_FALSE(third.Bind(project_.string(), second.port(), &error));
  EXPECT_EQ(error, "cannot listen on 127.0.0.1 port " + std::to_string(second.port()));
}

}  // namespace
}  // namespace host
