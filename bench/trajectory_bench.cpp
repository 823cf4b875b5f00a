// Building a Rail's curve and its camera motion: one Rail with six Passes, and a network of 1000 Rails.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "plugin/trajectory/rail_motion.h"
#include "tests/support/trajectory_fixtures.h"

using namespace skelvane;

namespace {

struct RailInput {
  GatePassSnapshot start, end;
  std::vector<GatePassSnapshot> passes;
};

// A winding, climbing Rail with six Passes; the seed varies its shape and speeds.
RailInput MakeRail(int seed) {
  RailInput rail;
  auto point = [seed](int i) {
    GatePassValues s;
    s.x = 120.0f * i;
    s.y = 40.0f * std::sin(0.7f * i + seed);
    s.z = 8.0f * std::cos(0.3f * i + 0.5f * seed);
    s.yaw = 20.0f * std::sin(1.3f * i + seed);
    s.pitch = 5.0f * std::cos(0.9f * i);
    s.roll = 10.0f * std::sin(0.4f * i + seed);
    s.speed = 40.0f + 10.0f * ((i + seed) % 3);
    s.tensionForward = s.tensionBackward = (i % 2) ? 0.8f : 0.0f;
    s.forcedPitch = (i == 3) ? 80.0f : 0.0f;
    return s;
  };
  rail.start = MakeSnapshot(point(0));
  for (int i = 1; i <= 6; ++i) rail.passes.push_back(MakeSnapshot(point(i), "Pass"));
  rail.end = MakeSnapshot(point(7), "Gate01");
  return rail;
}

int BuildAndMove(const RailInput& rail) {
  std::unique_ptr<Trajectory> t =
      BuildRailTrajectoryFromSnapshots(rail.start, rail.end, rail.passes, RailCurveParams(), 100.0f);
  RailMotionResult motion = ComputeRailMotion(*t, 12, 20.0f, 9.8f, 1 << 30);
  return motion.frameCount;
}

void BM_RailWithSixPasses(benchmark::State& state) {
  RailInput rail = MakeRail(1);
  for (auto _ : state) benchmark::DoNotOptimize(BuildAndMove(rail));
}
BENCHMARK(BM_RailWithSixPasses)->Unit(benchmark::kMicrosecond);

void BM_NetworkOf1000Rails(benchmark::State& state) {
  std::vector<RailInput> rails;
  for (int i = 0; i < 1000; ++i) rails.push_back(MakeRail(i));
  for (auto _ : state) {
    for (const RailInput& rail : rails) benchmark::DoNotOptimize(BuildAndMove(rail));
  }
  // Seconds per Rail, shown with its unit.
  state.counters["per_rail"] = benchmark::Counter(
      static_cast<double>(rails.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_NetworkOf1000Rails)->Unit(benchmark::kMillisecond);

}  // namespace
