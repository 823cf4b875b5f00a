#include "plugin/common/pending_file.h"

#include <utility>

#include "host/sdk/interface.h"

namespace skelvane {

PendingFile::PendingFile(std::string target) : target_(std::move(target)), temporary_(target_ + ".tmp") {
  stream_ = std::fopen(temporary_.c_str(), "w");
  created_ = stream_ != nullptr;
  // Only a file this made is noted: an interruption removes nothing that was there before.
  HostInterface* host = GetCOREInterface();
  if (created_ && host != nullptr) note_ = host->NoteFileBeingWritten(temporary_.c_str(), target_.c_str());
}

PendingFile::~PendingFile() {
  Close();
  // Only what this made goes: a folder or file that kept it from being made stays.
  if (created_ && !renamed_) std::remove(temporary_.c_str());
  if (HostInterface* host = GetCOREInterface()) host->ForgetFileBeingWritten(note_);
}

bool PendingFile::Close() {
  if (stream_ == nullptr) return false;
  const bool written = std::ferror(stream_) == 0;
  const bool closed = std::fclose(stream_) == 0;
  stream_ = nullptr;
  return written && closed;
}

bool PendingFile::Rename() {
  if (HostInterface* host = GetCOREInterface()) host->NoteFileBeingRenamed(note_);
  renamed_ = std::rename(temporary_.c_str(), target_.c_str()) == 0;
  return renamed_;
}

}  // namespace skelvane
