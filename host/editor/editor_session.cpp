/*
 * Runs the host side of the editor: it opens the network and the worlds, then takes the page's
 * commands from the bridge one by one until there are no more. A command goes to actions_ first,
 * and what that hands on reaches Execute here, which changes the selection, drives the panels,
 * saves or loads a scene, or runs a production. Handlers return "" when done or given up by the
 * person, and otherwise the reason of the refusal, which goes to the log. After a command the
 * views are redrawn, the feed refreshed and the state published. Unsaved work is told by comparing
 * fingerprints of the scene.
 */
#include "host/editor/editor_session.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>

#include "host/core/scene_file.h"
#include "host/editor/production_run.h"
#include "host/editor/window_views.h"
#include "host/hosting/panel_press.h"
#include "host/render/scene_import.h"
#include "host/sdk/interface.h"
#include "host/ui/command_panel.h"
#include "host/ui/module_registry.h"
#include "host/ui/scripted_operator.h"
#include "host/ui/window_registry.h"

namespace host::editor {
namespace {

namespace fs = std::filesystem;

// The modeling panel's controls, pressed by Open and Produce and recognised in Rollup when the
// person presses them.
constexpr int kLoadTextButton = 1038;
constexpr int kSaveTextButton = 1037;
constexpr size_t kLogLines = 200;

// The facts of a Rail or Vista Point from the module's dump lines ("valid yes", "frames 81").
ObjectFacts PluginFacts(const app::PluginModule& plugin) {
  // The returned function keeps a reference to the plug-in, which must outlive it. An object
  // without these lines leaves the record as it was; "frames 81" is kept as the text "81", cut
  // after the seven characters of "frames ".
  return [&plugin](Object* object, Json* node) {
    plugin.DumpObject(object, [node](const std::string& line) {
      if (line == "valid yes" || line == "valid no") (*node)["valid"] = line == "valid yes";
      if (line.starts_with("frames ")) (*node)["frames"] = line.substr(7);
    });
  };
}

bool IsTextFile(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  // The cast to unsigned char is needed because tolower is undefined for negative values;
  // "NET.TXT" counts as text.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".txt";
}

}  // namespace

// The callbacks capture this session, so it must stay where it was built. The first one refreshes
// the feed before it publishes, so that a question is shown with the scene as it stands halfway
// through a command; unlike Publish, it does not redraw the views.
EditorSession::EditorSession(app::ProgramHost& program, PageBridge& bridge, EditorOptions options)
    : program_(program),
      bridge_(bridge),
      options_(std::move(options)),
      feed_(PluginFacts(program.Plugin())),
      operator_(
          bridge,
          [this] {
            Host& host = program_.GetHost();
            feed_.Refresh(host.GetRootNode(), host.GetTime());
            PublishState();
          },
          [this](const std::string& line) { Log(line); }),
      actions_(program, operator_) {
  // A module without resources leaves templates_ as it was built.
  if (const ResourceTable* resources = ModuleResources(program.Plugin().Handle()))
    templates_ = TemplatesView(*resources);
}

EditorSession::~EditorSession() = default;

void EditorSession::Log(const std::string& line) {
  log_.push_back(line);
  while (log_.size() > kLogLines) log_.pop_front();
}

// A failure is printed and makes the result false, but the remaining worlds are still tried and
// the session is still set up with whatever was opened.
bool EditorSession::Open(std::ostream& err) {
  Host& host = program_.GetHost();
  bool ok = true;
  if (!options_.network.empty()) {
    // Opened as the author would: the Load button with the file given, its boxes printed.
    ScriptedOperator op([&err](const std::string& line) { err << line << "\n"; });
    ScopedOperator scoped(op);
    // A .txt file goes through the plug-in's own Load button, with its file dialog answered by the
    // queued path; anything else is read as a host scene.
    if (IsTextFile(options_.network)) {
      op.QueueFile(options_.network);
      std::string why;
      if (!app::PressPanelButton(host, app::kModelingPanelName, kLoadTextButton, &why)) {
        err << "skelvane: " << why << "\n";
        ok = false;
      }
      Panels().CloseAll();
    } else {
      SceneLoadResult result = LoadSceneFile(host, options_.network);
      if (!result.ok) {
        err << "skelvane: the scene was not loaded from \"" << options_.network << "\": " << result.error << "\n";
        ok = false;
      }
      for (const std::string& warning : result.warnings) err << "skelvane: scene warning: " << warning << "\n";
      host.RedrawViews(host.GetTime());
    }
  }
  for (const std::string& world : options_.worlds) {
    std::vector<SceneNode*> nodes;
    std::string error;
    if (!ImportModel(host, world, ModelUpAxis::Auto, &nodes, &error)) {
      err << "skelvane: " << error << "\n";
      ok = false;
    }
  }
  // Comes after the imports, so that the opened network and worlds do not themselves count as
  // unsaved work.
  MarkSaved();
  actions_.Opened(options_.network, options_.worlds);
  return ok;
}

void EditorSession::Run() {
  // For the whole loop questions go to the recorder around the person, so the answers given during
  // commands are written to the script.
  ScopedOperator scoped(actions_.InCharge());
  Publish();
  while (std::optional<Json> command = bridge_.NextCommand()) {
    const std::string refused = actions_.Execute(*command, [this](const Json& c) {
      const std::string why = Execute(c);
      // What the command changed is shown before the host goes on to keep it for undo and the script.
      if (why.empty()) Publish();
      return why;
    });
    if (!refused.empty()) Log("refused: " + refused);
    Publish();
    // Comes after the publishing, so that the outcome is out before the bridge hears that the
    // command is finished.
    bridge_.CommandDone();
  }
}

std::string EditorSession::Execute(const Json& command) {
  std::string op;
  if (!ReadString(command, "op", &op)) return "a command needs an \"op\"";
  if (op == "select") return Select(command);
  if (op == "panel") return Panel(command);
  if (op == "rollup") return Rollup(command);
  if (op == "scene") return HostScene(command);
  if (op == "produce") return Produce();
  if (op == "redraw") {
    Host& host = program_.GetHost();
    host.RedrawViews(host.GetTime());
    return "";
  }
  return "no command \"" + op + "\"";
}

// The ids are all looked up before the selection is touched, so one unknown id refuses the command
// and leaves the selection as it was. With A and B selected, adding B and C gives A, B, C, and
// removing B gives A; replacing with no ids clears it.
std::string EditorSession::Select(const Json& command) {
  std::string mode = "replace";
  ReadString(command, "mode", &mode);
  if (mode != "replace" && mode != "add" && mode != "remove") return "no selection mode \"" + mode + "\"";
  auto ids = command.find("ids");
  if (ids == command.end() || !ids->is_array()) return "a selection needs \"ids\"";
  std::vector<SceneNode*> named;
  for (const Json& id : *ids) {
    if (!id.is_number_unsigned()) return "a node id is a number";
    SceneNode* node = feed_.NodeOf(id.get<uint32_t>());
    if (!node) return "no node " + JsonText(id);
    named.push_back(node);
  }
  Host& host = program_.GetHost();
  std::vector<SceneNode*> now;
  for (int i = 0; i < host.GetSelNodeCount(); ++i) now.push_back(host.GetSelNode(i));
  if (mode == "replace") now = named;
  if (mode == "add")
    for (SceneNode* node : named)
      if (std::find(now.begin(), now.end(), node) == now.end()) now.push_back(node);
  if (mode == "remove") std::erase_if(now, [&](SceneNode* n) { return std::ranges::count(named, n) > 0; });
  // Clearing and selecting again sit in one hold, so that they make a single undo step.
  theHold.Begin();
  host.ClearNodeSelection();
  for (SceneNode* node : now) host.SelectNode(node, false);
  theHold.Accept("Select");
  AfterSelectionChanged();
  return "";
}

// Does nothing while another panel is shown, so a change of selection does not close a create or
// utility panel.
void EditorSession::AfterSelectionChanged() {
  if (panel_ != "modify") return;
  Host& host = program_.GetHost();
  // The modify panel shows the rollups of one selected object; with none or several it is empty.
  if (host.GetSelNodeCount() == 1 && Panels().Modify(host.GetSelNode(0))) return;
  Panels().CloseAll();
}

std::string EditorSession::Panel(const Json& command) {
  std::string panel, className;
  if (!ReadString(command, "panel", &panel)) return "a panel needs its name";
  // The class may be left out; ShowPanel uses it for the create panel alone.
  ReadString(command, "class", &className);
  return ShowPanel(panel, className);
}

// The create and utility panels are recorded in panel_ after they have opened, so a refusal leaves
// the recorded panel unchanged. Produce also calls this to bring back the panel that was shown.
std::string EditorSession::ShowPanel(const std::string& panel, const std::string& className) {
  Host& host = program_.GetHost();
  if (panel == "modify") {
    panel_ = panel;
    Panels().CloseAll();
    AfterSelectionChanged();
    return "";
  }
  if (panel == "create") {
    for (ClassDesc* desc : host.Classes().All()) {
      // Both the superclass and the name must match, so a class of another kind with the same name
      // is passed over.
      if (desc->SuperClassID() != GEOMOBJECT_CLASS_ID || desc->ClassName() != className) continue;
      if (!Panels().OpenCreatePanel(desc->SuperClassID(), desc->ClassID())) return "no create panel for " + className;
      panel_ = panel;
      createClass_ = className;
      return "";
    }
    return "no class \"" + className + "\" to create";
  }
  const char* utility = panel == "modeling"    ? app::kModelingPanelName
                        : panel == "rendering" ? app::kRenderingPanelName
                                               : nullptr;
  // Any name but the four known ones ends here, before the class list is searched.
  if (!utility) return "no panel \"" + panel + "\"";
  for (ClassDesc* desc : host.Classes().All()) {
    if (desc->SuperClassID() != UTILITY_CLASS_ID || desc->ClassName() != utility) continue;
    if (!Panels().OpenUtility(desc)) return std::string("the utility \"") + utility + "\" did not open";
    panel_ = panel;
    return "";
  }
  return std::string("the host lists no utility \"") + utility + "\"";
}

std::string EditorSession::Rollup(const Json& command) {
  auto action = command.find("action");
  DialogAction played;
  if (action == command.end() || !ReadDialogAction(*action, &played)) return "a rollup command needs an action";
  std::string why;
  // Taken before the press, because the file dialog opens and closes within Operate. If the count
  // was 4 and is still 4, the dialog was cancelled, and the last file chosen belongs to an earlier
  // press.
  const uint64_t filesBefore = operator_.FilesChosen();
  if (!Panels().Operate(played, &why)) return DescribeAction(played) + ": " + why;
  // The author's own save or load of the network: what the scene holds now is kept in a file. A save or
  // load given up before its file was chosen, or a save that wrote nothing, keeps nothing.
  std::error_code error;
  if (panel_ == "modeling" && played.kind == DialogActionKind::Press &&
      (played.control == kSaveTextButton || played.control == kLoadTextButton) &&
      operator_.FilesChosen() != filesBefore && fs::is_regular_file(operator_.LastFileChosen(), error))
    MarkSaved();
  return "";
}

// Saving and loading share one dialog request and differ in title and in whether the file must
// exist. A failure is shown in a message box and returns "", so it is not logged as a refusal as
// well.
std::string EditorSession::HostScene(const Json& command) {
  std::string action;
  ReadString(command, "action", &action);
  if (action != "save" && action != "load") return "the host scene is saved or loaded";
  FileChoice choice;
  choice.save = action == "save";
  choice.request.title = choice.save ? "Save Scene" : "Open Scene";
  choice.request.filters = {{"Host scenes (*.scene)", "*.scene"}, {"All files", "*"}};
  choice.request.defaultExtension = "scene";
  choice.request.fileMustExist = !choice.save;
  choice.request.owner = MainWindow();
  std::string path;
  // A cancelled dialog is no refusal.
  if (!(choice.save ? GetSaveFileName(choice.request, &path) : GetOpenFileName(choice.request, &path))) return "";
  Host& host = program_.GetHost();
  std::string text;
  if (choice.save) {
    std::string error;
    if (!SaveSceneFile(host, path, &error)) {
      text = "The scene was not saved to \"" + path + "\":\n\r" + error;
      MessageBox(MainWindow(), text.c_str(), "Save Scene", MB_OK | MB_ICONERROR);
      return "";
    }
    MarkSaved();
    Log("scene saved: " + path);
    return "";
  }
  SceneLoadResult result = LoadSceneFile(host, path);
  // Returns before MarkSaved, so a failed load does not pass for a saved scene.
  if (!result.ok) {
    text = "The scene was not loaded from \"" + path + "\":\n\r" + result.error;
    MessageBox(MainWindow(), text.c_str(), "Open Scene", MB_OK | MB_ICONERROR);
    return "";
  }
  for (const std::string& warning : result.warnings) Log("scene warning: " + warning);
  host.RedrawViews(host.GetTime());
  MarkSaved();
  panel_ = "modify";
  Log("scene loaded: " + path);
  return "";
}

// Saves the open network to a temporary file, runs the program's own "produce" on it as a child,
// and on success starts "play" on the project. The host thread stays in here until the child ends,
// so the state is published from within the loop.
std::string EditorSession::Produce() {
  std::string project = options_.projectFolder;
  if (project.empty() && !BrowseForFolder(MainWindow(), "Project folder for the production", &project)) return "";
  std::error_code error;
  // The process id in the name keeps two running editors from sharing a folder.
  const fs::path work = fs::temp_directory_path(error) / ("skelvane-edit-" + std::to_string(getpid()));
  fs::create_directories(work, error);
  const std::string network = (work / "network.txt").string();
  // A file left by an earlier production is removed, so that the check after the press proves that
  // this press wrote one.
  fs::remove(network, error);
  {
    // The open network as the author saves it, into a file of the session's own.
    ScriptedOperator op([this](const std::string& line) { Log(line); });
    ScopedOperator scoped(op);
    // The scripted operator answers the save dialog with this path, so the person is not asked. It
    // is in charge until the end of this block.
    op.QueueFile(network);
    std::string why;
    const bool saved = app::PressPanelButton(program_.GetHost(), app::kModelingPanelName, kSaveTextButton, &why);
    // Saving goes through the modeling panel, so the panel the person had is shown again, whether
    // or not the save worked.
    ShowPanel(panel_, createClass_);
    if (!saved || !fs::is_regular_file(network, error)) return "the network could not be saved for production: " + why;
  }
  std::vector<std::string> argv = {options_.program,     "produce", network, "--project", project, "--plugins",
                                   options_.pluginFolder};
  // One "--world" for each world: two worlds add four arguments, in the order in which they were
  // opened.
  for (const std::string& world : options_.worlds) argv.insert(argv.end(), {"--world", world});
  produce_ = {{"running", true}, {"project", project}, {"lines", Json::array()}, {"status", nullptr}};
  ChildProgram produce;
  std::string why;
  if (!produce.Start(argv, &why)) {
    // Cleared again, or the page would go on showing a production as running.
    produce_ = nullptr;
    return "the production could not start: " + why;
  }
  PublishState();
  bool ended = false;
  while (!ended) {
    // Looked at between reads of at most 200 ms, so that stopping the editor also ends the child.
    // The loop still runs until the child's output has ended.
    if (bridge_.Stopped()) produce.Terminate();
    std::optional<std::string> line = produce.ReadLine(std::chrono::milliseconds(200), &ended);
    if (!line || line->empty()) continue;
    Json& lines = produce_["lines"];
    lines.push_back(*line);
    // The page gets the last 40 lines; the oldest goes when the 41st comes.
    if (lines.size() > 40) lines.erase(lines.begin());
    PublishState();
  }
  const int status = produce.Wait();
  produce_["running"] = false;
  produce_["status"] = status;
  // A failed production still returns "", since its status and last lines are already in produce_.
  // No player is started for it.
  if (status != 0 || bridge_.Stopped()) return "";
  // The player on the project just made; its address is the first line it prints.
  player_ = std::make_unique<ChildProgram>();
  if (!player_->Start({options_.program, "play", project}, &why)) return "the player could not start: " + why;
  // Fifty reads of up to 100 ms make about five seconds at most. If no address comes, "player" is
  // left out of the state and the production still counts as done.
  for (int tries = 0; tries < 50 && !bridge_.Stopped(); ++tries) {
    std::optional<std::string> line = player_->ReadLine(std::chrono::milliseconds(100), &ended);
    if (line && line->starts_with("http://")) {
      produce_["player"] = *line;
      break;
    }
    if (ended) break;
  }
  return "";
}

// Serialises the scene into memory and hashes the bytes with 64-bit FNV-1a, where the
// multiplication wraps by design. It changes the live selection for a moment, so it belongs on the
// host thread.
uint64_t EditorSession::SceneFingerprint() {
  Host& host = program_.GetHost();
  // What is selected is no work of the author's: the fingerprint is taken without it.
  std::vector<SceneNode*> selected;
  for (int i = 0; i < host.GetSelNodeCount(); ++i) selected.push_back(host.GetSelNode(i));
  host.ClearNodeSelection();
  std::vector<uint8_t> bytes;
  std::string error;
  const bool saved = SaveSceneBytes(host, &bytes, &error);
  // Put back before the result is looked at, so the person's selection survives a failed save too.
  for (SceneNode* node : selected) host.SelectNode(node, false);
  uint64_t hash = 0xcbf29ce484222325ull;
  for (uint8_t b : bytes) hash = (hash ^ b) * 0x100000001b3ull;
  // 0 stands for a scene that could not be serialised.
  return saved ? hash : 0;
}

// Returns "" when the fingerprint equals the one kept in saved_, otherwise a sentence to show the
// person.
std::string EditorSession::UnsavedWork() {
  if (SceneFingerprint() == saved_) return "";
  return options_.network.empty() ? "the scene was changed since it was last saved"
                                  : "the scene was changed since " + options_.network + " was opened or last saved";
}

// Carries the feed's two serials rather than the nodes themselves; the page compares them with its
// own and fetches what is newer.
Json EditorSession::HostState() {
  Host& host = program_.GetHost();
  Json selection = Json::array();
  for (int i = 0; i < host.GetSelNodeCount(); ++i) selection.push_back(host.GetSelNode(i)->GetName());
  // The nodes' records and meshes are fetched apart, only those changed since the page's serial.
  return {{"nodesSerial", feed_.Serial()},
          {"meshVersion", feed_.NewestVersion()},
          {"selection", selection},
          {"panel", panel_},
          {"createClass", createClass_},
          {"rollups", RollupsView()},
          {"pickMode", Panels().GetCurPickMode() != nullptr},
          {"log", log_},
          {"produce", produce_},
          {"edit", actions_.State()}};
}

// The order matters: the feed is refreshed before the state is built, so the serials in the state
// already cover the change.
void EditorSession::Publish() {
  Host& host = program_.GetHost();
  host.RedrawViews(host.GetTime());
  feed_.Refresh(host.GetRootNode(), host.GetTime());
  PublishState();
}

// Leaves the views and the feed alone, which suits the progress lines of a production, where the
// scene does not change.
void EditorSession::PublishState() { bridge_.Publish(JsonText(HostState())); }

}  // namespace host::editor
