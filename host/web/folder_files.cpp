/*
 * Turns a request path into an open descriptor in two stages: the text is checked part by part and
 * joined to the root, then the opened file is judged through its descriptor. A failure after the
 * open closes the descriptor first, and size is written only on success.
 */
#include "host/web/folder_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace host {

namespace fs = std::filesystem;

int OpenFolderFile(const fs::path& root, std::string_view relative, uint64_t* size) {
  if (relative.empty() || relative.find('\0') != std::string_view::npos ||
      relative.find('\\') != std::string_view::npos)
    return -1;
  fs::path joined = root;
  size_t start = 0;
  for (;;) {
    const size_t slash = relative.find('/', start);
    const std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (part.empty() || part == "." || part == "..") return -1;
    joined /= std::string(part);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  // Without O_NONBLOCK a fifo would hold the open until a writer comes.
  const int fd = open(joined.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return -1;
  struct stat status {};
  char real[4096];
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = readlink(self.c_str(), real, sizeof real);
  // The slash keeps a sibling out: with the root /a/page, the real path /a/page2/x does not begin
  // with /a/page/.
  const std::string below = root.string() + "/";
  // Symbolic links are followed only as far as they stay below the root.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || length <= 0 ||
      static_cast<size_t>(length) >= sizeof real || std::string_view(real, length).substr(0, below.size()) != below) {
    close(fd);
    return -1;
  }
  // Whoever reads the descriptor gets ordinary blocking reads again.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  *size = static_cast<uint64_t>(status.st_size);
  return fd;
}

}  // namespace host
