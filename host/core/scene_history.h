// Undo and redo of a person's actions as whole scenes: after each action the host's scene file is taken in
// memory, and undo or redo loads the one before or after. The oldest scenes are dropped once the kept
// ones pass the memory budget; the scene standing now is always kept. Each scene carries a mark of the
// caller's (how long its record of actions was then), given back when that scene comes again.
//
// An action changes a few nodes of a scene of thousands, so the scenes are kept as pieces that they
// share: each file is cut where its content says (the same bytes are cut the same way wherever they
// stand), and a piece of the same bytes as one already kept is that one. The budget counts each piece
// once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace host {

class Host;

constexpr size_t kDefaultHistoryBudget = size_t{256} << 20;

class SceneHistory {
 public:
  explicit SceneHistory(size_t budgetBytes = kDefaultHistoryBudget) : budget_(budgetBytes) {}

  // Forgets every step and takes the scene as it stands as the first; false with the reason when the
  // scene cannot be stored.
  bool Start(Host& host, size_t mark, std::string* error);
  // The scene after an action: a step of its own when it differs from the one standing, which the redo
  // steps then leave; otherwise the standing one takes the new mark. False with the reason when the scene
  // cannot be stored (the history is then as before).
  bool Record(Host& host, size_t mark, std::string* error);
  // Loads the scene before or after the standing one; false with the reason when there is none or it
  // did not load (the history is then as before). The mark of the scene loaded is in *mark.
  bool Undo(Host& host, size_t* mark, std::string* error);
  bool Redo(Host& host, size_t* mark, std::string* error);

  bool CanUndo() const { return standing_ > 0; }
  bool CanRedo() const { return standing_ + 1 < steps_.size(); }
  size_t UndoSteps() const { return standing_; }
  size_t RedoSteps() const { return steps_.empty() ? 0 : steps_.size() - 1 - standing_; }
  // The bytes of the pieces kept, each once.
  size_t Bytes() const { return bytes_; }
  size_t Budget() const { return budget_; }

 private:
  struct Piece {
    std::vector<uint8_t> bytes;
    size_t hash = 0;   // its key among the pieces
    size_t users = 0;  // uses by the steps kept
  };
  struct Step {
    std::vector<Piece*> pieces;
    size_t mark = 0;
  };
  // The scene as it stands, as a step of pieces kept.
  bool Take(Host& host, size_t mark, Step* step, std::string* error);
  Piece* Keep(const uint8_t* data, size_t size);
  void Release(Step& step);
  bool Load(Host& host, size_t index, size_t* mark, std::string* error);
  void KeepWithinBudget();

  size_t budget_;
  std::deque<Step> steps_;
  std::unordered_multimap<size_t, std::unique_ptr<Piece>> pieces_;  // by a hash of their bytes
  size_t standing_ = 0;
  size_t bytes_ = 0;
};

}  // namespace host
