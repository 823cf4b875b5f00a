// `skelvane produce` on generated networks: a square grid of Gates joined to their right and upper
// neighbours by Rails with cameras both ways, and a Vista Point for every hundred Gates. The stages' times
// are printed by the command itself; the benchmark times the whole run. ProduceUntilPathList stops before
// the movies; ProduceMovies renders the movies of 100 Gates too.
//
// On this shared machine the wall times swing; instructions counted by valgrind --tool=callgrind on
// `skelvane produce` repeat exactly. Millions of instructions for 100 / 400 / 900 Gates:
//   network 67 / 283 / 649, cameras 118 / 501 / 1159, check 9 / 36 / 83, path list 35 / 147 / 340.
// What is left is one sampling of each Rail's curve for its rings and one for its motion, and the two
// camera path files of every movie; the path list's wall time is mostly the creation of those files.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/grid_network.h"
#include "host/jobs/produce_command.h"

namespace {

namespace fs = std::filesystem;

// Runs `skelvane produce` on the network in dir with these arguments after the project's; adds each stage's
// seconds ("produce: STAGE: RESULT (SECONDS s)") to stageSeconds. False with the command's output.
bool Produce(const fs::path& dir, const std::vector<std::string>& more, std::map<std::string, double>* stageSeconds,
             std::string* failure) {
  std::vector<std::string> args = {"produce",   (dir / "network.txt").string(), "--project", (dir / "project").string(),
                                   "--plugins", (dir / "plugins").string()};
  args.insert(args.end(), more.begin(), more.end());
  std::ostringstream out, err;
  if (host::app::RunProduce(args, out, err) != 0) {
    *failure = "produce failed: " + out.str() + err.str();
    return false;
  }
  std::istringstream lines(err.str());
  for (std::string line; std::getline(lines, line);) {
    size_t name = line.find(": "), open = line.rfind(" (");
    if (!line.starts_with("produce: ") || open == std::string::npos) continue;
    std::string stage = line.substr(9, line.find(": ", name + 2) - 9);
    (*stageSeconds)[stage] += std::atof(line.c_str() + open + 2);
  }
  return true;
}

// A fresh folder for a run, with the plug-in module and the network.
fs::path BenchFolder(const std::string& name, const std::string& network) {
  const fs::path dir = fs::temp_directory_path() / ("skelvane_produce_bench_" + name);
  fs::remove_all(dir);
  fs::create_directories(dir / "plugins");
  fs::copy_file(fs::path(SKELVANE_BINARY_DIR) / "skelvane_plugin.so", dir / "plugins" / "skelvane_plugin.so");
  std::ofstream(dir / "network.txt") << network;
  return dir;
}

void ProduceUntilPathList(benchmark::State& state) {
  const int gates = static_cast<int>(state.range(0));
  const fs::path dir = BenchFolder(std::to_string(gates), bench::GridNetwork(gates));
  std::map<std::string, double> stageSeconds;
  std::string failure;
  for (auto _ : state)
    if (!Produce(dir, {"--until", "pathlist"}, &stageSeconds, &failure)) {
      state.SkipWithError(failure.c_str());
      break;
    }
  for (const auto& [stage, seconds] : stageSeconds)
    state.counters[stage + "_ms"] = 1000 * seconds / static_cast<double>(state.iterations());
  state.counters["gates"] = gates;
  fs::remove_all(dir);
}
BENCHMARK(ProduceUntilPathList)->Arg(100)->Arg(400)->Arg(900)->Unit(benchmark::kMillisecond);

// The whole production of the 100-Gate grid, movies and all, at 160 x 120 on every core, with the Rails
// shown (range 0) or hidden (1): the grid 293 apart with 72 diagonal Rails, 520 movies of 77 580 frames.
// Each iteration renders every movie again; movies_ms is the movie stage, ms_per_movie its share per movie.
void ProduceMovies(benchmark::State& state) {
  const bool hideRails = state.range(0) != 0;
  const fs::path dir = BenchFolder(hideRails ? "movies_hidden" : "movies_shown", bench::GridNetwork(100, 293, 72));
  std::vector<std::string> args = {"--set", "bitmapWidth=160", "--set", "bitmapHeight=120"};
  if (hideRails) args.push_back("--hide-rails");
  std::map<std::string, double> stageSeconds;
  std::string failure;
  int movies = 0;
  for (auto _ : state) {
    // The first run of a folder makes the project; every run renders all movies (no --skip-existing).
    if (!Produce(dir, args, &stageSeconds, &failure)) {
      state.SkipWithError(failure.c_str());
      break;
    }
  }
  std::ifstream list(dir / "project" / "PathList.TXT");
  list >> movies;
  const double iterations = static_cast<double>(std::max<int64_t>(1, state.iterations()));
  for (const auto& [stage, seconds] : stageSeconds) state.counters[stage + "_ms"] = 1000 * seconds / iterations;
  state.counters["movies"] = movies;
  if (movies > 0) state.counters["ms_per_movie"] = 1000 * stageSeconds["movies"] / iterations / movies;
  fs::remove_all(dir);
}
BENCHMARK(ProduceMovies)->ArgName("hide_rails")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
