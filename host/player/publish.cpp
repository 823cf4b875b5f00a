/*
 * Writes a production as a folder of static files that mirrors the addresses of the play server.
 * RunPublishCommand checks the production with CheckProject and stops at faults unless forced;
 * PublishProject then settles whether the target may be replaced. WriteSite fills a staging folder
 * beside the target, and renames put it in place, so the target stays untouched until the new site
 * is complete. WriteSite reads the path list again for itself and takes nothing from the check.
 */
#include "host/player/publish.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

#include "host/core/replacing_file.h"
#include "host/hosting/command_line.h"
#include "host/player/path_check.h"
#include "host/player/project_server.h"

namespace host {
namespace {

namespace fs = std::filesystem;

bool WriteFile(const fs::path& path, const void* data, size_t size, std::string* why) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
  file.close();
  // Looked at after the close, since buffered data may fail to reach the disk only then. A failed
  // open also leaves the stream in a failed state, so this one test covers opening, writing and
  // closing.
  if (!file) *why = "cannot write " + path.string();
  return static_cast<bool>(file);
}

bool CopyFile(const fs::path& from, const fs::path& to, uint64_t* bytes, std::string* why) {
  std::error_code error;
  // Makes folders such as project/Img with the first file that needs them, so a site without
  // camera path files has no empty folders for them.
  fs::create_directories(to.parent_path(), error);
  if (!error) fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
  if (error) {
    *why = "cannot copy " + from.string() + " to " + to.string() + " (" + error.message() + ")";
    return false;
  }
  *bytes += fs::file_size(to, error);
  return true;
}

bool IsInside(const fs::path& inner, const fs::path& outer) {
  // Compares whole path components, not characters: "/a/bc" is not inside "/a/b", though the text
  // begins the same. A path counts as inside itself. Both paths must be resolved beforehand, as
  // links and ".." are not followed here.
  auto i = inner.begin();
  for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
    if (i == inner.end() || *i != *o) return false;
  return true;
}

// The site's files in the staging folder: the page, the listing, the path list, the movies and the camera
// path files the list names.
bool WriteSite(const fs::path& project, const fs::path& site, PublishResult* result, std::string* why) {
  std::error_code error;
  fs::create_directories(site / "project", error);
  if (error) {
    *why = "cannot make " + (site / "project").string() + " (" + error.message() + ")";
    return false;
  }
  // As `skelvane play` serves them: the page's files below player/, its index.html at the root too.
  fs::create_directories(site / "player", error);
  for (size_t i = 0; i < kPlayerPage.count; ++i) {
    const PageFile& file = kPlayerPage.files[i];
    if (!WriteFile(site / "player" / file.name, file.bytes, file.size, why)) return false;
    result->bytes += file.size;
  }
  const PageFile* index = kPlayerPage.Find("index.html");
  if (index && !WriteFile(site / "index.html", index->bytes, index->size, why)) return false;
  std::string list;
  if (!ReadEntireFile((project / "PathList.TXT").string(), &list)) {
    *why = "cannot read " + (project / "PathList.TXT").string();
    return false;
  }
  if (!CopyFile(project / "PathList.TXT", site / "project" / "PathList.TXT", &result->bytes, why)) return false;

  const MovieFiles files = ListMovieFiles(project.string());
  // Movies and camera path files share this set; their names begin with different folders and
  // cannot clash. It keeps a file that several lines use from being copied and counted twice.
  std::set<std::string> copied;
  std::vector<std::string> movies;
  for (const PathMovie& movie : ReadPathList(list).movies) {
    // A movie without a positive frame count is given no file, and a movie whose file is missing
    // is left out without an error. The latter happens with --force, since the check reports it as
    // a fault.
    const std::string name = movie.frames > 0 ? FindMovieFile(files, movie) : "";
    if (!name.empty() && copied.insert(name).second) {
      if (!CopyFile(project / name, site / "project" / name, &result->bytes, why)) return false;
      movies.push_back(name);
      ++result->movies;
    }
    // The plan draws each movie's track from its camera path file, under the identifier the line writes.
    for (const char* folder : {"Cam", "C18"}) {
      // The folder's name is also the file's type: the identifier "005r007" gives
      // "Cam/005r007.Cam" and "C18/005r007.C18".
      const std::string camera = std::string(folder) + "/" + movie.id + "." + folder;
      // Camera path files are optional, so a missing one is passed over. The existence test comes
      // first, so that the set holds only files that are there.
      if (!fs::is_regular_file(project / camera, error) || !copied.insert(camera).second) continue;
      if (!CopyFile(project / camera, site / "project" / camera, &result->bytes, why)) return false;
      ++result->cameraFiles;
    }
  }
  // Collected in the order of the path list; sorted to match the order in which the play server
  // lists them.
  std::sort(movies.begin(), movies.end());
  const std::string listing = MovieListingJson(movies);
  const std::string marker = "A production published by skelvane publish; publishing again replaces this folder.\n";
  // The marker is written last, after everything else has succeeded, so a folder that carries it
  // holds a finished site.
  return WriteFile(site / "movies.json", listing.data(), listing.size(), why) &&
         WriteFile(site / kSiteMarker, marker.data(), marker.size(), why);
}

}  // namespace

bool PublishProject(const std::string& projectFolder, const std::string& out, PublishResult* result, std::string* why) {
  *result = PublishResult{};
  std::error_code error;
  // Both paths are resolved to absolute ones without links or "..", which the comparison by
  // components below relies on. weakly_canonical also accepts a target that does not exist yet.
  const fs::path project = fs::weakly_canonical(projectFolder, error);
  fs::path target = fs::weakly_canonical(fs::absolute(out, error), error);
  // The root folder has no file name, so no sibling names could be made from it.
  if (error || target.filename().empty()) {
    *why = "the site folder \"" + out + "\" cannot be used";
    return false;
  }
  // Replacing the site must never take the production with it, nor write the site into what it copies.
  if (IsInside(project, target) || IsInside(target, project)) {
    *why = "the site folder " + target.string() + " cannot hold the project folder or lie inside it";
    return false;
  }
  const bool exists = fs::exists(target, error);
  if (exists) {
    if (!fs::is_directory(target, error)) {
      *why = target.string() + " is a file, not a folder for the site";
      return false;
    }
    // A folder with content is accepted only when it carries the marker, so a mistyped OUT does
    // not replace somebody's files.
    if (!fs::is_empty(target, error) && !fs::is_regular_file(target / kSiteMarker, error)) {
      *why = target.string() + " holds files of its own (no site published before): choose a new or empty folder";
      return false;
    }
  }
  const std::string suffix = std::to_string(getpid());
  // Beside the target and not in a temporary folder, because a rename works only within one file
  // system. For the target "site" and process 4242 the names are "site.part-4242" and
  // "site.old-4242"; the number keeps runs at the same time apart.
  const fs::path staging = target.parent_path() / (target.filename().string() + ".part-" + suffix);
  const fs::path old = target.parent_path() / (target.filename().string() + ".old-" + suffix);
  // Clears what an interrupted run with the same process number may have left, which would
  // otherwise end up in the new site.
  fs::remove_all(staging, error);
  if (!WriteSite(project, staging, result, why)) {
    fs::remove_all(staging, error);
    return false;
  }
  // An empty folder is replaced by the rename itself; a site before is moved away first.
  const bool moveOld = exists && !fs::is_empty(target, error);
  // If the old site cannot be moved away the next rename is skipped, and the error branch finds
  // the target still in place.
  if (moveOld) fs::rename(target, old, error);
  if (!error) fs::rename(staging, target, error);
  if (error) {
    *why = "cannot put the site in place at " + target.string() + " (" + error.message() + ")";
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    // When the second rename is the one that failed, the target's name is free and the old site
    // goes back to it.
    if (moveOld && !fs::exists(target, ignored)) fs::rename(old, target, ignored);
    return false;
  }
  // The old site is deleted last, once the new one stands under the target's name.
  if (moveOld) fs::remove_all(old, error);
  return true;
}

const char* const kPublishUsage =
    "usage: skelvane publish DIR OUT [--force]\n"
    "  writes the production in the project folder DIR as a static site into the folder OUT: the player's\n"
    "  page, DIR/PathList.TXT and the movies and camera path files it names, for any web server that\n"
    "  serves files (python3 -m http.server --directory OUT, a bucket, a pages host); no program of ours\n"
    "  runs there. OUT is made, or is empty, or is a site published before, which is replaced.\n"
    "  The production is checked as check-paths checks it, its findings printed.\n"
    "  --force    publishes a production with faults as it is (the page tells them)\n"
    "  exit status 0 when published, 1 when the production has faults (without --force) or the site\n"
    "  cannot be written, 2 for a command line that cannot be run or a path list that cannot be read\n";

int RunPublishCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::vector<std::string> folders;
  bool force = false;
  for (size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "-h") {
      out << kPublishUsage;
      return 0;
    } else if (args[i] == "--force") {
      force = true;
    } else if (args[i].starts_with("-") || folders.size() == 2) {
      err << "skelvane: unexpected argument \"" << args[i] << "\"\n" << kPublishUsage;
      return kExitCannotRun;
    } else {
      folders.push_back(args[i]);
    }
  }
  if (folders.size() != 2) {
    err << "skelvane: publish needs a project folder and a site folder\n" << kPublishUsage;
    return kExitCannotRun;
  }
  const PathCheck check = CheckProject(folders[0]);
  if (!check.readable) {
    err << "skelvane: " << check.error << "\n";
    // --force does not help here: without a readable path list there is nothing to publish.
    return kExitCannotRun;
  }
  const std::string name = (fs::path(folders[0]) / "PathList.TXT").string();
  // Printed before the decision, so the faults are shown both when publishing is refused and when
  // it is forced.
  for (const PathFinding& finding : check.findings) out << FormatFinding(name, finding) << "\n";
  if (check.Faults() > 0 && !force) {
    err << "skelvane: the production has " << check.Faults() << (check.Faults() == 1 ? " fault" : " faults")
        << ": nothing is published (--force publishes it as it is)\n";
    return kExitFailed;
  }
  PublishResult result;
  std::string why;
  if (!PublishProject(folders[0], folders[1], &result, &why)) {
    err << "skelvane: " << why << "\n";
    return kExitFailed;
  }
  // The size is rounded up to whole units of 1048576 bytes: one byte shows as 1 MB and 1048577
  // bytes as 2 MB.
  out << "published " << result.movies << (result.movies == 1 ? " movie" : " movies") << " and " << result.cameraFiles
      << " camera path files (" << (result.bytes + (1 << 20) - 1) / (1 << 20) << " MB) into " << folders[1] << "\n"
      << "serve it with any web server that serves files, for example: python3 -m http.server --directory "
      << folders[1] << "\n";
  return 0;
}

}  // namespace host
