#include "host/jobs/produce_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

#include "host/core/leftovers.h"
#include "host/core/regular_file.h"
#include "host/core/replacing_file.h"
#include "host/core/scene_file.h"
#include "host/hosting/command_line.h"
#include "host/hosting/panel_press.h"
#include "host/hosting/program_host.h"
#include "host/hosting/progress_line.h"
#include "host/hosting/settings_dialog_fields.h"
#include "host/jobs/batch_rendering.h"
#include "host/jobs/path_list.h"
#include "host/jobs/prepared_production.h"
#include "host/jobs/produce_options.h"
#include "host/render/scene_import.h"
#include "host/ui/message_box.h"

namespace host::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The plug-in's buttons as an author meets them.
constexpr int kLoadTextButton = 1038;
constexpr int kCamerasButton = 1041;
constexpr int kCheckAllButton = 1042;
constexpr int kPathListButton = 1111;

// The camera path files a movie frame has: a full record and a compact one.
constexpr int64_t kCameraPathBytesPerFrame = 62 + 18;

// What the plug-in puts on the status line while a movie renders.
constexpr char kRenderingPrompt[] = "Now rendering: Movie #";

std::string Seconds(Clock::duration elapsed) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f s", std::chrono::duration<double>(elapsed).count());
  return text;
}

// The rendering of the whole production on a terminal: one line rewritten in place with the movie, the
// frames done of all the production's, the frames a second and the time left.
class ProductionBar : public RenderProgress {
 public:
  explicit ProductionBar(std::ostream& err) : err_(err) {}

  void Start(uint64_t totalFrames) {
    total_ = totalFrames;
    done_ = 0;
    start_ = ProgressLine::SteadySeconds();
  }
  void Movie(const std::string& label) { label_ = label; }
  void Finish() {
    if (shown_) err_ << "\n" << std::flush;
    shown_ = false;
  }

  void Begin(const std::string&, uint64_t) override { movieDone_ = 0; }
  void FrameDone(uint64_t done) override {
    done_ += done - movieDone_;
    movieDone_ = done;
    const double now = ProgressLine::SteadySeconds();
    if (shown_ && now - shownAt_ < 0.25 && done_ < total_) return;
    // Back to the line's start, and the rest of the old line cleared.
    err_ << "\r" << label_ << ": " << FramesDoneText(done_, total_, now - start_) << "\x1b[K" << std::flush;
    shown_ = true;
    shownAt_ = now;
  }
  void End() override {}

 private:
  std::ostream& err_;
  std::string label_;
  uint64_t total_ = 0, done_ = 0, movieDone_ = 0;
  double start_ = 0, shownAt_ = 0;
  bool shown_ = false;
};

class Production {
 public:
  Production(const ProduceOptions& options, Host& host, const PluginModule* plugin, ProductionOperator& op,
             std::ostream& out, std::ostream& err, ProductionBar* bar)
      : options_(options), host_(host), plugin_(plugin), op_(op), out_(out), err_(err), bar_(bar) {}

  int Run() {
    const int64_t rangeEnd = int64_t{options_.rangeEnd} * GetTicksPerFrame();
    if (rangeEnd > TIME_PosInfinity) {
      out_ << "skelvane: --range-end " << options_.rangeEnd << " is more frames than the host's time holds (at most "
           << TIME_PosInfinity / GetTicksPerFrame() << ")\n";
      return kExitFailed;
    }
    host_.SetAnimRange(Interval(0, static_cast<TimeValue>(rangeEnd)));
    if (!Stage("settings", [this](std::string* result) { return Settings(result); })) return kExitFailed;
    if (!Stage("network", [this](std::string* result) { return Press(kModelingPanelName, kLoadTextButton, result); }))
      return kExitFailed;
    if (!Stage("cameras", [this](std::string* result) { return Press(kModelingPanelName, kCamerasButton, result); }))
      return kExitFailed;
    if (!Stage("check", [this](std::string* result) { return Press(kModelingPanelName, kCheckAllButton, result); }))
      return kExitFailed;
    if (options_.until == ProduceStage::Cameras) return kExitDone;
    if (!Stage("size", [this](std::string* result) { return Size(result); })) return kExitFailed;
    if (!Stage("path list", [this](std::string* result) { return PathList(result); })) return kExitFailed;
    if (!options_.worlds.empty() && !Stage("world", [this](std::string* result) { return World(result); }))
      return kExitFailed;
    if (options_.until == ProduceStage::PathList)
      return Stage("prepared scene", [this](std::string* result) { return Prepare(result); }) ? kExitDone : kExitFailed;
    if (!Stage("movies", [this](std::string* result) { return Movies(result); })) return kExitFailed;
    return kExitDone;
  }

 private:
  // One stage: its line on the progress stream with the result and the time taken. An error box shown
  // during the stage fails it whatever the stage itself found.
  bool Stage(const char* name, const std::function<bool(std::string*)>& body) {
    Clock::time_point start = Clock::now();
    op_.TakeErrorShown();
    std::string result;
    bool ok = body(&result);
    const bool errorShown = op_.TakeErrorShown();
    if (errorShown) ok = false;
    if (!options_.quiet) {
      err_ << "produce: " << name << ": " << (ok ? (result.empty() ? "done" : result) : "failed") << " ("
           << Seconds(Clock::now() - start) << ")\n"
           << std::flush;
    }
    // The system's own box says what failed; otherwise the program says it, last.
    if (!ok && !errorShown && !result.empty()) out_ << "skelvane: " << result << "\n" << std::flush;
    return ok;
  }

  bool Press(const char* panel, int button, std::string* result) {
    std::string why;
    if (!PressPanelButton(host_, panel, button, &why)) {
      *result = why;
      return false;
    }
    return true;
  }

  bool Settings(std::string* result) {
    std::vector<DialogAction> actions;
    for (const SettingAssignment& set : options_.settings) {
      std::string why;
      std::optional<DialogAction> action = SettingsDialogAction(set.field, set.value, &why);
      // Checked before anything ran: see RunProduce.
      if (!action) {
        *result = why;
        return false;
      }
      actions.push_back(*action);
    }
    const fs::path file = fs::path(options_.pluginFolder) / kPluginSettingsFile;
    const std::optional<SettingsFileStamp> before = StampOf(file);
    if (!ChooseSettings(host_, op_, options_.project, std::move(actions), result)) return false;
    // The plug-in says nothing when it cannot write its settings; the run goes on with them all the same.
    const std::optional<SettingsFileStamp> after = StampOf(file);
    if (!after || after == before)
      err_ << "skelvane: the plug-in could not save its settings as " << file.string()
           << " (is its folder writable?): this run uses them, the next one does not find them\n"
           << std::flush;
    *result = "project " + options_.project;
    return true;
  }

  // What tells a file written anew from the one before.
  struct SettingsFileStamp {
    uint64_t inode = 0;
    int64_t modified = 0;  // nanoseconds
    bool operator==(const SettingsFileStamp&) const = default;
  };
  static std::optional<SettingsFileStamp> StampOf(const fs::path& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return SettingsFileStamp{static_cast<uint64_t>(status.st_ino),
                             static_cast<int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
  }

  // What the path list and the movies will take, from the cameras the plug-in made (a key a frame),
  // refused beyond the frames allowed before anything is written.
  bool Size(std::string* result) {
    int64_t movies = 0, frames = 0;
    for (Node* node : host_.GetScene().NodeList()) {
      Object* object = node->GetObjectRef();
      if (!object || object->SuperClassID() != CAMERA_CLASS_ID || node->NumKeys() == 0) continue;
      // A key at each end beyond the frames: the movie has one frame less than its camera keys.
      ++movies;
      frames += node->NumKeys() - 1;
    }
    const int64_t bytes = frames * (kCameraPathBytesPerFrame + FrameBytes());
    *result = std::to_string(movies) + " movies, " + std::to_string(frames) + " frames, up to " + BytesText(bytes);
    if (frames <= options_.maxFrames) return true;
    *result = "the production makes " + std::to_string(frames) + " frames in " + std::to_string(movies) +
              " movies (up to " + BytesText(bytes) + "), more than the " + std::to_string(options_.maxFrames) +
              " that --max-frames allows";
    return false;
  }

  // A movie frame at its largest: uncompressed, at the size the settings give.
  int64_t FrameBytes() const {
    int64_t width = 0, height = 0;
    if (plugin_)
      plugin_->DumpSettings([&](const std::string& line) {
        if (line.starts_with("bitmapWidth ")) width = std::atoll(line.c_str() + 12);
        if (line.starts_with("bitmapHeight ")) height = std::atoll(line.c_str() + 13);
      });
    return width * height * (options_.movieType == "avi" ? 3 : 1);
  }

  bool PathList(std::string* result) {
    if (!Press(kRenderingPanelName, kPathListButton, result)) return false;
    // A failed list leaves an earlier PathList.TXT in place, which is no result of this run: the
    // system's box is the last word.
    if (op_.TakeErrorShown()) return false;
    std::vector<PathMovie> movies;
    if (!ReadMovies(&movies, result)) return false;
    int64_t frames = 0;
    for (const PathMovie& movie : movies) frames += movie.frames > 0 ? int64_t{movie.frames} + 1 : 0;
    *result = std::to_string(movies.size()) + " movies, " + std::to_string(frames) + " frames";
    out_ << "path list: " << PathListPath() << "\n" << std::flush;
    return true;
  }

  bool World(std::string* result) {
    size_t meshes = 0;
    for (const std::string& model : options_.worlds) {
      std::vector<SceneNode*> nodes;
      std::string error;
      std::vector<std::string> notes;
      if (!ImportModel(host_, model, ModelUpAxis::Auto, &nodes, &error, &notes)) {
        *result = "cannot import the world \"" + model + "\": " + error;
        return false;
      }
      for (const std::string& note : notes) out_ << "world note: " << note << "\n" << std::flush;
      meshes += nodes.size();
    }
    *result = std::to_string(meshes) + " meshes";
    return true;
  }

  // The production as the batch rendering would start on it, for `render-movie` to take up elsewhere.
  bool Prepare(std::string* result) {
    const fs::path project(options_.project);
    std::error_code error;
    fs::create_directories(project / "Max", error);
    std::string why;
    if (!SaveSceneFile(host_, (project / kPreparedScene).string(), &why)) {
      *result = why;
      return false;
    }
    const std::string settings = (fs::path(options_.pluginFolder) / kPluginSettingsFile).string();
    std::string bytes;
    if (!ReadEntireFile(settings, &bytes) || bytes.empty()) {
      *result = "the plug-in kept no settings file \"" + settings + "\" (is its folder writable?)";
      return false;
    }
    const std::string record =
        FormatRenderRecord({options_.movieType, options_.hideRails, options_.movieQuality, options_.look});
    if (!ReplaceFileWith((project / kPreparedSettings).string(), bytes.data(), bytes.size(), &why) ||
        !ReplaceFileWith((project / kPreparedRecord).string(), record.data(), record.size(), &why)) {
      *result = why;
      return false;
    }
    out_ << "prepared scene: " << (project / kPreparedScene).string() << "\n" << std::flush;
    return true;
  }

  bool Movies(std::string* result) {
    std::vector<PathMovie> movies;
    if (!ReadMovies(&movies, result)) return false;
    const fs::path images = fs::path(options_.project) / kImageFolder;
    toRender_ = 0;
    uint64_t frames = 0;
    for (const PathMovie& movie : movies) {
      if (movie.frames <= 0) continue;
      ++toRender_;
      const fs::path file = images / (movie.id + "." + options_.movieType);
      std::string why;
      if (!options_.skipExisting || !MovieReady(file.string(), movie.frames, &why))
        frames += static_cast<uint64_t>(movie.frames) + 1;
    }
    if (bar_) bar_->Start(frames);
    host_.Status().SetPushListener([this](const std::string& prompt) { MovieStarted(prompt); });
    std::optional<RenderSummary> summary = RenderMoviesOfPathList(
        host_, op_, options_.project,
        {options_.movieType, options_.skipExisting, options_.hideRails, options_.movieQuality}, result);
    host_.Status().SetPushListener(nullptr);
    if (bar_) bar_->Finish();
    if (!summary) return false;
    out_ << "movies: " << images.string() << ": " << summary->ready << " of " << toRender_ << " ready ("
         << summary->rendered << " rendered, " << summary->skipped << " skipped)\n"
         << std::flush;
    *result = std::to_string(summary->rendered) + " rendered, " + std::to_string(summary->skipped) + " skipped";
    return summary->errors == 0 && summary->ready == toRender_;
  }

  // The plug-in names the movie it starts on the status line; the frames come from the range it set.
  void MovieStarted(const std::string& prompt) {
    if (options_.quiet || !prompt.starts_with(kRenderingPrompt)) return;
    int number = 0;
    char id[64] = {};
    if (std::sscanf(prompt.c_str() + sizeof kRenderingPrompt - 1, "%d <%63[^>]>", &number, id) != 2) return;
    Interval range = host_.GetAnimRange();
    int frames = (range.End() - range.Start()) / GetTicksPerFrame() + 1;
    const std::string label = "[" + std::to_string(number) + "/" + std::to_string(toRender_) + "] " + id;
    if (bar_)
      bar_->Movie(label);
    else
      err_ << label << " " << frames << " frames\n" << std::flush;
  }

  std::string PathListPath() const { return (fs::path(options_.project) / kPathListFile).string(); }

  bool ReadMovies(std::vector<PathMovie>* movies, std::string* result) {
    std::string text;
    if (!ReadEntireFile(PathListPath(), &text)) {
      *result = "no path list \"" + PathListPath() + "\"";
      return false;
    }
    *movies = ReadPathList(text).movies;
    return true;
  }

  const ProduceOptions& options_;
  Host& host_;
  const PluginModule* plugin_;
  ProductionOperator& op_;
  std::ostream& out_;
  std::ostream& err_;
  ProductionBar* bar_;
  int toRender_ = 0;
};

// What can be known wrong before the host starts: a command line that cannot be run.
bool CheckBeforeStart(ProduceOptions& options, std::ostream& err) {
  std::error_code error;
  if (!fs::is_regular_file(options.network, error)) {
    err << "skelvane: cannot read the network \"" << options.network
        << "\": " << (fs::exists(options.network, error) ? "not a file" : "no such file") << "\n";
    return false;
  }
  for (const std::string& world : options.worlds) {
    if (!fs::is_regular_file(world, error)) {
      err << "skelvane: cannot read the world \"" << world << "\": no such file\n";
      return false;
    }
  }
  for (const SettingAssignment& set : options.settings) {
    std::string why;
    if (!SettingsDialogAction(set.field, set.value, &why)) {
      err << "skelvane: --set " << set.field << ": " << why << "\n";
      return false;
    }
  }
  // The dialogs hand the plug-in full paths, as a person's choice would.
  options.network = fs::absolute(options.network, error).lexically_normal().string();
  fs::path project = fs::absolute(options.project, error).lexically_normal();
  if (project.has_filename() == false) project = project.parent_path();
  fs::create_directories(project, error);
  if (!fs::is_directory(project, error)) {
    err << "skelvane: cannot make the project folder \"" << project.string() << "\"\n";
    return false;
  }
  if (access(project.c_str(), W_OK) != 0) {
    err << "skelvane: the project folder \"" << project.string() << "\" cannot be written\n";
    return false;
  }
  options.project = project.string();
  RemoveLeftovers(options.project, err);
  if (options.pluginFolder.empty()) options.pluginFolder = ProgramFolder();
  if (!fs::is_directory(options.pluginFolder, error)) {
    err << "skelvane: no plug-in folder \"" << options.pluginFolder << "\"\n";
    return false;
  }
  return true;
}

}  // namespace

int RunProduce(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, bool showProgress) {
  if (AsksForHelp(args)) {
    out << kProduceUsage;
    return kExitDone;
  }
  std::optional<ProduceOptions> options = ParseProduceOptions(args, err);
  if (!options || !CheckBeforeStart(*options, err)) return kExitCannotRun;

  std::unique_ptr<ProgramHost> program = ProgramHost::Start(options->pluginFolder, err);
  if (!program) return kExitCannotRun;
  ProductionOperator op(out);
  ScopedOperator scoped(op);
  op.AddFile(options->network);
  program->Renderer().Options().look = options->look;
  std::unique_ptr<ProductionBar> bar;
  if (showProgress && !options->quiet) {
    bar = std::make_unique<ProductionBar>(err);
    program->Renderer().Options().progress = bar.get();
  }
  return Production(*options, program->GetHost(), &program->Plugin(), op, out, err, bar.get()).Run();
}

}  // namespace host::app
