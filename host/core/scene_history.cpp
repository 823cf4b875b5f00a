#include "host/core/scene_history.h"

#include "host/core/host_interface.h"
#include "host/core/scene_file.h"

namespace host {

bool SceneHistory::Start(Host& host, size_t mark, std::string* error) {
  // Taken as the views show it after the action, Rails and Vista Points brought up to date.
  host.RedrawViews(host.GetTime());
  Step first;
  if (!SaveSceneBytes(host, &first.scene, error)) return false;
  first.mark = mark;
  steps_.clear();
  bytes_ = first.scene.size();
  steps_.push_back(std::move(first));
  standing_ = 0;
  return true;
}

bool SceneHistory::Record(Host& host, size_t mark, std::string* error) {
  if (steps_.empty()) return Start(host, mark, error);
  host.RedrawViews(host.GetTime());
  Step next;
  if (!SaveSceneBytes(host, &next.scene, error)) return false;
  next.mark = mark;
  if (next.scene == steps_[standing_].scene) {
    steps_[standing_].mark = mark;
    return true;
  }
  while (steps_.size() > standing_ + 1) {
    bytes_ -= steps_.back().scene.size();
    steps_.pop_back();
  }
  bytes_ += next.scene.size();
  steps_.push_back(std::move(next));
  standing_ = steps_.size() - 1;
  KeepWithinBudget();
  return true;
}

void SceneHistory::KeepWithinBudget() {
  while (bytes_ > budget_ && standing_ > 0) {
    bytes_ -= steps_.front().scene.size();
    steps_.pop_front();
    --standing_;
  }
}

bool SceneHistory::Load(Host& host, size_t index, size_t* mark, std::string* error) {
  const Step& step = steps_[index];
  SceneLoadResult loaded = LoadSceneBytes(host, step.scene.data(), step.scene.size());
  if (!loaded.ok) {
    if (error) *error = loaded.error;
    return false;
  }
  // Rails and Vista Points come back marked for recomputation, which their display does.
  host.RedrawViews(host.GetTime());
  standing_ = index;
  if (mark) *mark = step.mark;
  return true;
}

bool SceneHistory::Undo(Host& host, size_t* mark, std::string* error) {
  if (!CanUndo()) {
    if (error) *error = "there is nothing to undo";
    return false;
  }
  return Load(host, standing_ - 1, mark, error);
}

bool SceneHistory::Redo(Host& host, size_t* mark, std::string* error) {
  if (!CanRedo()) {
    if (error) *error = "there is nothing to redo";
    return false;
  }
  return Load(host, standing_ + 1, mark, error);
}

}  // namespace host
