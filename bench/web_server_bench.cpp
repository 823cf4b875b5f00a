// The web layer under load: 500 clients at once, each on a connection of its own that it keeps, asking
// again as soon as it has its answer, for a path list and for a 600 KB movie. Requests a second and the
// 99th percentile of the time to a whole answer.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "host/web/web_server.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kClients = 500;

// One answer on a kept connection: its head up to the blank line, then Content-Length bytes.
bool Exchange(int fd, const std::string& request, std::string* buffer) {
  // MSG_NOSIGNAL turns a write to a closed connection into an error return; without it SIGPIPE
  // would end the whole benchmark. A short send counts as a failure too.
  if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return false;
  buffer->clear();
  size_t headEnd = std::string::npos, length = 0;
  char chunk[1 << 16];
  for (;;) {
    if (headEnd == std::string::npos) {
      headEnd = buffer->find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        // The field must start before the blank line, so the same words inside a body don't count.
        // 16 is the length of "Content-Length: ", which leaves stoul at the first digit.
        const size_t at = buffer->find("Content-Length: ");
        if (at == std::string::npos || at > headEnd) return false;
        length = std::stoul(buffer->substr(at + 16));
      }
    }
    // The 4 is the blank line's "\r\n\r\n". A head ending at 150 with a length of 614400 is whole
    // at 614554 bytes, which takes at least ten reads of 64 KB.
    if (headEnd != std::string::npos && buffer->size() >= headEnd + 4 + length) return true;
    const ssize_t got = recv(fd, chunk, sizeof chunk, 0);
    if (got <= 0) return false;
    buffer->append(chunk, static_cast<size_t>(got));
  }
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

void BM_FiveHundredClients(benchmark::State& state, const char* file) {
  // The process id keeps two runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("skelvane_web_bench_" + std::to_string(getpid()));
  fs::create_directories(folder);
  {
    std::ofstream list(folder / "PathList.TXT");
    list << "1000\n\n";
    for (int i = 1; i <= 1000; ++i)
      list << "   " << i
           << " 001r002    40 +*       +002r003 N 002r003 002r004 002r005 3  33 002r003 34 002r004 33 "
              "002r005\n";
    // The temporary stream closes at the end of this statement, so all 614400 bytes are written
    // before the server starts.
    std::ofstream(folder / "movie.flc", std::ios::binary) << std::string(600 << 10, 'm');
  }
  host::WebLimits limits;
  limits.threads = static_cast<unsigned>(state.range(0));
  host::WebServer server(limits);
  std::string error;
  if (!server.MountFolder("/project/", folder.string(), &error) || !server.Bind(0, &error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::thread serving([&] { server.Serve(); });
  const int port = server.port();
  const std::string request =
      std::string("GET /project/") + file + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  const auto duration = std::chrono::seconds(3);
  for (auto _ : state) {
    std::atomic<bool> go = false;
    std::atomic<uint64_t> failed = 0;
    // One list per client, sized before the threads start: each thread appends only to its own, so
    // no lock is needed, and they are read after the joins.
    std::vector<std::vector<double>> latencies(kClients);
    std::vector<std::thread> clients;
    Clock::time_point end;
    for (int c = 0; c < kClients; ++c)
      clients.emplace_back([&, c] {
        const int fd = Connect(port);
        std::string buffer;
        while (!go) std::this_thread::yield();
        while (fd >= 0 && Clock::now() < end) {
          const Clock::time_point start = Clock::now();
          if (!Exchange(fd, request, &buffer)) {
            // A client stops at its first broken exchange, so failed counts clients, not requests.
            ++failed;
            break;
          }
          latencies[c].push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (fd < 0) ++failed;
        if (fd >= 0) close(fd);
      });
    // end is a plain variable: it must be set before go, because clients read it only after seeing
    // go true.
    end = Clock::now() + duration;
    const Clock::time_point start = Clock::now();
    go = true;
    for (std::thread& t : clients) t.join();
    // Exchanges begun before end still run to their finish, so the rate divides by the measured
    // span rather than by three seconds.
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& l : latencies) all.insert(all.end(), l.begin(), l.end());
    std::sort(all.begin(), all.end());
    state.counters["requests_per_s"] = static_cast<double>(all.size()) / seconds;
    // With 200 samples this is index 198, the second largest; the index stays below the size for
    // any sample count above 0.
    state.counters["p99_ms"] = all.empty() ? 0 : all[all.size() * 99 / 100];
    state.counters["failed"] = static_cast<double>(failed.load());
  }
  // Stop comes before the join, which waits for Serve to return, and the folder goes only once
  // nothing serves from it.
  server.Stop();
  serving.join();
  fs::remove_all(folder);
}

// The argument is the server's thread count. One iteration already fills the three seconds, and
// real time is used because the work happens in other threads.
BENCHMARK_CAPTURE(BM_FiveHundredClients, path_list, "PathList.TXT")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(BM_FiveHundredClients, movie_600k, "movie.flc")
    ->Arg(1)
    ->Arg(4)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);

}  // namespace
