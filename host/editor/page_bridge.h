// The meeting point of the host thread and the page's requests. The host thread runs the page's commands
// one at a time and, inside them, asks the person questions (a box, a dialog, a file); each question waits
// here for the page's answer as a scripted question waits for its queue. The server's threads only post
// commands and answers and read the latest state; they never touch the scene or the window system.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace host::editor {

using Json = nlohmann::json;

// What posting a command gave.
enum class PostResult { Queued, Busy, Stopped };

class PageBridge {
 public:
  // Host thread: shows the question to the page and waits for its answer; nothing once the session
  // stops (then the asker must take the answer that changes nothing).
  std::optional<Json> Ask(Json question);
  // Server thread: the answer to the question with that serial; false when no such question waits.
  bool Answer(uint64_t serial, Json answer);

  // Server thread: a command for the host thread. While a command runs the host is modal, as a host is
  // while a box or dialog is open: nothing else is taken, only answers.
  PostResult Post(Json command);
  // Host thread: the next command, waiting for one; nothing once the session stops.
  std::optional<Json> NextCommand();
  // Host thread: the command taken last has ended.
  void CommandDone();

  // Host thread: what the page shows of the host (scene, selection, panels), as JSON text.
  void Publish(std::string hostState);
  // Server thread: the state once its serial passes `after` or the wait ends: {"serial", "busy",
  // "question", "host"}.
  std::string WaitForState(uint64_t after, std::chrono::milliseconds wait);
  uint64_t Serial() const;
  // Any thread: the serial once it passes `after`, the session stops or the wait ends.
  uint64_t WaitForSerial(uint64_t after, std::chrono::milliseconds wait);

  // Any thread: every wait ends, questions give nothing from now on.
  void Stop();
  bool Stopped() const;

 private:
  std::string StateLocked() const;
  void ChangedLocked();

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t serial_ = 0;
  uint64_t questionSerial_ = 0;
  std::optional<Json> question_;
  std::optional<Json> answer_;
  std::deque<Json> commands_;
  bool running_ = false;
  bool stopped_ = false;
  std::string hostState_ = "null";
};

// JSON text of a value; text that is no valid UTF-8 is shown with replacement characters, never refused.
std::string JsonText(const Json& value);

}  // namespace host::editor
