// Building a Rail's display mesh: the tube with the Angle segmentation (a thousand curve evaluations)
// and the fullest tube the limits allow, on a winding Rail with six Passes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "plugin/trajectory/rail_tube.h"
#include "tests/support/trajectory_fixtures.h"

using namespace skelvane;

namespace {

std::unique_ptr<Trajectory> WindingRail() {
  std::vector<GatePassValues> points;
  for (int i = 0; i < 8; ++i) {
    GatePassValues p;
    p.x = 120.0f * i;
    p.y = 40.0f * std::sin(0.7f * i);
    p.z = 8.0f * std::cos(0.3f * i);
    p.yaw = 20.0f * std::sin(1.3f * i);
    p.roll = 10.0f * std::sin(0.4f * i);
    points.push_back(p);
  }
  std::unique_ptr<Trajectory> t = MakeCurve(points);
  t->radius = 10;
  t->fromCap = t->toCap = true;
  return t;
}

void BM_TubeByAngle(benchmark::State& state) {
  std::unique_ptr<Trajectory> t = WindingRail();
  t->segmentationType = SegmentationType::Angle;
  t->segmentationValue = 1;
  t->sides = 6;
  Mesh mesh;
  for (auto _ : state) benchmark::DoNotOptimize(BuildRailTube(mesh, *t));
  state.counters["vertices"] = mesh.getNumVerts();
}
BENCHMARK(BM_TubeByAngle);

void BM_TubeAtTheLimit(benchmark::State& state) {
  std::unique_ptr<Trajectory> t = WindingRail();
  t->segmentationType = SegmentationType::Number;
  t->segmentationValue = 1024;
  t->sides = 16;
  Mesh mesh;
  for (auto _ : state) benchmark::DoNotOptimize(BuildRailTube(mesh, *t));
  state.counters["vertices"] = mesh.getNumVerts();
}
BENCHMARK(BM_TubeAtTheLimit);

}  // namespace
