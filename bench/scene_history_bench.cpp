// The editor's undo on the 900-Gate network of produce_bench (1800 Rails, 9 Vista Points): every action
// keeps the whole host scene file in memory, and an undo or redo loads one back. Timed: the snapshot
// after an action (the redraw that brings Rails up to date, the scene file written in memory and compared
// with the standing one), an undo and a redo (the scene file loaded, the redraw), and the editor's whole
// move of a Gate as the page asks for it (its script lines run, the linked Rails marked, the snapshot).
// `scene_bytes` is the network's scene file, `bytes_per_step` what each step keeps beside the pieces it
// shares with the others, `steps_in_budget` how many steps the 256 MB budget then holds.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "bench/grid_network.h"
#include "host/core/scene_history.h"
#include "host/editor/editor_actions.h"
#include "host/hosting/program_host.h"
#include "host/script/script_runner.h"
#include "host/script/standard_language.h"
#include "host/ui/scripted_operator.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGates = 900;

// The network loaded once, as the editor opens it, for all the benchmarks.
struct Network {
  Network() {
    dir = fs::temp_directory_path() / "skelvane_scene_history_bench";
    fs::remove_all(dir);
    fs::create_directories(dir / "plugins");
    fs::copy_file(fs::path(SKELVANE_BINARY_DIR) / "skelvane_plugin.so", dir / "plugins" / "skelvane_plugin.so");
    std::ofstream(dir / "network.txt") << bench::GridNetwork(kGates);
    std::ostringstream err;
    program = host::app::ProgramHost::Start((dir / "plugins").string(), err);
    if (!program) return;
    scoped = std::make_unique<host::ScopedOperator>(quiet);
    host::app::ScriptContext context(program->GetHost(), quiet);
    context.SetPlugin(&program->Plugin());
    std::istringstream script("answer file " + (dir / "network.txt").string() + "\npress modeling 1038\nredraw\n");
    std::ostringstream errors;
    loaded = host::app::RunScript(host::app::StandardLanguage(), script, context, errors) == 0;
  }
  ~Network() {
    scoped.reset();
    program.reset();
    fs::remove_all(dir);
  }
  // A Gate moved to a place of the action's own, so that each action makes a scene not kept before.
  void MoveGate(int action) {
    host::Host& host = program->GetHost();
    SceneNode* gate = host.GetNodeByName("Gate455");
    Matrix3 tm = gate->GetNodeTM(0);
    tm.SetTrans(Point3(550 + static_cast<float>(action) / 64, 450, 5));
    gate->SetNodeTM(0, tm);
  }

  fs::path dir;
  host::ScriptedOperator quiet;
  std::unique_ptr<host::app::ProgramHost> program;
  std::unique_ptr<host::ScopedOperator> scoped;
  bool loaded = false;
};

Network& TheNetwork() {
  static Network network;
  return network;
}

bool Ready(benchmark::State& state) {
  if (TheNetwork().loaded) return true;
  state.SkipWithError("the 900-Gate network did not load");
  return false;
}

void BM_ActionSnapshot(benchmark::State& state) {
  if (!Ready(state)) return;
  Network& network = TheNetwork();
  host::Host& host = network.program->GetHost();
  host::SceneHistory history;
  std::string error;
  history.Start(host, 0, &error);
  const double scene = static_cast<double>(history.Bytes());
  int action = 0;
  for (auto _ : state) {
    state.PauseTiming();
    network.MoveGate(++action);
    state.ResumeTiming();
    if (!history.Record(host, action, &error)) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
  // What each step adds to the first scene, which the steps share.
  const double perStep = (static_cast<double>(history.Bytes()) - scene) / static_cast<double>(history.UndoSteps());
  state.counters["scene_bytes"] = scene;
  state.counters["bytes_per_step"] = perStep;
  state.counters["steps_in_budget"] = (static_cast<double>(host::kDefaultHistoryBudget) - scene) / perStep;
}
BENCHMARK(BM_ActionSnapshot)->Unit(benchmark::kMillisecond);

// Undo (or redo) through a history of ten actions, going back the other way untimed at its end.
void UndoOrRedo(benchmark::State& state, bool undo) {
  if (!Ready(state)) return;
  Network& network = TheNetwork();
  host::Host& host = network.program->GetHost();
  host::SceneHistory history;
  std::string error;
  history.Start(host, 0, &error);
  for (int action = 1; action <= 10; ++action) {
    network.MoveGate(action);
    history.Record(host, action, &error);
  }
  if (!undo)
    while (history.CanUndo()) history.Undo(host, nullptr, &error);
  for (auto _ : state) {
    if (!(undo ? history.CanUndo() : history.CanRedo())) {
      state.PauseTiming();
      while (undo ? history.CanRedo() : history.CanUndo())
        undo ? history.Redo(host, nullptr, &error) : history.Undo(host, nullptr, &error);
      state.ResumeTiming();
    }
    if (!(undo ? history.Undo(host, nullptr, &error) : history.Redo(host, nullptr, &error))) {
      state.SkipWithError(error.c_str());
      break;
    }
  }
}
void BM_Undo(benchmark::State& state) { UndoOrRedo(state, true); }
void BM_Redo(benchmark::State& state) { UndoOrRedo(state, false); }
BENCHMARK(BM_Undo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Redo)->Unit(benchmark::kMillisecond);

// The page's typed move of one Gate, as the editor runs it.
void BM_EditorMove(benchmark::State& state) {
  if (!Ready(state)) return;
  Network& network = TheNetwork();
  host::ScriptedOperator person;
  host::editor::EditorActions actions(*network.program, person);
  host::ScopedOperator scoped(actions.InCharge());
  actions.Opened("", {});
  int action = 0;
  auto none = [](const host::editor::Json&) { return std::string(); };
  for (auto _ : state) {
    ++action;
    const std::string refused = actions.Execute({{"op", "move"},
                                                 {"names", {"Gate455"}},
                                                 {"x", 550 + action / 64.0},
                                                 {"y", 450},
                                                 {"z", 5},
                                                 {"yaw", 0},
                                                 {"pitch", 0},
                                                 {"roll", 0}},
                                                none);
    if (!refused.empty()) {
      state.SkipWithError(refused.c_str());
      break;
    }
  }
}
BENCHMARK(BM_EditorMove)->Unit(benchmark::kMillisecond);

}  // namespace
