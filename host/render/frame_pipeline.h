// Frames rendered by a few workers and handed back in order. While more frames are left than workers, each
// frame is drawn whole by one of them; the last frames of a run (all of them, when there are fewer than
// workers) are split into bands of rows that several workers draw at once, each compressing its own rows,
// joined before the frame is handed back. A frame comes out the same however it was split.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host/render/frame_renderer.h"

namespace host {

// More workers than this are not started, whatever is asked for.
constexpr int kMostThreads = 256;

class FramePipeline {
 public:
  // At most window frames are handed in and not yet taken; count is how many the run hands in in all.
  // Threads draw at once: the caller, while it waits to take a frame, and workers started for the others
  // (when none can be started the caller draws every frame). Frames are handed back as runs, or, when
  // pixels is set, as their pixels (for outputs that store every pixel, which runs would only slow).
  FramePipeline(const RenderOptions& options, size_t window, int threads, uint64_t count, bool pixels = false);
  ~FramePipeline();
  FramePipeline(const FramePipeline&) = delete;
  FramePipeline& operator=(const FramePipeline&) = delete;

  size_t Window() const { return slots_.size(); }
  // The slot frame index (not yet handed in) may be captured into.
  FrameScene* SceneOf(uint64_t index) { return &slots_[index % slots_.size()].scene; }
  // Frames are handed in in order: the slot's own scene, or source, which stays until the frame is taken.
  void HandIn(uint64_t index, const FrameScene* source = nullptr);
  // Waits for frame index, handed in before, and takes its image; false with the reason when it failed.
  bool Take(uint64_t index, RunLengthFrame* image, std::string* error);
  // The same for a pipeline of pixels: the frame's pixels, rows from the top, into pixels (whose memory
  // goes to the frames after).
  bool Take(uint64_t index, std::vector<PixelColor>* pixels, std::string* error);

 private:
  enum State { kFree, kWaiting, kDrawing, kDone, kFailed };
  struct Slot {
    FrameScene scene;
    const FrameScene* source = nullptr;
    State state = kFree;
    int bands = 0, nextBand = 0, bandsEnded = 0;
    bool ready = false;            // its canvas is there: bands may be taken
    FrameImage* canvas = nullptr;  // the bands draw into it
    std::vector<RunLengthFrame> bandRuns;
    bool failed = false;
    std::string error;
    RunLengthFrame image;
    std::vector<PixelColor> pixels;  // a pipeline of pixels: the frame's, taken from its canvas
  };
  // Each drawer keeps its rasterizer from band to band.
  struct Drawer {
    std::optional<Rasterizer> rasterizer;
    std::string error;
  };

  Slot& SlotOf(uint64_t index) { return slots_[index % slots_.size()]; }
  const Slot& SlotOf(uint64_t index) const { return slots_[index % slots_.size()]; }
  int BandsFor(uint64_t framesLeft) const;
  // The earliest frame begun whose bands are not all taken, or started_ when there is none.
  uint64_t OpenFrame() const;
  bool HasBand() const { return OpenFrame() < started_ || started_ < handedIn_; }
  // Begins the next frame handed in: its bands and its canvas (made with the lock let go). Returns its
  // index; the frame has failed already when no canvas could be made.
  uint64_t BeginFrame(std::unique_lock<std::mutex>* lock);
  void EndFrame(Slot* slot);
  // Waits for frame index to end; false with the reason when it failed.
  bool WaitFor(uint64_t index, std::unique_lock<std::mutex>* lock, std::string* error);
  // Takes a band, draws it with the lock let go, and ends its frame when it was the last; false when
  // there was no band to draw.
  bool DrawNextBand(Drawer* drawer, std::unique_lock<std::mutex>* lock);
  void Work();

  const RenderOptions options_;
  const uint64_t count_;
  const bool pixels_;
  std::vector<Slot> slots_;
  size_t workers_ = 0;  // drawing for this pipeline on threads of the pool
  size_t running_ = 0;  // of them, those not yet back
  std::mutex mutex_;
  std::condition_variable ready_, done_, back_;
  uint64_t handedIn_ = 0, started_ = 0;
  int beginning_ = 0;              // frames begun whose canvas is being made
  int sleeping_ = 0;               // workers waiting on ready_
  bool spinning_ = false;          // a worker awake for the next frame
  std::atomic<uint64_t> news_{0};  // what ready_ is told, counted
  static constexpr std::chrono::microseconds kAwake{200};
  bool stop_ = false;
  // A canvas per frame being drawn, kept for the frames after it.
  std::vector<std::unique_ptr<FrameImage>> canvases_;
  std::vector<FrameImage*> freeCanvases_;
  Drawer own_;  // the caller's
};

}  // namespace host
