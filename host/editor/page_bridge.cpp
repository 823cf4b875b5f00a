/*
 * Hands commands, questions and answers between the host thread and the server's threads under one
 * mutex and one condition variable. A command passes through Post, NextCommand and CommandDone; a
 * question raised meanwhile goes from Ask to Answer and back into Ask. Changes to what the page
 * sees go through ChangedLocked, whose growing serial lets WaitForState and WaitForSerial tell
 * news from what the caller already has. Stop is final: it wakes the waits and nothing resets it.
 */
#include "host/editor/page_bridge.h"

namespace host::editor {

std::string JsonText(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

void PageBridge::ChangedLocked() {
  ++serial_;
  changed_.notify_all();
}

std::optional<Json> PageBridge::Ask(Json question) {
  std::unique_lock lock(mutex_);
  if (stopped_) return std::nullopt;
  // ChangedLocked below raises serial_ to the same number: with serial_ at 7 the question carries
  // 8 and first shows in state 8.
  questionSerial_ = serial_ + 1;
  question["serial"] = questionSerial_;
  question_ = std::move(question);
  answer_.reset();
  ChangedLocked();
  changed_.wait(lock, [this] { return stopped_ || answer_.has_value(); });
  question_.reset();
  std::optional<Json> answer = std::move(answer_);
  answer_.reset();
  ChangedLocked();
  if (stopped_) return std::nullopt;
  return answer;
}

bool PageBridge::Answer(uint64_t serial, Json answer) {
  std::lock_guard lock(mutex_);
  // A question takes one answer: a second finds answer_ set, and a late one for an earlier
  // question carries another serial.
  if (stopped_ || !question_ || answer_ || serial != questionSerial_) return false;
  answer_ = std::move(answer);
  changed_.notify_all();
  return true;
}

PostResult PageBridge::Post(Json command) {
  std::lock_guard lock(mutex_);
  if (stopped_) return PostResult::Stopped;
  if (running_ || !commands_.empty()) return PostResult::Busy;
  commands_.push_back(std::move(command));
  // Set here and not in NextCommand, so a second Post is Busy even before the host thread has
  // woken.
  running_ = true;
  ChangedLocked();
  return PostResult::Queued;
}

std::optional<Json> PageBridge::NextCommand() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return stopped_ || !commands_.empty(); });
  if (stopped_) return std::nullopt;
  Json command = std::move(commands_.front());
  commands_.pop_front();
  return command;
}

void PageBridge::CommandDone() {
  std::lock_guard lock(mutex_);
  running_ = false;
  ChangedLocked();
}

void PageBridge::Publish(std::string hostState) {
  std::lock_guard lock(mutex_);
  hostState_ = std::move(hostState);
  ChangedLocked();
}

std::string PageBridge::StateLocked() const {
  std::string state = "{\"serial\":" + std::to_string(serial_) + ",\"busy\":" + (running_ ? "true" : "false") +
                      ",\"stopped\":" + (stopped_ ? "true" : "false") + ",\"question\":";
  // An answered question is hidden at once, though Ask may not have woken yet to clear it.
  state += question_ && !answer_ ? JsonText(*question_) : "null";
  state += ",\"host\":" + hostState_ + "}";
  return state;
}

std::string PageBridge::WaitForState(uint64_t after, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, wait, [&] { return stopped_ || serial_ > after; });
  return StateLocked();
}

uint64_t PageBridge::WaitForSerial(uint64_t after, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, wait, [&] { return stopped_ || serial_ > after; });
  return serial_;
}

uint64_t PageBridge::Serial() const {
  std::lock_guard lock(mutex_);
  return serial_;
}

void PageBridge::Stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  commands_.clear();
  ChangedLocked();
}

bool PageBridge::Stopped() const {
  std::lock_guard lock(mutex_);
  return stopped_;
}

}  // namespace host::editor
