// The web layer under hostile clients and load, on 127.0.0.1 only: every loop is bounded in count and
// time and stops by itself.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/web/web_server.h"
#include "tests/support/raw_http.h"
#include "tests/support/resident_memory.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::AskOnceListening;
using testing_support::AskRaw;
using testing_support::BodyOf;
using testing_support::OpenConnection;
using testing_support::ReadToEnd;
using testing_support::SendAll;
using testing_support::StatusOf;

using testing_support::ResidentBytes;

class Attacked : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(folder_ / "sub");
    fs::create_directories(temp_.path() / "outside");
    WriteWholeFile((folder_ / "sub" / "f").string(), "inside");
    WriteWholeFile((temp_.path() / "outside" / "f").string(), "OUTSIDE");
    std::string movie(6000, '\0');
    for (size_t i = 0; i < movie.size(); ++i) movie[i] = static_cast<char>('a' + i % 26);
    WriteWholeFile((folder_ / "movie.flc").string(), movie);
  }
  void TearDown() override {
    if (server_) server_->Stop();
    if (serving_.joinable()) serving_.join();
  }
  int Start(WebLimits limits = {}) {
    server_ = std::make_unique<WebServer>(limits);
    std::string error;
    EXPECT_TRUE(server_->MountFolder("/project/", folder_.string(), &error)) << error;
    server_->Handle("POST", "/answer", [](const WebRequest& request, WebResponse* response) {
      response->body = std::to_string(request.body().size());
    });
    EXPECT_TRUE(server_->Bind(0, &error)) << error;
    serving_ = std::thread([this] { server_->Serve(); });
    port_ = server_->port();
    AskOnceListening(port_, "/project/sub/f");
    return port_;
  }
  std::string Get(const std::string& target, const std::string& headers = "") {
    return AskRaw("127.0.0.1", port_, "GET", target, headers);
  }

  TempDir temp_;
  fs::path folder_ = temp_.path() / "project";
  std::unique_ptr<WebServer> server_;
  std::thread serving_;
  int port_ = 0;
};

// A writer inside the folder swaps a subfolder with a link to outside while requests come: the file
// opened is the one checked, so the outside file is never answered.
TEST_F(Attacked, ASubfolderSwappedForALinkNeverLeadsOutside) {
  Start();
  fs::create_directory_symlink(temp_.path() / "outside", folder_ / "link");
  std::atomic<bool> done = false;
  std::thread swapper([&] {
    const std::string a = (folder_ / "sub").string(), b = (folder_ / "link").string();
    for (int i = 0; i < 2'000'000 && !done; ++i) renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE);
  });
  int inside = 0, outside = 0, requests = 0;
  const Clock::time_point end = Clock::now() + 2s;
  for (; requests < 5000 && Clock::now() < end; ++requests) {
    const std::string answer = Get("/project/sub/f");
    inside += BodyOf(answer) == "inside";
    outside += answer.find("OUTSIDE") != std::string::npos;
  }
  done = true;
  swapper.join();
  EXPECT_EQ(outside, 0) << "of " << requests;
  EXPECT_GT(inside, 0) << "of " << requests;
}

TEST_F(Attacked, RangesAreMergedAndNeverAnswerMoreThanTheFile) {
  struct Case {
    std::string range;
    RangeAnswer answer;
    uint64_t first = 0, last = 0;
  };
  std::string twoThousand = "bytes=0-";
  for (int i = 1; i < 2000; ++i) twoThousand += ",0-";
  const std::vector<Case> cases = {
      {"bytes=0-99", RangeAnswer::Part, 0, 99},
      {"bytes=100-", RangeAnswer::Part, 100, 5999},
      {"bytes=-100", RangeAnswer::Part, 5900, 5999},
      {"bytes=0-99,50-199, 200-299", RangeAnswer::Part, 0, 299},  // overlapping and touching: one part
      {"bytes=5990-7000", RangeAnswer::Part, 5990, 5999},
      {"bytes=0-9,100-109", RangeAnswer::Whole},  // parts that stay apart: the file once
      {twoThousand, RangeAnswer::Whole},
      {"bytes=0-99999", RangeAnswer::Whole},  // more than the file
      {"bytes=-99999", RangeAnswer::Whole},
      {"bytes=6000-", RangeAnswer::Unsatisfiable},
      {"bytes=6000-6001,7000-", RangeAnswer::Unsatisfiable},
      {"bytes=9-1", RangeAnswer::Whole},
      {"bytes=x-1", RangeAnswer::Whole},
      {"bytes=18446744073709551615-", RangeAnswer::Unsatisfiable},
      {"bytes=0-18446744073709551616", RangeAnswer::Whole},  // no number of 64 bits
      {"items=0-9", RangeAnswer::Whole},
      {"bytes=", RangeAnswer::Whole},
  };
  for (const Case& c : cases) {
    ByteRange part;
    EXPECT_EQ(AnswerRange(c.range, 6000, &part), c.answer) << c.range.substr(0, 40);
    if (c.answer == RangeAnswer::Part) {
      EXPECT_EQ(part.first, c.first) << c.range;
      EXPECT_EQ(part.last, c.last) << c.range;
    }
  }
  // Through the server: the 2000 parts of a 6 KB file get the file once.
  Start();
  const std::string whole = Get("/project/movie.flc", "Range: " + twoThousand + "\r\n");
  EXPECT_EQ(StatusOf(whole), "HTTP/1.1 200 OK");
  EXPECT_EQ(BodyOf(whole).size(), 6000u);
  const std::string part = Get("/project/movie.flc", "Range: bytes=26-51\r\n");
  EXPECT_EQ(StatusOf(part), "HTTP/1.1 206 Partial Content");
  EXPECT_EQ(BodyOf(part), "abcdefghijklmnopqrstuvwxyz");
  EXPECT_NE(part.find("Content-Range: bytes 26-51/6000"), std::string::npos);
  const std::string beyond = Get("/project/movie.flc", "Range: bytes=6000-\r\n");
  EXPECT_EQ(StatusOf(beyond), "HTTP/1.1 416 Range Not Satisfiable");
  EXPECT_NE(beyond.find("Content-Range: bytes */6000"), std::string::npos);
}

// A file far larger than memory is streamed from the disk: a range of it and the whole of it cost the
// server about nothing.
TEST_F(Attacked, AHugeFileIsStreamedWithBoundedMemory) {
  const fs::path huge = folder_ / "huge.avi";
  std::ofstream(huge).close();
  fs::resize_file(huge, uint64_t{1} << 30);  // sparse: no disk
  Start();
  const size_t before = ResidentBytes();
  const std::string part = Get("/project/huge.avi", "Range: bytes=1000-2023\r\n");
  EXPECT_EQ(StatusOf(part), "HTTP/1.1 206 Partial Content");
  EXPECT_EQ(BodyOf(part).size(), 1024u);

  std::atomic<size_t> most = before;
  std::atomic<bool> reading = true;
  std::thread sampler([&] {
    while (reading) {
      most = std::max<size_t>(most, ResidentBytes());
      std::this_thread::sleep_for(10ms);
    }
  });
  const int fd = OpenConnection(port_);
  ASSERT_GE(fd, 0);
  SendAll(fd, "GET /project/huge.avi HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                  "\r\nConnection: close\r\n\r\n");
  uint64_t received = 0;
  char buffer[1 << 16];
  ssize_t got;
  const Clock::time_point end = Clock::now() + 60s;
  while (Clock::now() < end && (got = recv(fd, buffer, sizeof buffer, 0)) > 0) received += static_cast<uint64_t>(got);
  close(fd);
  reading = false;
  sampler.join();
  EXPECT_GT(received, uint64_t{1} << 30);
  EXPECT_LT(most - before, size_t{64} << 20) << "resident bytes grew from " << before << " to " << most;
}

TEST_F(Attacked, HeaderBlocksAreCappedAndBodiesGoOnlyWhereTheyAreTaken) {
  Start();
  // 200 000 header lines of 8 KB would be 1.6 GB; the server stops at 64 KB.
  const int fd = OpenConnection(port_);
  ASSERT_GE(fd, 0);
  std::string head = "GET /project/sub/f HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\n";
  const std::string line = "X-Filler: " + std::string(8000, 'x') + "\r\n";
  const size_t before = ResidentBytes();
  for (int i = 0; i < 200'000 && SendAll(fd, line); ++i) {
  }
  const std::string refused = ReadToEnd(fd);
  close(fd);
  EXPECT_TRUE(refused.empty() || StatusOf(refused).starts_with("HTTP/1.1 4")) << StatusOf(refused);
  EXPECT_LT(ResidentBytes() - std::min(before, ResidentBytes()), size_t{32} << 20);

  // A GET that announces 900 MB of body is refused before any of it is read.
  const int get = OpenConnection(port_);
  SendAll(get, "GET /project/sub/f HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                   "\r\nContent-Length: 900000000\r\n\r\nxxxx");
  EXPECT_EQ(StatusOf(ReadToEnd(get)), "HTTP/1.1 413 Content Too Large");
  close(get);
  // A POST route takes a body up to 1 MB.
  EXPECT_EQ(BodyOf(AskRaw("127.0.0.1", port_, "POST", "/answer", "", std::string(1000, 'b'))), "1000");
  // Larger, told or not: refused while it comes (the refusal may be lost to the reset of a connection
  // whose sender goes on writing, but it is never taken).
  const std::string told = "POST /answer HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                           "\r\nContent-Length: " + std::to_string(2 << 20) + "\r\nConnection: close\r\n\r\n";
  const std::string chunked = "POST /answer HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                              "\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
  const std::string chunk = "10000\r\n" + std::string(0x10000, 'c') + "\r\n";
  for (const std::string& start : {told, chunked}) {
    const int post = OpenConnection(port_);
    bool sending = SendAll(post, start);
    for (int i = 0; i < 40 && sending; ++i) sending = SendAll(post, start == told ? std::string(0x10000, 'c') : chunk);
    const std::string status = StatusOf(ReadToEnd(post));
    close(post);
    EXPECT_TRUE(status.empty() || status == "HTTP/1.1 413 Content Too Large") << status;
  }
  EXPECT_LT(ResidentBytes() - std::min(before, ResidentBytes()), size_t{32} << 20);
}

// Clients that send their head a line at a time hold no worker: everyone else is answered meanwhile,
// and each of them is cut off at the header deadline.
TEST_F(Attacked, SlowClientsStarveNobodyAndAreCutOffAtTheDeadline) {
  WebLimits limits;
  limits.headerDeadline = 1s;
  limits.idle = 60s;  // so that only the deadline ends them
  limits.threads = 1;
  Start(limits);
  std::vector<int> slow;
  for (int i = 0; i < 50; ++i) {
    const int fd = OpenConnection(port_, 20000);
    ASSERT_GE(fd, 0);
    SendAll(fd, "GET /project/sub/f HTTP/1.1\r\n");
    slow.push_back(fd);
  }
  std::atomic<bool> dripping = true;
  std::thread drip([&] {
    for (int round = 0; round < 30 && dripping; ++round) {
      for (const int fd : slow) SendAll(fd, "X-Slow: 1\r\n");
      std::this_thread::sleep_for(100ms);
    }
  });
  for (int i = 0; i < 10; ++i) EXPECT_EQ(BodyOf(Get("/project/sub/f")), "inside");
  // Each slow one is closed by the server at its deadline, long before its reads would give up (20 s).
  const Clock::time_point start = Clock::now();
  int closed = 0;
  for (const int fd : slow) {
    closed += ReadToEnd(fd).empty();
    close(fd);
  }
  dripping = false;
  drip.join();
  EXPECT_EQ(closed, 50);
  EXPECT_LT(Clock::now() - start, 10s);
}

TEST_F(Attacked, FiveHundredClientsConnectingAtOnceAreEachAnswered) {
  Start();
  std::atomic<int> ready = 0, answered = 0;
  std::atomic<bool> go = false;
  std::vector<std::thread> clients;
  const std::string request =
      "GET /project/movie.flc HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\nConnection: close\r\n\r\n";
  for (int i = 0; i < 500; ++i)
    clients.emplace_back([&] {
      ++ready;
      while (!go) std::this_thread::yield();
      const int fd = OpenConnection(port_, 20000);
      if (fd < 0) return;
      SendAll(fd, request);
      const std::string answer = ReadToEnd(fd);
      answered += StatusOf(answer) == "HTTP/1.1 200 OK" && BodyOf(answer).size() == 6000;
      close(fd);
    });
  while (ready < 500) std::this_thread::yield();
  go = true;
  for (std::thread& t : clients) t.join();
  EXPECT_EQ(answered, 500);
}

TEST_F(Attacked, FiveHundredConnectionsAtOnceAreEachAnswered) {
  Start();
  std::vector<int> clients;
  for (int i = 0; i < 500; ++i) {
    const int fd = OpenConnection(port_, 30000);
    ASSERT_GE(fd, 0) << i;
    clients.push_back(fd);
  }
  const std::string request =
      "GET /project/movie.flc HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) + "\r\nConnection: close\r\n\r\n";
  for (const int fd : clients) SendAll(fd, request);
  int answered = 0;
  for (const int fd : clients) {
    const std::string answer = ReadToEnd(fd);
    answered += StatusOf(answer) == "HTTP/1.1 200 OK" && BodyOf(answer).size() == 6000;
    close(fd);
  }
  EXPECT_EQ(answered, 500);
}

// A page of another name (DNS rebinding) gets no answer: only the loopback's names with the port.
TEST_F(Attacked, OnlyTheLoopbacksNamesWithThePortAreAnswered) {
  Start();
  const std::string port = std::to_string(port_);
  const std::pair<std::string, bool> hosts[] = {
      {"127.0.0.1:" + port, true},
      {"localhost:" + port, true},
      {"LocalHost:" + port, true},
      {"[::1]:" + port, true},
      {"evil.example.com", false},
      {"evil.example.com:" + port, false},
      {"127.0.0.1", false},
      {"localhost", false},
      {"127.0.0.1:1" + port, false},
      {"127.0.0.2:" + port, false},
      {"localhost.evil:" + port, false},
      {"", false},
  };
  for (const auto& [host, answered] : hosts) {
    const std::string answer = Get("/project/sub/f", "Host: " + host + "\r\n");
    EXPECT_EQ(BodyOf(answer) == "inside", answered) << host << ": " << StatusOf(answer);
    if (!answered) {
      EXPECT_EQ(StatusOf(answer), "HTTP/1.1 403 Forbidden") << host;
    }
  }
}

}  // namespace
}  // namespace host
