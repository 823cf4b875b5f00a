// `skelvane produce --until pathlist` on generated networks: a square grid of Gates joined to their right
// and upper neighbours by Rails with cameras both ways, and a Vista Point for every hundred Gates. The
// stages' times are printed by the command itself; the benchmark times the whole run.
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

#include "bench/grid_network.h"
#include "host/jobs/produce_command.h"

namespace {

namespace fs = std::filesystem;

void ProduceUntilPathList(benchmark::State& state) {
  const int gates = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("skelvane_produce_bench_" + std::to_string(gates));
  fs::remove_all(dir);
  fs::create_directories(dir / "plugins");
  fs::copy_file(fs::path(SKELVANE_BINARY_DIR) / "skelvane_plugin.so", dir / "plugins" / "skelvane_plugin.so");
  std::ofstream(dir / "network.txt") << bench::GridNetwork(gates);
  std::map<std::string, double> stageSeconds;
  for (auto _ : state) {
    std::ostringstream out, err;
    int status =
        host::app::RunProduce({"produce", (dir / "network.txt").string(), "--project", (dir / "project").string(),
                               "--until", "pathlist", "--plugins", (dir / "plugins").string()},
                              out, err);
    if (status != 0) {
      state.SkipWithError(("produce failed: " + out.str() + err.str()).c_str());
      break;
    }
    // "produce: STAGE: RESULT (SECONDS s)"
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) {
      size_t name = line.find(": "), open = line.rfind(" (");
      if (!line.starts_with("produce: ") || open == std::string::npos) continue;
      std::string stage = line.substr(9, line.find(": ", name + 2) - 9);
      stageSeconds[stage] += std::atof(line.c_str() + open + 2);
    }
  }
  for (const auto& [stage, seconds] : stageSeconds)
    state.counters[stage + "_ms"] = 1000 * seconds / static_cast<double>(state.iterations());
  state.counters["gates"] = gates;
  fs::remove_all(dir);
}
BENCHMARK(ProduceUntilPathList)->Arg(100)->Arg(400)->Arg(900)->Unit(benchmark::kMillisecond);

}  // namespace
