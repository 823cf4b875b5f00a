/*
 * Deletes what dead processes of this machine left in a project, going by file and folder names
 * alone. RemoveLeftovers walks the folders, cuts the machine and process part out of each
 * candidate name and lets ProcessOfName decide whether its owner is gone. File system errors go
 * unreported: they end a scan early or leave an entry out of the returned list.
 */
#include "host/core/leftovers.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace host {
namespace {

namespace fs = std::filesystem;

constexpr char kPartMark[] = ".part-";

void RemoveIfLeft(const fs::path& path, const std::string& rest, std::vector<std::string>* removed) {
  // Zero covers a malformed name, another machine and a process that still lives; all three keep
  // the file.
  if (ProcessOfName(rest) == 0) return;
  std::error_code error;
  // On failure remove_all returns the largest count, so the error has to be checked as well.
  if (fs::remove_all(path, error) > 0 && !error) removed->push_back(path.string());
}

void RemoveTemporaryFiles(const fs::path& folder, std::vector<std::string>* removed) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    // For "a.txt.part-box-123-0" the mark is at 5 and six characters long, so the rest is
    // "box-123-0".
    const size_t mark = name.rfind(kPartMark);
    if (mark == std::string::npos || mark == 0 || it->is_directory(error)) continue;
    RemoveIfLeft(it->path(), name.substr(mark + sizeof kPartMark - 1), removed);
  }
}

}  // namespace

std::string MachineName() {
  char name[256] = {};
  // The last byte stays zero, because a truncated name may come back unterminated.
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "host";
  for (char* c = name; *c; ++c)
    if (*c == '/' || *c == '-') *c = '_';
  return name;
}

// Signal 0 only tests for existence. An error other than ESRCH, such as EPERM, still means the
// process is there. Zero and negative ids would address process groups.
bool ProcessLives(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH); }

long ProcessOfName(const std::string& rest) {
  const std::string machine = MachineName() + "-";
  if (!rest.starts_with(machine)) return 0;
  const char* digits = rest.c_str() + machine.size();
  char* end = nullptr;
  const long pid = std::strtol(digits, &end, 10);
  if (end == digits || pid <= 0 || (*end != '\0' && *end != '-')) return 0;
  // A living process also gives 0, so a nonzero result means the owner is dead.
  return ProcessLives(pid) ? 0 : pid;
}

std::vector<std::string> RemoveLeftovers(const std::string& projectFolder) {
  std::vector<std::string> removed;
  const fs::path project(projectFolder);
  RemoveTemporaryFiles(project, &removed);
  std::error_code error;
  for (fs::directory_iterator it(project, error), end; !error && it != end; it.increment(error))
    if (it->is_directory(error) && !it->is_symlink(error)) RemoveTemporaryFiles(it->path(), &removed);
  const fs::path farm = project / "Tmp" / "farm";
  RemoveTemporaryFiles(farm, &removed);
  RemoveTemporaryFiles(farm / "logs", &removed);
  for (fs::directory_iterator it(farm, error), end; !error && it != end; it.increment(error)) {
    if (!it->is_directory(error) || it->is_symlink(error)) continue;
    // <key>-<host>-<process>: the key is a movie identifier, seven characters.
    const std::string name = it->path().filename().string();
    // "abcdefg-box-123" has its dash at index 7, which leaves "box-123".
    if (name.size() > 8 && name[7] == '-') RemoveIfLeft(it->path(), name.substr(8), &removed);
  }
  return removed;
}

void RemoveLeftovers(const std::string& projectFolder, std::ostream& err) {
  for (const std::string& path : RemoveLeftovers(projectFolder))
    err << "skelvane: removed " << path << ", left by a process of ours that is gone\n";
}

}  // namespace host
