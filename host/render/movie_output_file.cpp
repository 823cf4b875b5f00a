/*
 * Collects a movie's bytes in a ReplacingFile, through its stream or, in direct mode, through an
 * aligned buffer written to the descriptor in whole blocks. The order is Create, any number of
 * Appends, then Complete, which drains the buffer, writes the header over the start and commits.
 * Since the header overwrites, the first bytes appended must leave room for it. Direct mode can
 * end midway when a write is refused; the stream then carries on at the offset the descriptor has
 * reached.
 */
#include "host/render/movie_output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

namespace host {
namespace {

// Direct writes take whole blocks at offsets of whole blocks from memory aligned to them.
constexpr size_t kBlock = 4096;
// 2048 blocks exactly, so a full buffer can go out with nothing left over.
constexpr size_t kWaitingBytes = 8u << 20;

bool SetDirect(int fd, bool on) {
  const int flags = fcntl(fd, F_GETFL);
  return flags >= 0 && fcntl(fd, F_SETFL, on ? flags | O_DIRECT : flags & ~O_DIRECT) == 0;
}

}  // namespace

void MovieOutputFile::Abandon() {
  file_.Abandon();
  direct_ = false;
  waitingBytes_ = 0;
}

bool MovieOutputFile::Create(const std::string& path, std::string* error, bool direct) {
  Abandon();
  path_ = path;
  size_ = 0;
  std::string reason;
  if (!file_.Create(path, &reason)) {
    *error = "Can't create the movie file: " + path + " (" + reason + ")";
    return false;
  }
  // Where the file system or memory refuses, the bytes go through the cache.
  if (!direct) return true;
  if (!waiting_) waiting_.reset(static_cast<uint8_t*>(std::aligned_alloc(kBlock, kWaitingBytes)));
  // Without the buffer or the flag direct_ stays false, and Append uses the stream from the start.
  direct_ = waiting_ && SetDirect(fileno(file_.Stream()), true);
  return true;
}

bool MovieOutputFile::EndDirect() {
  direct_ = false;
  const size_t bytes = waitingBytes_;
  waitingBytes_ = 0;
  // The stream has written nothing yet: it goes on where the direct writes ended.
  return SetDirect(fileno(file_.Stream()), false) && file_.Write(waiting_.get(), bytes);
}

bool MovieOutputFile::WriteWaiting(bool all) {
  const int fd = fileno(file_.Stream());
  // With 10000 bytes waiting, 8192 are written and 1808 stay, moved to the front of the buffer
  // below.
  const size_t whole = waitingBytes_ / kBlock * kBlock;
  size_t done = 0;
  while (done < whole) {
    const ssize_t n = write(fd, waiting_.get() + done, whole - done);
    // After a partial block both the file offset and the memory address would be unaligned for the
    // next direct write.
    if (n <= 0 || static_cast<size_t>(n) % kBlock != 0) {
      // Refused (or cut short): the rest goes through the cache, which tells what is wrong.
      if (n > 0) done += static_cast<size_t>(n);
      break;
    }
    done += static_cast<size_t>(n);
  }
  std::memmove(waiting_.get(), waiting_.get() + done, waitingBytes_ - done);
  waitingBytes_ -= done;
  // The remainder is no whole block, so when all must go, direct mode has to end first; it also
  // ends when a write stopped early.
  return (!all && done == whole) || EndDirect();
}

bool MovieOutputFile::Append(const Bytes& bytes, uint64_t reserve, const char* tooLarge, std::string* error) {
  if (size_ + bytes.size() + reserve > std::numeric_limits<uint32_t>::max()) {
    *error = tooLarge + path_;
    return false;
  }
  bool written = true;
  if (!direct_) {
    written = file_.Write(bytes.data(), bytes.size());
  } else {
    for (size_t at = 0; written && at < bytes.size();) {
      // WriteWaiting may have left direct mode in the turn before; it has then emptied the buffer,
      // so the rest can follow through the stream in order.
      if (!direct_) {
        written = file_.Write(bytes.data() + at, bytes.size() - at);
        break;
      }
      // There is room here on every turn, because a buffer that fills up is drained before the
      // next one.
      const size_t n = std::min(bytes.size() - at, kWaitingBytes - waitingBytes_);
      std::memcpy(waiting_.get() + waitingBytes_, bytes.data() + at, n);
      waitingBytes_ += n;
      at += n;
      if (waitingBytes_ == kWaitingBytes) written = WriteWaiting(false);
    }
  }
  if (!written) {
    *error = "Can't write the movie file: " + path_;
    return false;
  }
  size_ += bytes.size();
  return true;
}

bool MovieOutputFile::Complete(const Bytes& header, std::string* error) {
  std::string reason;
  // The waiting bytes must go out before the seek, as they belong at the end of the file. Draining
  // also clears O_DIRECT, which the header's write through the stream could not satisfy.
  if (!file_.IsOpen() || (direct_ && !WriteWaiting(true)) || std::fseek(file_.Stream(), 0, SEEK_SET) != 0 ||
      !file_.Write(header.data(), header.size())) {
    Abandon();
    *error = "Can't write the movie file: " + path_;
    return false;
  }
  if (!file_.Commit(&reason)) {
    *error = "Can't write the movie file: " + path_ + " (" + reason + ")";
    return false;
  }
  return true;
}

}  // namespace host
