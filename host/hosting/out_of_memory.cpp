/*
 * Keeps a block of memory aside and spends it when an allocation fails, so that the failure can
 * still be told. ReportOutOfMemoryAsError sets up the reserve and both handlers. A failing new
 * then reaches ReleaseReserve, and a bad_alloc that nothing catches reaches OnTerminate. The
 * atomic reserve is shared by all threads; exchange hands it to one of them, so it is freed once.
 */
#include "host/hosting/out_of_memory.h"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <new>

#include "host/core/files_being_written.h"
#include "host/sdk/window.h"

namespace host::app {
namespace {

constexpr size_t kReserveBytes = size_t{32} << 20;

std::atomic<char*> reserve{nullptr};
std::terminate_handler previousTerminate = nullptr;

void ReleaseReserve() {
  // The failing allocation is tried again once the reserve is back; after that it fails as usual.
  char* block = reserve.exchange(nullptr);
  if (block) {
    std::free(block);
    return;
  }
  // With the handler removed, later failures throw at once instead of coming back here.
  std::set_new_handler(nullptr);
  throw std::bad_alloc();
}

// Rethrows the current exception to learn its type; classes derived from bad_alloc match too.
// Terminate can also be called with no exception at all, which gives false.
bool EndsAsOutOfMemory() {
  const std::exception_ptr current = std::current_exception();
  if (!current) return false;
  try {
    std::rethrow_exception(current);
  } catch (const std::bad_alloc&) {
    return true;
  } catch (...) {
  }
  return false;
}

[[noreturn]] void OnTerminate() {
  if (EndsAsOutOfMemory()) {
    // Guards against a second box when another thread terminates too, or when showing the box
    // itself runs out of memory.
    static std::atomic<bool> shown{false};
    if (!shown.exchange(true)) ShowOutOfMemoryBox();
    LeaveRemovingUnfinishedFiles(1);
  }
  if (previousTerminate) previousTerminate();
  // A terminate handler must not return, so this holds when there is no previous handler or it
  // comes back.
  std::abort();
}

}  // namespace

void ShowOutOfMemoryBox() {
  if (char* block = reserve.exchange(nullptr)) std::free(block);
  MessageBox(nullptr,
             "There is not enough memory to go on: the command stops here.\n"
             "The files it was writing are left as they were.",
             "Not Enough Memory", MB_OK | MB_ICONERROR);
}

void ReportOutOfMemoryAsError() {
  if (!reserve.load()) {
    // malloc and not new, so that a failure here gives null without calling the new handler. The
    // 32 MiB are touched at 8192 places, 4096 bytes apart.
    char* block = static_cast<char*>(std::malloc(kReserveBytes));
    // Touched, so that the pages are the program's and not only promised.
    if (block)
      for (size_t at = 0; at < kReserveBytes; at += 4096) block[at] = 1;
    reserve.store(block);
  }
  std::set_new_handler(ReleaseReserve);
  previousTerminate = std::set_terminate(OnTerminate);
}

}  // namespace host::app
