// Runs an outside program for a test and collects what it prints.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// Runs the program with the arguments (no shell); the standard output goes to out. Returns the exit status,
// or -1 when the program could not be started.
int RunProgram(const std::vector<std::string>& argv, std::string* out);

// Starts the program without waiting (standard input from /dev/null, its output and errors into
// outputFile); its process id, or -1 when it could not be started.
pid_t StartProgram(const std::vector<std::string>& argv, const std::string& outputFile);

// The frames FFmpeg's ffprobe counts in the movie's first video stream, or -1 when it cannot read it.
int ProbedFrames(const std::string& path);

// Whether a program of that name is on the PATH.
bool HaveProgram(const std::string& name);

}  // namespace testing_support
