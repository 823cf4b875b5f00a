/*
 * Renders a single movie of a prepared production and puts the finished file into the project's
 * image folder. Run looks the movie up in the path list, reads how the production is rendered and
 * stops early when a complete movie is already there. Otherwise it builds a private folder with a
 * one-movie project, starts the plug-in from that folder, loads the prepared scene, runs the batch
 * rendering there and renames the result into place. The private folder must be filled before the
 * program starts, because the plug-in's settings lie beside its module.
 */
#include "host/jobs/render_movie_command.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>

#include "host/core/leftovers.h"
#include "host/core/replacing_file.h"
#include "host/core/scene_file.h"
#include "host/hosting/command_line.h"
#include "host/hosting/program_host.h"
#include "host/jobs/batch_rendering.h"
#include "host/jobs/path_list.h"
#include "host/jobs/prepared_production.h"

namespace host::app {
namespace {

namespace fs = std::filesystem;

struct RenderMovieOptions {
  std::string project, id, pluginFolder;
  bool force = false;
};

// Words without a dash are collected in order and must be exactly two, the folder and then the
// identifier; options may stand before, between or after them. On success pluginFolder is filled
// in, with the program's own folder when none was given.
std::optional<RenderMovieOptions> Parse(const std::vector<std::string>& args, std::ostream& err) {
  RenderMovieOptions options;
  auto fail = [&err](const std::string& what) {
    err << "skelvane: " << what << "\n" << kRenderMovieUsage;
    return std::nullopt;
  };
  std::vector<std::string> words;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--force") {
      options.force = true;
    } else if (args[i] == "--plugins") {
      if (i + 1 >= args.size()) return fail("--plugins needs a folder");
      options.pluginFolder = args[++i];
    } else if (args[i].starts_with("-")) {
      return fail("unknown option \"" + args[i] + "\"");
    } else {
      words.push_back(args[i]);
    }
  }
  if (words.size() != 2) return fail("render-movie takes a project folder and a movie identifier");
  options.project = words[0];
  options.id = words[1];
  if (!IsMovieIdentifier(options.id))
    return fail("\"" + options.id + "\" is no movie identifier (three digits, r or v, three digits)");
  if (options.pluginFolder.empty()) options.pluginFolder = ProgramFolder();
  return options;
}

// Made for one call of Run. It keeps references to the options and both streams, so these must
// outlive it.
class OneMovie {
 public:
  OneMovie(const RenderMovieOptions& options, std::ostream& out, std::ostream& err)
      : options_(options), out_(out), err_(err) {}
  // private_ is empty when Run ended before it needed the folder, and then there is nothing to
  // remove. The program started in Run is a local there and is gone by now. Removal does not
  // follow the module's link, so the installed module stays, and a failed removal is passed over.
  ~OneMovie() {
    std::error_code error;
    if (!private_.empty()) fs::remove_all(private_, error);
  }

  int Run() {
    std::error_code error;
    project_ = fs::absolute(options_.project, error).lexically_normal();
    // A trailing slash survives normalising: "/work/film/" has an empty last part, and parent_path
    // turns it into "/work/film".
    if (!project_.has_filename()) project_ = project_.parent_path();
    RemoveLeftovers(project_.string(), err_);
    std::string list;
    if (!ReadEntireFile(project_ / kPathListFile, &list))
      return Fail("no path list \"" + (project_ / kPathListFile).string() + "\"");
    const std::string key = MovieKey(options_.id);
    // Points into reading, which must live as long as it is used. The loop runs to the end, so of
    // two entries with the same key the last one counts.
    const PathMovie* movie = nullptr;
    const PathListReading reading = ReadPathList(list);
    for (const PathMovie& listed : reading.movies)
      if (listed.key == key) movie = &listed;
    if (movie == nullptr)
      return Fail("the path list \"" + (project_ / kPathListFile).string() + "\" lists no movie " + options_.id);
    if (movie->frames <= 0) return Fail("the movie " + key + " lists no frames: the batch rendering leaves it out");

    std::string why;
    std::optional<RenderRecord> record = ReadRenderRecord(project_.string(), &why);
    if (!record) return Fail(why);
    const std::string target = MoviePath(project_.string(), key, record->movieType);
    // Tested before the private folder is made and the program started, so a repeated call costs
    // little. The record has to be read first, since the target's path depends on its movie type.
    if (!options_.force && MovieReady(target, movie->frames, &why)) {
      // Widened to 64 bits before the 1 is added, so the largest int cannot overflow. A movie
      // listed with 250 frames is reported as 251.
      out_ << "render-movie: " << target << ": ready (" << int64_t{movie->frames} + 1 << " frames)\n" << std::flush;
      return kExitDone;
    }
    if (!MakePrivateFolder(key, movie->frames, &why)) return Fail(why);

    std::unique_ptr<ProgramHost> program = ProgramHost::Start((private_ / "plugins").string(), err_);
    if (!program) return kExitFailed;
    Host& host = program->GetHost();
    program->Renderer().Options().look = record->look;
    SceneLoadResult loaded = LoadSceneFile(host, (project_ / kPreparedScene).string());
    if (!loaded.ok) return Fail("cannot load the prepared scene: " + loaded.error);
    for (const std::string& warning : loaded.warnings) err_ << "render-movie: " << warning << "\n";

    ProductionOperator op(out_);
    ScopedOperator scoped(op);
    const std::string privateProject = (private_ / "project").string();
    op.TakeErrorShown();
    if (!ChooseSettings(host, op, privateProject, {}, &why)) return Failed(op, why);
    // Type, rails and quality come from the record, so the movie matches the rest of its
    // production. The private path list holds one movie, hence the test below for exactly one
    // ready and one rendered.
    std::optional<RenderSummary> summary = RenderMoviesOfPathList(
        host, op, privateProject, {record->movieType, false, record->hideRails, record->movieQuality}, &why);
    if (!summary) return Failed(op, why);
    if (op.TakeErrorShown() || summary->errors != 0 || summary->ready != 1 || summary->rendered != 1)
      return Failed(op, "the movie " + key + " was not rendered");

    // The plug-in checked the movie under its own name; it moves into Img whole.
    const fs::path rendered = private_ / "project" / kImageFolder / fs::path(target).filename();
    // A failure here is not tested by itself: the rename then fails too and puts its own reason
    // into error.
    fs::create_directories(project_ / kImageFolder, error);
    // Rename replaces a file already at the target, so under --force the old movie stays in place
    // until the new one is finished.
    fs::rename(rendered, target, error);
    if (error)
      return Fail("cannot move the movie \"" + rendered.string() + "\" to \"" + target + "\": " + error.message());
    if (!MovieReady(target, movie->frames, &why)) return Fail("the movie \"" + target + "\" is not complete: " + why);
    out_ << "render-movie: " << target << ": rendered (" << int64_t{movie->frames} + 1 << " frames)\n" << std::flush;
    return kExitDone;
  }

 private:
  int Fail(const std::string& why) {
    out_ << "skelvane: " << why << "\n" << std::flush;
    return kExitFailed;
  }
  // The system's own box said what failed, when it showed one.
  int Failed(ProductionOperator& op, const std::string& why) {
    if (op.TakeErrorShown()) return kExitFailed;
    return Fail(why);
  }

  // private/plugins: the module as installed, with the production's settings beside it (the plug-in
  // keeps its settings beside its module); private/project: the path list of this one movie and its
  // camera path file.
  bool MakePrivateFolder(const std::string& key, int frames, std::string* why) {
    const fs::path work = project_ / kFarmWorkFolder;
    std::error_code error;
    fs::create_directories(work, error);
    // Machine name and process number keep apart runs that work on the same project at once. The
    // member is set before anything is created, so the destructor also clears a half-built folder.
    private_ = work / (key + "-" + MachineName() + "-" + std::to_string(getpid()));
    // Clears what an earlier process with the same number may have left. The loop below depends on
    // it, because create_directories returns false for a folder that already exists.
    fs::remove_all(private_, error);
    for (const char* folder : {"plugins", "project/Cam", "project/Img"}) {
      if (!fs::create_directories(private_ / folder, error)) {
        *why = "cannot make the folder \"" + (private_ / folder).string() + "\": " + error.message();
        return false;
      }
    }
    // Resolved to an absolute path, since a relative link target would be looked up from the
    // link's own folder. It also fails when the module does not exist.
    const fs::path module = fs::canonical(fs::path(options_.pluginFolder) / kPluginModuleFileName, error);
    if (error) {
      *why = "no plug-in module in \"" + options_.pluginFolder + "\"";
      return false;
    }
    fs::create_symlink(module, private_ / "plugins" / kPluginModuleFileName, error);
    if (error) {
      *why = "cannot link the plug-in module into \"" + private_.string() + "\": " + error.message();
      return false;
    }
    std::string settings, camera;
    if (!ReadEntireFile(project_ / kPreparedSettings, &settings)) {
      *why = "no settings of the production \"" + (project_ / kPreparedSettings).string() +
             "\": prepare it with `skelvane produce ... --until pathlist`";
      return false;
    }
    // Only tested here, so that a missing scene is reported before the program starts; Run loads
    // it from the project itself.
    if (fs::is_regular_file(project_ / kPreparedScene, error) == false) {
      *why = "no prepared scene \"" + (project_ / kPreparedScene).string() +
             "\": prepare it with `skelvane produce ... --until pathlist`";
      return false;
    }
    const fs::path cameraPath = project_ / "Cam" / (key + ".Cam");
    if (!ReadEntireFile(cameraPath, &camera)) {
      *why = "no camera path file \"" + cameraPath.string() + "\"";
      return false;
    }
    // For a key K with 250 frames this gives the line "1" and then the line "1 K 250". The count
    // is written as listed, without the extra frame of the messages.
    const std::string list = "1\n1 " + key + " " + std::to_string(frames) + "\n";
    // The chain stops at the first write that fails, so a later one cannot overwrite its reason.
    return ReplaceFileWith((private_ / "plugins" / kPluginSettingsFile).string(), settings.data(), settings.size(),
                           why) &&
           ReplaceFileWith((private_ / "project" / "Cam" / (key + ".Cam")).string(), camera.data(), camera.size(),
                           why) &&
           ReplaceFileWith((private_ / "project" / kPathListFile).string(), list.data(), list.size(), why);
  }

  const RenderMovieOptions& options_;
  std::ostream& out_;
  std::ostream& err_;
  fs::path project_, private_;
};

}  // namespace

const char* const kRenderMovieUsage =
    "usage: skelvane render-movie DIR ID [--force] [--plugins DIR]\n"
    "  Renders the movie ID of DIR/PathList.TXT into DIR/Img exactly as the batch rendering does, from the\n"
    "  production `skelvane produce ... --until pathlist` prepared in DIR/Max.\n"
    "  --force          renders it again even when a complete movie is there\n"
    "  --plugins DIR    the folder of the plug-in module (default: the program's folder)\n"
    "  Exit status: 0 when the movie is ready (rendered, or already there), 1 when the system reported a\n"
    "  failure (its message is the last thing printed), 2 for a command line that cannot be run.\n";

int RunRenderMovie(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // Asked before parsing, so help needs neither folder nor identifier. It goes to out, while a
  // refused command line prints the usage on err.
  if (AsksForHelp(args)) {
    out << kRenderMovieUsage;
    return kExitDone;
  }
  std::optional<RenderMovieOptions> options = Parse(args, err);
  if (!options) return kExitCannotRun;
  // The temporary lives until Run has returned, so the private folder is cleared on success and
  // failure alike.
  return OneMovie(*options, out, err).Run();
}

}  // namespace host::app
