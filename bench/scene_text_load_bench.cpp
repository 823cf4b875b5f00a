// Loading a scene text file of a large network into an empty scene: a thousand Gates, the rest of the
// Gates-and-Passes count in Passes, and as many Rails, each with a Pass, then the scene check. Run at the
// base size and at twice it; the time per record (and the fitted complexity) shows that the load grows
// linearly, so that every name the records look up is found without a walk over the scene. The same for
// Pass records that replace boxes of their names.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "host/core/box_object.h"
#include "host/core/host_interface.h"
#include "host/ui/module_registry.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"
#include "plugin/common/load_text.h"
#include "plugin/module/class_table.h"
#include "plugin/resources/plugin_resources.h"
#include "plugin/scene/network_model.h"
#include "plugin/textfile/scene_text_reader.h"
#include "tests/support/gate_name.h"

namespace {

using namespace skelvane;

constexpr int kGates = 1000;  // every Gate name there is: Gate00 to Gate99 and Gate100 to Gate999

using testing_support::GateName;

std::string NetworkText(int gatesAndPasses, int rails) {
  std::string text;
  char line[512];
  for (int i = 0; i < gatesAndPasses; ++i) {
    std::string name = i < kGates ? GateName(i) : "Pass" + std::to_string(i);
    float x = i < kGates ? float(i % 40) * 100 : float(i % 4000);
    float y = i < kGates ? float(i / 40) * 100 : 5000 + float(i / 4000) * 10;
    std::snprintf(line, sizeof line, "%s %s %g %g 0 0 0 0 100 1 1 0 10 255 255 0\n", i < kGates ? "GATE" : "PASS",
                  name.c_str(), static_cast<double>(x), static_cast<double>(y));
    text += line;
  }
  // Rails between gate pairs (a, a + step), each pair once, each through one of the Passes.
  const int passes = gatesAndPasses - kGates;
  int made = 0;
  for (int step = 1; made < rails; ++step) {
    for (int a = 0; a + step < kGates && made < rails; ++a, ++made) {
      char name[kLinkSlotSize];
      FormatRailName(a, a + step, name);
      std::snprintf(line, sizeof line,
                    "RAIL %s %s 1 0 1 %s 1 0 1 Pass%d * * * * * 1 6 10 2 1 0 1 1 0 0.1 0.9 0.5 30 0 0 255\n", name,
                    GateName(a).c_str(), GateName(a + step).c_str(), kGates + made % passes);
      text += line;
    }
  }
  return text + "END\n";
}

void LoadNetworkText(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  static const ModuleHandle module = host::RegisterModule("/plugins/skelvane.dlu", PluginResources());
  const std::string text = NetworkText(records, records);
  // Each load starts from an empty scene; making and dropping the scene is not the load's cost.
  std::unique_ptr<host::Host> h;
  for (auto _ : state) {
    state.PauseTiming();
    host::InstallHost(nullptr);
    h = std::make_unique<host::Host>();
    host::InstallHost(h.get());
    moduleInstance = module;
    for (int i = 0; i < kClassCount; ++i) h->Classes().Register(ClassDescAt(i));
    host::ScriptedOperator op;
    host::ScopedOperator scoped(op);
    state.ResumeTiming();
    if (!LoadSceneTextFrom("network.txt", text)) state.SkipWithError("the network does not load cleanly");
  }
  const int total = 2 * records;
  state.SetComplexityN(total);
  state.counters["records"] = total;
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(total), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Pass records over as many boxes of their names: each box gives way to its Pass, found by its name.
void LoadPassesOverBoxes(benchmark::State& state) {
  const int records = static_cast<int>(state.range(0));
  static const ModuleHandle module = host::RegisterModule("/plugins/skelvane.dlu", PluginResources());
  std::string text = "GATE Gate00 0 0 0 0 0 0 100 1 1 0 10 255 255 0\n";
  for (int i = 0; i < records; ++i)
    text += "PASS Pass" + std::to_string(i) + " " + std::to_string(i) + " 10 0 0 0 0 100 1 1 0 10 255 255 0\n";
  text += "END\n";
  std::unique_ptr<host::Host> h;
  for (auto _ : state) {
    state.PauseTiming();
    host::InstallHost(nullptr);
    h = std::make_unique<host::Host>();
    host::InstallHost(h.get());
    moduleInstance = module;
    for (int i = 0; i < kClassCount; ++i) h->Classes().Register(ClassDescAt(i));
    for (int i = 0; i < records; ++i)
      h->CreateObjectNode(new host::BoxObject(10.0f))->SetName(("Pass" + std::to_string(i)).c_str());
    host::ScriptedOperator op;
    host::ScopedOperator scoped(op);
    state.ResumeTiming();
    LoadSceneTextFrom("passes.txt", text);
    state.PauseTiming();
    if (h->GetScene().NodeCount() != records + 1) state.SkipWithError("the boxes did not give way to the Passes");
    state.ResumeTiming();
  }
  state.SetComplexityN(records);
  state.counters["records"] = records;
  state.counters["per_record"] = benchmark::Counter(
      static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace

BENCHMARK(LoadPassesOverBoxes)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
BENCHMARK(LoadNetworkText)->Arg(10000)->Arg(20000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
