// The scene check over a large network: a thousand Gates, the rest of the Gates-and-Passes count in
// Passes, and half as many Rails, each recomputed by the check. Run at the base size and at twice it;
// the time per node (and the fitted complexity) shows that the check grows linearly with the network.
#include <benchmark/benchmark.h>

#include <string>

#include "host/core/host_interface.h"
#include "plugin/objects/gate_pass_object.h"
#include "plugin/objects/object_class_descs.h"
#include "plugin/objects/rail_object.h"
#include "plugin/production/scene_check.h"
#include "plugin/scene/network_model.h"
#include "plugin/trajectory/frame.h"
#include "tests/support/gate_name.h"

namespace {

using namespace skelvane;

constexpr int kGates = 1000;  // every Gate name there is: Gate00 to Gate99 and Gate100 to Gate999

using testing_support::GateName;

void BuildNetwork(host::Host& h, int gatesAndPasses, int rails) {
  for (ClassDesc* desc : {GateClassDesc(), PassClassDesc(), RailClassDesc(), VistaPointClassDesc()})
    h.Classes().Register(desc);
  for (int i = 0; i < kGates; ++i) {
    SceneNode* node = h.CreateObjectNode(new GateObject());
    node->SetName(GateName(i).c_str());
    node->SetNodeTM(0, FrameFromAngles({float(i % 40) * 100, float(i / 40) * 100, 0}, 0, 0, 0));
  }
  for (int i = kGates; i < gatesAndPasses; ++i) {
    SceneNode* node = h.CreateObjectNode(new PassObject());
    node->SetName(("Pass" + std::to_string(i)).c_str());
    node->SetNodeTM(0, FrameFromAngles({float(i), 5000, 0}, 0, 0, 0));
  }
  // Rails between gate pairs (a, a + step), each pair once.
  int made = 0;
  for (int step = 1; made < rails; ++step) {
    for (int a = 0; a + step < kGates && made < rails; ++a, ++made) {
      auto* rail = new RailObject();
      std::snprintf(rail->links.slots[0], kLinkSlotSize, "%s", GateName(a).c_str());
      std::snprintf(rail->links.slots[1], kLinkSlotSize, "%s", GateName(a + step).c_str());
      char name[kLinkSlotSize];
      FormatRailName(a, a + step, name);
      h.CreateObjectNode(rail)->SetName(name);
    }
  }
}

void CheckSceneOfNetwork(benchmark::State& state) {
  const int gatesAndPasses = static_cast<int>(state.range(0));
  host::Host h;
  host::ScopedHost installed(&h);
  BuildNetwork(h, gatesAndPasses, gatesAndPasses / 2);
  int32_t gates = 0, passes = 0, rails = 0;
  for (auto _ : state) {
    bool passed = CheckScene(true, &gates, &passes, &rails, nullptr, nullptr, nullptr);
    if (!passed) state.SkipWithError("the network does not pass the check");
  }
  const int nodes = gatesAndPasses + gatesAndPasses / 2;
  state.SetComplexityN(nodes);
  state.counters["nodes"] = nodes;
  state.counters["per_node"] = benchmark::Counter(
      static_cast<double>(nodes), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(CheckSceneOfNetwork)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

}  // namespace
