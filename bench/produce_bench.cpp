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

#include "host/jobs/produce_command.h"
#include "tests/support/gate_name.h"

namespace {

namespace fs = std::filesystem;

using testing_support::GateName;

std::string RailLine(int from, bool fromFront, int to, bool toFront) {
  char name[32];
  std::snprintf(name, sizeof name, "Rail%03dto%03d", from, to);
  return std::string("RAIL ") + name + " " + GateName(from) + " " + (fromFront ? "1" : "0") + " 0 1 " + GateName(to) +
         " " + (toFront ? "1" : "0") + " 0 1 * * * * * * 1 6 2 2 10 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n";
}

// Gates 0 to gates - 1 on a grid 100 apart, facing +X; a Vista Point in every hundredth cell's centre.
std::string GridNetwork(int gates) {
  const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(gates))));
  std::ostringstream text;
  text << "GATE_X 1 0\nGATE_Y 1 0\nGATE_Z 1 0\n";
  auto gate = [&](int number, double x, double y, double yaw) {
    text << "GATE " << GateName(number) << " " << x << " " << y << " 5 " << yaw << " 0 0 100 1 1 0 10 255 255 0\n";
  };
  for (int g = 0; g < gates; ++g) gate(g, (g % side) * 100.0, (g / side) * 100.0, 0);
  // Two vista gates at the centre of the cell right of and above Gate g.
  int vistas = 0;
  for (int g = 0; g + side + 1 < gates && vistas < 50; g += 100) {
    if (g % side == side - 1) continue;
    double x = (g % side) * 100.0 + 50, y = (g / side) * 100.0 + 50;
    gate(900 + 2 * vistas, x - 2, y, 0);
    gate(901 + 2 * vistas, x + 2, y, 90);
    ++vistas;
  }
  for (int g = 0; g < gates; ++g) {
    if (g % side != side - 1 && g + 1 < gates) text << RailLine(g, true, g + 1, false);
    if (g + side < gates) text << RailLine(g, true, g + side, false);
  }
  vistas = 0;
  for (int g = 0; g + side + 1 < gates && vistas < 50; g += 100) {
    if (g % side == side - 1) continue;
    int a = 900 + 2 * vistas, b = a + 1;
    // One Rail into the front and one into the back of each vista gate, from the cell's corners.
    text << RailLine(g, true, a, false) << RailLine(g + side + 1, false, a, true) << RailLine(g + 1, false, b, false)
         << RailLine(g + side, true, b, true);
    char name[32];
    std::snprintf(name, sizeof name, "VP%03dto%03d", a, b);
    text << "VIST " << name << " " << GateName(a) << " " << GateName(b) << " 32 255 0 255\n";
    ++vistas;
  }
  text << "END\n";
  return text.str();
}

void ProduceUntilPathList(benchmark::State& state) {
  const int gates = static_cast<int>(state.range(0));
  const fs::path dir = fs::temp_directory_path() / ("skelvane_produce_bench_" + std::to_string(gates));
  fs::remove_all(dir);
  fs::create_directories(dir / "plugins");
  fs::copy_file(fs::path(SKELVANE_BINARY_DIR) / "skelvane_plugin.so", dir / "plugins" / "skelvane_plugin.so");
  std::ofstream(dir / "network.txt") << GridNetwork(gates);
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
