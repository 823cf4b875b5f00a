// Farm rendering on one machine: the bundled example prepared with `produce --until pathlist`, its movies
// rendered by `skelvane farm --engine local` with 1, 2, 4 and all job slots (the scaling of independent
// jobs, as movies per minute), and the cost of one job before it renders: the program started, the
// prepared scene loaded, the plug-in set up, on a movie of tiny pictures; and the program started on a
// movie that is ready already.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const fs::path kBinary = SKELVANE_BINARY_DIR;
const fs::path kExample = fs::path(SKELVANE_SOURCE_DIR) / "examples" / "production";

// The program with its output discarded; its exit status.
int Skelvane(std::vector<std::string> args) {
  args.insert(args.begin(), (kBinary / "skelvane").string());
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int started = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (started != 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A prepared production of the example at that picture size, made once per size.
struct Production {
  fs::path folder, plugins, project;
  int movies = 0;
};

// The productions made, removed when the benchmark ends.
struct Made : std::vector<std::pair<int, Production>> {
  ~Made() {
    std::error_code error;
    for (const auto& entry : *this) fs::remove_all(entry.second.folder, error);
  }
};

const Production& Prepared(int width, int height) {
  static Made made;
  for (const auto& [size, production] : made)
    if (size == width * 10000 + height) return production;
  Production p;
  p.folder =
      fs::temp_directory_path() / ("skelvane-farm-bench-" + std::to_string(getpid()) + "-" + std::to_string(width));
  p.plugins = p.folder / "plugins";
  p.project = p.folder / "production";
  fs::create_directories(p.plugins);
  fs::copy_file(kBinary / "skelvane_plugin.so", p.plugins / "skelvane_plugin.so", fs::copy_options::overwrite_existing);
  const std::string example = fs::canonical(kExample).string();
  if (Skelvane({"produce", example + "/network.txt", "--project", p.project.string(), "--world", example + "/city.obj",
                "--set", "bitmapWidth=" + std::to_string(width), "--set", "bitmapHeight=" + std::to_string(height),
                "--until", "pathlist", "--quiet", "--plugins", p.plugins.string()}) != 0) {
    std::fprintf(stderr, "farm_bench: the example cannot be prepared\n");
    std::exit(1);
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(p.project / "Cam"))
    p.movies += entry.is_regular_file();
  made.emplace_back(width * 10000 + height, p);
  return made.back().second;
}

void RemoveMovies(const Production& p) {
  fs::remove_all(p.project / "Img");
  fs::create_directories(p.project / "Img");
  fs::remove_all(p.project / "Tmp" / "farm");
}

void BM_FarmLocal(benchmark::State& state) {
  const Production& p = Prepared(160, 120);
  const std::string slots = std::to_string(state.range(0));
  double seconds = 0;
  for (auto _ : state) {
    state.PauseTiming();
    RemoveMovies(p);
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    if (Skelvane({"farm", p.project.string(), "--engine", "local", "--jobs", slots, "--plugins", p.plugins.string()}) !=
        0)
      state.SkipWithError("the farm failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["movies_per_minute"] =
      benchmark::Counter(60.0 * p.movies * static_cast<double>(state.iterations()) / seconds);
}
BENCHMARK(BM_FarmLocal)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())))
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(2);

// One job of tiny pictures: what a job costs beyond its frames.
void BM_RenderMovieJobStart(benchmark::State& state) {
  const Production& p = Prepared(3, 3);
  for (auto _ : state) {
    if (Skelvane({"render-movie", p.project.string(), "001r002", "--force", "--plugins", p.plugins.string()}) != 0)
      state.SkipWithError("render-movie failed");
  }
}
BENCHMARK(BM_RenderMovieJobStart)->Unit(benchmark::kMillisecond)->UseRealTime();

// A job whose movie is there: the program started, the list read, the movie's header checked.
void BM_RenderMovieAlreadyReady(benchmark::State& state) {
  const Production& p = Prepared(3, 3);
  Skelvane({"render-movie", p.project.string(), "001r002", "--plugins", p.plugins.string()});
  for (auto _ : state) {
    if (Skelvane({"render-movie", p.project.string(), "001r002", "--plugins", p.plugins.string()}) != 0)
      state.SkipWithError("render-movie failed");
  }
}
BENCHMARK(BM_RenderMovieAlreadyReady)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
