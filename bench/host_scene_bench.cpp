// The host scene at the sizes a large network reaches: name lookup, numbering names, the scene node
// list, and the scene file with keyed cameras.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/core/camera_object.h"
#include "host/core/host_interface.h"
#include "host/core/scene_file.h"

namespace {

// Nodes are named CamR0 up to CamR(nodes-1), the pattern FindByName rebuilds for its lookups. Node
// i gets its key k at time k * 160 and position (k, i, 0), so 300 keys end at time 47840; with
// keys at 0 no transform is set.
void Fill(host::Host& h, int nodes, int keys) {
  host::Scene& scene = h.GetScene();
  scene.Time().animateMode = keys > 0;
  for (int i = 0; i < nodes; ++i) {
    host::Node* node = scene.CreateNode(new host::HostCameraObject());
    node->SetName(("CamR" + std::to_string(i)).c_str());
    Matrix3 m;
    for (int k = 0; k < keys; ++k) {
      m.SetTrans({float(k), float(i), 0});
      node->SetNodeTM(k * 160, m);
    }
  }
  scene.Time().animateMode = false;
}

void FindByName(benchmark::State& state) {
  host::Host h;
  Fill(h, static_cast<int>(state.range(0)), 0);
  int i = 0;
  for (auto _ : state) {
    // The modulo wraps the counter so that each lookup asks for a name Fill made: with 100 nodes,
    // CamR99 is followed by CamR0. Building the string is timed along with the lookup.
    std::string name = "CamR" + std::to_string(i++ % state.range(0));
    benchmark::DoNotOptimize(h.GetNodeByName(name.c_str()));
  }
}
BENCHMARK(FindByName)->Arg(100)->Arg(10000);

// An imported model whose nodes all have one name: each gets the next free number.
void MakeNamesUnique(benchmark::State& state) {
  for (auto _ : state) {
    // A new host per iteration, since names left from the previous one would change the numbering;
    // its construction and destruction are timed too.
    host::Host h;
    host::Scene& scene = h.GetScene();
    for (int64_t i = 0; i < state.range(0); ++i) {
      host::Node* node = scene.CreateNode(nullptr);
      node->SetName(scene.MakeNameUnique("Mesh").c_str());
    }
    benchmark::DoNotOptimize(scene.FindByName("Mesh01"));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(MakeNamesUnique)->Arg(100000)->Unit(benchmark::kMillisecond);

void NodeList(benchmark::State& state) {
  host::Host h;
  Fill(h, static_cast<int>(state.range(0)), 0);
  for (auto _ : state) benchmark::DoNotOptimize(h.GetScene().NodeList());
}
BENCHMARK(NodeList)->Arg(10000);

void SaveAndLoadKeyedCameras(benchmark::State& state) {
  host::Host h;
  Fill(h, 200, static_cast<int>(state.range(0)));
  // Declared outside the loop, so from the second iteration on each load goes into a host that was
  // loaded into before.
  host::Host loaded;
  std::vector<uint8_t> bytes;
  std::string error;
  for (auto _ : state) {
    host::SaveSceneBytes(h, &bytes, &error);
    benchmark::DoNotOptimize(host::LoadSceneBytes(loaded, bytes.data(), bytes.size()).ok);
  }
  // Each iteration counts the scene's size once, although it is both written and read.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(SaveAndLoadKeyedCameras)->Arg(300);

}  // namespace
