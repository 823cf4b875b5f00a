// The temporary files the host is writing at the moment, so that an interrupted program removes them
// before it goes. Everything here is safe to call from a signal handler's point of view: fixed slots, no
// allocation.
#pragma once

namespace host {

// Notes a temporary file that is to replace target once it is complete. Returns its slot, or -1 when
// too many files are being written at once (the file is then written without that care).
int NoteFileBeingWritten(const char* temporary, const char* target);
// The file is about to be renamed over its target: an interruption from now on leaves whichever of the
// two the rename left.
void NoteFileBeingRenamed(int slot);
void ForgetFileBeingWritten(int slot);

// From now on SIGINT and SIGTERM remove every temporary file still being written, say on standard error
// what they left, and end the program with 130 (SIGINT) or 143 (SIGTERM).
void RemoveUnfinishedFilesOnInterrupt();

// Removes every temporary file still being written, says what they left, and ends the program with status
// at once (no exit handlers: the program is in no state to run them).
[[noreturn]] void LeaveRemovingUnfinishedFiles(int status);

}  // namespace host
