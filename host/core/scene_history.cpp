#include "host/core/scene_history.h"

#include <array>
#include <cstring>
#include <functional>
#include <string_view>

#include "host/core/host_interface.h"
#include "host/core/scene_file.h"

namespace host {
namespace {

// Pieces of about 1 KB, at most 4 KB (a file of like records may offer few cuts): small beside a scene of
// thousands of nodes, large beside the cost of keeping one.
constexpr size_t kMinPiece = 256;
constexpr size_t kMaxPiece = 4096;
constexpr uint64_t kCutMask = (uint64_t{1} << 10) - 1;

// A rolling hash of the last 64 bytes (each shifts out after 64 steps): a cut where its low bits are zero
// depends only on the bytes just before it.
const std::array<uint64_t, 256>& Gear() {
  static const std::array<uint64_t, 256> table = [] {
    std::array<uint64_t, 256> values{};
    uint64_t state = 0x9e3779b97f4a7c15u;
    for (uint64_t& value : values) {
      // splitmix64: fixed, so that a scene is cut alike in every run.
      state += 0x9e3779b97f4a7c15u;
      uint64_t z = state;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
      value = z ^ (z >> 31);
    }
    return values;
  }();
  return table;
}

size_t NextCut(const uint8_t* data, size_t size) {
  if (size <= kMinPiece) return size;
  const std::array<uint64_t, 256>& gear = Gear();
  const size_t end = std::min(size, kMaxPiece);
  uint64_t hash = 0;
  for (size_t i = 0; i < end; ++i) {
    hash = (hash << 1) + gear[data[i]];
    if (i + 1 >= kMinPiece && (hash & kCutMask) == 0) return i + 1;
  }
  return end;
}

}  // namespace

SceneHistory::Piece* SceneHistory::Keep(const uint8_t* data, size_t size) {
  const size_t hash = std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(data), size));
  auto [first, last] = pieces_.equal_range(hash);
  Piece* piece = nullptr;
  for (auto it = first; it != last && !piece; ++it)
    if (it->second->bytes.size() == size && std::memcmp(it->second->bytes.data(), data, size) == 0)
      piece = it->second.get();
  if (!piece) {
    auto made = std::make_unique<Piece>();
    made->bytes.assign(data, data + size);
    made->hash = hash;
    piece = made.get();
    pieces_.emplace(hash, std::move(made));
  }
  if (piece->users++ == 0) bytes_ += size;
  return piece;
}

void SceneHistory::Release(Step& step) {
  for (Piece* piece : step.pieces) {
    if (--piece->users > 0) continue;
    bytes_ -= piece->bytes.size();
    auto [first, last] = pieces_.equal_range(piece->hash);
    for (auto it = first; it != last; ++it)
      if (it->second.get() == piece) {
        pieces_.erase(it);
        break;
      }
  }
  step.pieces.clear();
}

bool SceneHistory::Take(Host& host, size_t mark, Step* step, std::string* error) {
  // Taken as the views show it after the action, Rails and Vista Points brought up to date.
  host.RedrawViews(host.GetTime());
  std::vector<uint8_t> scene;
  if (!SaveSceneBytes(host, &scene, error)) return false;
  step->mark = mark;
  for (size_t at = 0; at < scene.size();) {
    const size_t size = NextCut(scene.data() + at, scene.size() - at);
    step->pieces.push_back(Keep(scene.data() + at, size));
    at += size;
  }
  return true;
}

bool SceneHistory::Start(Host& host, size_t mark, std::string* error) {
  Step first;
  if (!Take(host, mark, &first, error)) return false;
  for (Step& step : steps_) Release(step);
  steps_.clear();
  steps_.push_back(std::move(first));
  standing_ = 0;
  return true;
}

bool SceneHistory::Record(Host& host, size_t mark, std::string* error) {
  if (steps_.empty()) return Start(host, mark, error);
  Step next;
  if (!Take(host, mark, &next, error)) return false;
  // The same bytes are cut into the same pieces, which are kept once: the same scene is the same list.
  if (next.pieces == steps_[standing_].pieces) {
    Release(next);
    steps_[standing_].mark = mark;
    return true;
  }
  while (steps_.size() > standing_ + 1) {
    Release(steps_.back());
    steps_.pop_back();
  }
  steps_.push_back(std::move(next));
  standing_ = steps_.size() - 1;
  KeepWithinBudget();
  return true;
}

void SceneHistory::KeepWithinBudget() {
  while (bytes_ > budget_ && standing_ > 0) {
    Release(steps_.front());
    steps_.pop_front();
    --standing_;
  }
}

bool SceneHistory::Load(Host& host, size_t index, size_t* mark, std::string* error) {
  const Step& step = steps_[index];
  std::vector<uint8_t> scene;
  for (const Piece* piece : step.pieces) scene.insert(scene.end(), piece->bytes.begin(), piece->bytes.end());
  SceneLoadResult loaded = LoadSceneBytes(host, scene.data(), scene.size());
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
