// The processes the farm starts: each command in a process group of its own (the engine and whatever it
// starts), so that an interruption of the farm stops all of it and nothing else.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace host::app {

// Runs argv (no shell) in a new process group, its standard output and error appended to logPath (none:
// the farm's own), its standard input /dev/null. -1 with the reason when it cannot be started.
pid_t StartInGroup(const std::vector<std::string>& argv, const std::string& logPath, std::string* why);

// From now on SIGINT and SIGTERM only note that they came (the waits below return); 0 while none came.
void NoteInterrupts();
int InterruptSignal();

// The next child to end and how (a waitpid status); -1 when an interruption came first or none is left.
pid_t WaitForChild(int* status);

// Asks every group to stop (SIGTERM), waits for them, and kills those still there after graceSeconds.
void StopGroups(const std::vector<pid_t>& groups, int graceSeconds);

// The command as a POSIX shell reads it back, for --print and job scripts.
std::string ShellQuoted(const std::string& word);
std::string ShellCommand(const std::vector<std::string>& argv);

// The output of a command (no shell), its exit status in *status (-1: not started).
std::string CommandOutput(const std::vector<std::string>& argv, int* status);

}  // namespace host::app
