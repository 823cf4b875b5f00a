/*
 * Keeps a fixed table of temporary files and their targets, so that a signal handler can remove
 * the unfinished ones without allocating or locking. A writer notes its file, marks it just before
 * the rename and forgets it afterwards. The slot's atomic state tells the handler, which may cut
 * in between any two steps, what it may touch.
 */
#include "host/core/files_being_written.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace host {
namespace {

constexpr int kSlots = 32;
constexpr size_t kPathBytes = 4096;

// kClaimed covers the time when the paths are still being copied; the handler passes over such a
// slot because its text may be incomplete.
enum SlotState : int { kFree, kClaimed, kWriting, kRenaming };

struct Slot {
  std::atomic<int> state{kFree};
  char temporary[kPathBytes];
  char target[kPathBytes];
};

Slot slots[kSlots];
// Set by whoever starts the clean-up first, so it runs once.
std::atomic<bool> leaving{false};

// Only write(2) is safe in a handler; a message is put together in a fixed buffer.
class Message {
 public:
  Message& operator<<(const char* text) {
    while (*text && used_ < sizeof text_) text_[used_++] = *text++;
    return *this;
  }
  // write may take only part of the text, hence the loop; an error ends it, as nothing more can be
  // reported.
  void Send() const {
    size_t sent = 0;
    while (sent < used_) {
      const ssize_t n = write(STDERR_FILENO, text_ + sent, used_ - sent);
      if (n <= 0) return;
      sent += static_cast<size_t>(n);
    }
  }

 private:
  // Room for two full paths and the words around them; longer text is cut off.
  char text_[2 * kPathBytes + 200];
  size_t used_ = 0;
};

void RemoveUnfinished() {
  for (Slot& slot : slots) {
    const int state = slot.state.load();
    if (state != kWriting && state != kRenaming) continue;
    // A rename that already happened leaves no temporary file: the new file is in place.
    if (state == kRenaming && access(slot.temporary, F_OK) != 0) {
      (Message() << "skelvane: " << slot.target << " was written in full\n").Send();
      continue;
    }
    unlink(slot.temporary);
    (Message() << "skelvane: " << slot.target << " was left as it was; its unfinished replacement " << slot.temporary
               << " is removed\n")
        .Send();
  }
}

void OnInterrupt(int signal) {
  if (leaving.exchange(true)) return;
  (Message() << "skelvane: " << (signal == SIGINT ? "interrupted" : "terminated") << "\n").Send();
  RemoveUnfinished();
  // Gives 130 for SIGINT (2) and 143 for SIGTERM (15), without running exit handlers or
  // destructors in the interrupted program.
  _exit(128 + signal);
}

}  // namespace

int NoteFileBeingWritten(const char* temporary, const char* target) {
  if (std::strlen(temporary) >= kPathBytes || std::strlen(target) >= kPathBytes) return -1;
  for (int i = 0; i < kSlots; ++i) {
    // Set afresh for each slot, because a failed exchange overwrites it with the state it found.
    int expected = kFree;
    if (!slots[i].state.compare_exchange_strong(expected, kClaimed)) continue;
    std::strcpy(slots[i].temporary, temporary);
    std::strcpy(slots[i].target, target);
    // Stored last: once the handler can see kWriting, both paths are complete.
    slots[i].state.store(kWriting);
    return i;
  }
  return -1;
}

void NoteFileBeingRenamed(int slot) {
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(kRenaming);
}

void ForgetFileBeingWritten(int slot) {
  // The range check lets a caller pass on the -1 it got when no slot was available.
  if (slot >= 0 && slot < kSlots) slots[slot].state.store(kFree);
}

void LeaveRemovingUnfinishedFiles(int status) {
  if (!leaving.exchange(true)) RemoveUnfinished();
  _exit(status);
}

void RemoveUnfinishedFilesOnInterrupt() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Both signals are held back while the handler runs, so neither interrupts the clean-up begun by
  // the other.
  sigaddset(&action.sa_mask, SIGINT);
  sigaddset(&action.sa_mask, SIGTERM);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace host
