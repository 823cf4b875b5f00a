/*
 * Reads a production's path list and reports what is wrong or noteworthy about it, as findings
 * tied to its lines. CheckProject drives the work: it reads PathList.TXT, hands the parsed lines
 * to CheckPathGraph, then looks up and decodes the movie files and compares their frames with the
 * list. Both stages append to one vector of findings, which is sorted by line at the end.
 * ListMovieFiles scans Img once and FindMovieFile answers from that scan, so the scan must come
 * first. The server and the publisher use the same two functions.
 */
#include "host/player/path_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "host/core/regular_file.h"
#include "host/core/replacing_file.h"
#include "host/player/movie_decoder.h"
#include "host/render/coded_movie_reader.h"

namespace host {
namespace {

namespace fs = std::filesystem;

void Fault(std::vector<PathFinding>* out, int line, std::string text) { out->push_back({line, true, std::move(text)}); }
void Note(std::vector<PathFinding>* out, int line, std::string text) { out->push_back({line, false, std::move(text)}); }

// Where a line names other movies, and what it calls each place.
std::vector<std::pair<std::string, std::string>> NamedMovies(const PathMovie& m) {
  std::vector<std::pair<std::string, std::string>> named;
  // A line without branches names no other movie here, whatever its link fields hold.
  if (!m.hasBranches) return named;
  auto add = [&](const std::string& target, const char* where) {
    // These three name no movie, so they must not reach the lookup in CheckPathGraph, which would
    // report them as undefined.
    if (target.empty() || target == "*" || target == "Exit") return;
    named.push_back({target, where});
  };
  add(m.start.target, "start link");
  add(m.end.target, "end link");
  add(m.left, "left branch");
  add(m.forward, "forward branch");
  add(m.right, "right branch");
  for (const PathBranch& b : m.branches) add(b.target, "shared branch");
  return named;
}

// The movies the viewer can go on to from this one, by key.
std::set<std::string> NextMovies(const PathMovie& m) {
  std::set<std::string> next;
  if (!m.hasBranches) return next;
  // The start and end links are left out, unlike in NamedMovies: a movie named only by those still
  // counts as one that no other movie leads to.
  for (const std::string* t : {&m.left, &m.forward, &m.right}) next.insert(*t);
  for (const PathBranch& b : m.branches) next.insert(b.target);
  next.erase("Exit");
  next.erase("");
  return next;
}

// FLIC and AVI movies decoded as the page decodes them; MP4 and WebM, which the browser decodes, read
// through the media libraries.
bool CountFrames(const std::string& path, int64_t* frames, std::string* why) {
  MovieType type;
  // A path whose type is unknown goes on to DecodeMovieFile below, which then gives the reason for
  // a failure.
  if (MovieTypeOfPath(path, &type) && IsCodedMovie(type)) {
    CodedMovieFacts facts;
    std::string error;
    const bool read = ReadCodedMovieFile(path, &facts, &error);
    *frames = facts.frames;
    *why = error;
    return read;
  }
  DecodedMovie movie;
  if (!DecodeMovieFile(path, false, &movie, why)) return false;
  *frames = movie.frames;
  return true;
}

// One "Exit" among the branches is enough: a movie whose left branch is another movie and whose
// right branch is "Exit" ends a route.
bool EndsRoute(const PathMovie& m) {
  if (!m.hasBranches) return false;
  if (m.left == "Exit" || m.forward == "Exit" || m.right == "Exit") return true;
  return std::any_of(m.branches.begin(), m.branches.end(), [](const PathBranch& b) { return b.target == "Exit"; });
}

}  // namespace

int PathCheck::Faults() const {
  return static_cast<int>(
      std::count_if(findings.begin(), findings.end(), [](const PathFinding& f) { return f.fault; }));
}

// Whatever is no fault is a note, so the two counts add up to the number of findings.
int PathCheck::Notes() const { return static_cast<int>(findings.size()) - Faults(); }

MovieFiles ListMovieFiles(const std::string& projectFolder) {
  MovieFiles files;
  std::error_code error;
  // A missing Img folder sets the error at once and gives an empty listing, not a failure. An
  // error while moving on ends the loop with the names found so far.
  for (fs::directory_iterator it(fs::path(projectFolder) / "Img", error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = "Img/" + it->path().filename().string();
    // The last dot counts: "Img/a.b.FLC" has the type ".FLC".
    const size_t dot = name.rfind('.');
    // An error code of its own, so that one entry whose kind cannot be read is passed over and
    // does not end the loop through error.
    std::error_code kind;
    if (dot == std::string::npos || !it->is_regular_file(kind)) continue;
    std::string typed = name;
    // Only the type is lowered, so "Img/005R007.FLC" gets the key "Img/005R007.flc" and the case
    // of the identifier still matters. The lambda takes unsigned char because tolower is undefined
    // for negative values.
    std::transform(typed.begin() + static_cast<std::ptrdiff_t>(dot), typed.end(),
                   typed.begin() + static_cast<std::ptrdiff_t>(dot),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string type = typed.substr(dot);
    if (type != ".flc" && type != ".fli" && type != ".avi" && type != ".mp4" && type != ".webm") continue;
    files.names.push_back(name);
    // Of two names that differ only in the case of their type, the first in byte order is kept.
    const auto [at, added] = files.byLowerType.insert({typed, name});
    // With both "Img/a.flc" and "Img/a.FLC" present the entry becomes "Img/a.FLC", since capitals
    // sort first. FindMovieFile therefore looks for the lower-case name in names before it uses
    // this entry.
    if (!added && name < at->second) at->second = name;
  }
  // The folder is read in no particular order, and the binary search in FindMovieFile needs the
  // names sorted.
  std::sort(files.names.begin(), files.names.end());
  return files;
}

std::string FindMovieFile(const MovieFiles& files, const PathMovie& movie) {
  // The identifier is the outer loop, so a .webm under movie.id is taken before a .flc under
  // movie.key.
  for (const std::string& id : {movie.id, movie.key})
    for (const char* type : {".flc", ".fli", ".avi", ".mp4", ".webm"}) {
      const auto at = files.byLowerType.find("Img/" + id + type);
      if (at == files.byLowerType.end()) continue;
      // The name as the renderer writes it by default, when it is there, before another case of it.
      return std::binary_search(files.names.begin(), files.names.end(), at->first) ? at->first : at->second;
    }
  return "";
}

std::vector<PathFinding> CheckPathGraph(const PathListReading& reading) {
  std::vector<PathFinding> findings;
  // Filled completely before the branches are looked at, so that a line may name a movie defined
  // further down.
  std::map<std::string, int> defined;  // key -> line of its first definition
  for (const PathMovie& m : reading.movies) {
    // insert leaves an existing entry alone, so a third definition is also reported against the
    // line of the first.
    const auto [at, added] = defined.insert({m.key, m.line});
    if (!added)
      Fault(&findings, m.line,
            "movie " + m.id + " is defined again (first at line " + std::to_string(at->second) + ")");
  }
  for (const auto& [line, text] : reading.skipped)
    Note(&findings, line, "\"" + text + "\" is no movie identifier: the line is left out");
  if (reading.unclosedCommentLine)
    Fault(&findings, reading.unclosedCommentLine, "the comment opened here never closes: nothing after it is read");

  std::set<std::string> reached;
  for (size_t i = 0; i < reading.movies.size(); ++i) {
    const PathMovie& m = reading.movies[i];
    for (const std::string& problem : m.problems) Fault(&findings, m.line, problem);
    // A movie of this kind is noted here and then passed over by CheckProject, which looks for no
    // file for it.
    if (m.framesRead && m.frames <= 0)
      Note(&findings, m.line,
           "movie " + m.id + " has a frame count of " + std::to_string(m.frames) + ": it is not rendered");
    // Grouped by target, so that a missing movie named by the left and the right branch gives one
    // fault, "(left branch, right branch)", and not two.
    std::map<std::string, std::vector<std::string>> undefined;
    for (const auto& [target, where] : NamedMovies(m))
      if (!defined.count(target)) undefined[target].push_back(where);
    for (const auto& [target, places] : undefined) {
      std::string where;
      for (const std::string& p : places) where += (where.empty() ? "" : ", ") + p;
      Fault(&findings, m.line, target + " (" + where + ") is not defined by any line");
    }
    // A branch back to the movie itself does not count: a movie that only repeats itself is still
    // noted as one nothing leads to.
    for (const std::string& next : NextMovies(m))
      if (next != m.key) reached.insert(next);
    if (EndsRoute(m)) Note(&findings, m.line, "the route ends after " + m.id + " (Exit)");
  }
  // Starts at the second movie: the first one listed is not expected to have another lead to it.
  // This needs the complete set, hence a loop after the one that fills it.
  for (size_t i = 1; i < reading.movies.size(); ++i) {
    const PathMovie& m = reading.movies[i];
    if (!reached.count(m.key)) Note(&findings, m.line, "no other movie leads to " + m.id);
  }
  if (reading.movies.empty()) Fault(&findings, 0, "the file lists no movie");
  return findings;
}

PathCheck CheckProject(const std::string& projectFolder) {
  PathCheck check;
  const fs::path path = fs::path(projectFolder) / "PathList.TXT";
  std::error_code error;
  // Until readable is set below, a return carries only the error; callers look at readable before
  // they use the findings.
  if (!fs::is_regular_file(path, error)) {
    check.error = "no file " + path.string();
    return check;
  }
  // A million lines are some 60 MB; a file far beyond that is no path list to read whole.
  std::string text, unread;
  if (!ReadRegularFile(path.string(), kEntireFileLimit, &text, &unread)) {
    check.error = "cannot read " + path.string() + ": " + unread;
    return check;
  }
  check.readable = true;
  check.reading = ReadPathList(text);
  check.findings = CheckPathGraph(check.reading);
  const MovieFiles files = ListMovieFiles(projectFolder);
  for (const PathMovie& m : check.reading.movies) {
    // Without a positive frame count there is nothing to compare a file with, so none is asked
    // for.
    if (m.frames <= 0) continue;
    const std::string name = FindMovieFile(files, m);
    if (name.empty()) {
      Fault(&check.findings, m.line,
            "no movie file for " + m.id + " (Img/" + m.id + ".flc, .fli, .avi, .mp4 or .webm)");
      continue;
    }
    int64_t frames = 0;
    std::string why;
    // The decoder needs the full path, while the findings show the name relative to the project
    // folder.
    if (!CountFrames((fs::path(projectFolder) / name).string(), &frames, &why)) {
      Fault(&check.findings, m.line, name + " cannot be decoded: " + why);
    } else if (frames != int64_t{m.frames} + 1) {
      // A file holds one frame more than its line counts: a count of 30 asks for 31 frames. The
      // sum is made in 64 bits, so that the largest int does not overflow.
      Fault(&check.findings, m.line,
            name + " holds " + std::to_string(frames) + " frames; the frame count " + std::to_string(m.frames) +
                " makes " + std::to_string(int64_t{m.frames} + 1));
    }
  }
  // The file checks were appended after all the graph findings, so the lines have to be merged.
  // The sort is stable to keep the findings of one line in the order they were made, the graph's
  // before the file's.
  std::stable_sort(check.findings.begin(), check.findings.end(),
                   [](const PathFinding& a, const PathFinding& b) { return a.line < b.line; });
  return check;
}

std::string FormatFinding(const std::string& fileName, const PathFinding& finding) {
  std::string text = fileName;
  if (finding.line > 0) text += ":" + std::to_string(finding.line);
  return text + (finding.fault ? ": fault: " : ": note: ") + finding.text;
}

}  // namespace host
