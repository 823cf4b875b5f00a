// The program run as a child for the page's Produce: `skelvane produce` on the open network with its
// output read line by line, and `skelvane play` on the project afterwards.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace host::editor {

class ChildProgram {
 public:
  ChildProgram() = default;
  // Ends the child if it still runs.
  ~ChildProgram();
  ChildProgram(const ChildProgram&) = delete;
  ChildProgram& operator=(const ChildProgram&) = delete;

  // Runs argv[0] with the arguments; its standard output and error come back through ReadLine. False with
  // the reason when it cannot be started.
  bool Start(const std::vector<std::string>& argv, std::string* why);
  // The next line it wrote (without its line end); nothing when the wait ended first or the output ended
  // (then *ended is set).
  std::optional<std::string> ReadLine(std::chrono::milliseconds wait, bool* ended);
  // Its exit status once it ends (128 + the signal when one ended it).
  int Wait();
  void Terminate();
  bool Running() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int output_ = -1;
  std::string pending_;
};

}  // namespace host::editor
