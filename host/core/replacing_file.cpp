/*
 * Writes a new file under a temporary name and renames it over the target, so that a reader finds
 * either the old content or the new. Create opens the temporary file and notes it in a slot, Write
 * or the stream fills it, and Commit flushes, syncs, closes and renames it. Commit and Abandon
 * both leave file_ null and give the slot back, so the destructor's Abandon does nothing after a
 * Commit. Helpers beside the class check for free space and read a whole file back.
 */
#include "host/core/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "host/core/files_being_written.h"
#include "host/core/leftovers.h"
#include "host/core/regular_file.h"

namespace host {
namespace {

// "/a/b" gives "/a", "/a" gives "/", and a bare "a" gives ".", the current folder.
std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A name beside the target that no other writer (another thread, another program, another machine on a
// shared folder) picks at once, and that says whose it is when a killed program leaves it (leftovers.h).
std::string TemporaryName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  static const std::string machine = MachineName();
  return target + ".part-" + machine + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// The rename is durable once the folder's entry is on the disk too; a folder that cannot be synced
// (some file systems) still holds the renamed file.
void SyncFolder(const std::string& path) {
  const int folder = open(Folder(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return;
  fsync(folder);
  close(folder);
}

}  // namespace

bool ReplacingFile::Create(const std::string& target, std::string* reason) {
  Abandon();
  struct stat old {};
  const bool replacing = stat(target.c_str(), &old) == 0;
  if (replacing && S_ISDIR(old.st_mode)) {
    *reason = "it is a folder";
    return false;
  }
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary_ = TemporaryName(target);
    // O_EXCL refuses a name that exists, so no other file is written over, and only that refusal
    // earns another name. The umask cuts the 0666 given here, but not the mode fchmod sets below.
    fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    *reason = std::strerror(errno);
    temporary_.clear();
    return false;
  }
  // The new file keeps the permissions of the one it replaces.
  if (replacing) fchmod(fd, old.st_mode & 07777);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    *reason = std::strerror(errno);
    // file_ is still null and no slot is held, so Abandon would pass over this file; it is removed
    // here.
    close(fd);
    unlink(temporary_.c_str());
    temporary_.clear();
    return false;
  }
  target_ = target;
  slot_ = NoteFileBeingWritten(temporary_.c_str(), target_.c_str());
  return true;
}

bool ReplacingFile::Write(const void* data, size_t size) {
  return file_ && (size == 0 || std::fwrite(data, 1, size, file_) == size);
}

bool ReplacingFile::Commit(std::string* reason) {
  if (!file_) {
    *reason = "the file is not open";
    return false;
  }
  // ferror sets no errno, so after an earlier failed write the failure may stay 0 and the general
  // text is given.
  errno = 0;
  bool ok = std::fflush(file_) == 0 && !std::ferror(file_) && fsync(fileno(file_)) == 0;
  // Kept before fclose can change errno. fclose runs after a failure too, since the stream must be
  // released either way.
  int failure = errno;
  if (std::fclose(file_) != 0 && ok) {
    ok = false;
    failure = errno;
  }
  file_ = nullptr;
  if (ok) {
    // Noted before the rename, because from then on the new content may already stand under the
    // target's name.
    NoteFileBeingRenamed(slot_);
    ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    failure = errno;
  }
  if (!ok) {
    unlink(temporary_.c_str());
    *reason = failure ? std::strerror(failure) : "the file could not be written";
  } else {
    SyncFolder(target_);
  }
  ForgetFileBeingWritten(slot_);
  slot_ = -1;
  temporary_.clear();
  return ok;
}

void ReplacingFile::Abandon() {
  if (!file_) return;
  std::fclose(file_);
  file_ = nullptr;
  unlink(temporary_.c_str());
  ForgetFileBeingWritten(slot_);
  slot_ = -1;
  temporary_.clear();
}

bool ReplaceFileWith(const std::string& target, const void* data, size_t size, std::string* reason) {
  ReplacingFile file;
  if (!file.Create(target, reason)) return false;
  // Returning from here leaves the temporary file to the destructor, which closes and removes it.
  if (!file.Write(data, size)) {
    *reason = std::strerror(errno ? errno : EIO);
    return false;
  }
  return file.Commit(reason);
}

bool HasRoomFor(const std::string& path, uint64_t bytes, std::string* reason) {
  struct statvfs space {};
  if (statvfs(Folder(path).c_str(), &space) != 0) return true;
  // f_bavail counts the blocks free to an unprivileged user, in units of f_frsize.
  const uint64_t free = static_cast<uint64_t>(space.f_bavail) * space.f_frsize;
  if (bytes <= free) return true;
  auto megabytes = [](uint64_t n) { return std::to_string((n + (1 << 20) - 1) >> 20) + " MB"; };
  *reason = "it needs " + megabytes(bytes) + ", " + megabytes(free) + " are free";
  return false;
}

bool ReadEntireFile(const std::string& path, std::string* bytes) {
  std::string why;
  return ReadRegularFile(path, kEntireFileLimit, bytes, &why);
}

}  // namespace host
