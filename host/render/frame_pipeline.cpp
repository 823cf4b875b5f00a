#include "host/render/frame_pipeline.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "host/render/worker_threads.h"

namespace host {
namespace {

// The rows of band of bands: whole block rows, the last ending at the image's bottom.
void BandRows(int height, int band, int bands, int* top, int* bottom) {
  const int blockRows = (height + kBlockSize - 1) / kBlockSize;
  *top = band * blockRows / bands * kBlockSize;
  *bottom = std::min(height, (band + 1) * blockRows / bands * kBlockSize);
}

// One band drawn, and compressed unless out is null. Running out of memory fails the band; the drawer's rasterizer
// goes, so that other frames in flight may still finish.
bool DrawBand(const FrameScene& scene, const RenderOptions& options, int top, int bottom,
              std::optional<Rasterizer>* rasterizer, FrameImage* canvas, RunLengthFrame* out, std::string* error) {
  try {
    if (!*rasterizer) rasterizer->emplace();
    if (!RenderRows(scene, options, top, bottom, &**rasterizer, canvas, error)) return false;
    if (out) CompressRows(*canvas, top, bottom, out);
    return true;
  } catch (const std::bad_alloc&) {
    rasterizer->reset();
    *error = OutOfMemoryMessage(options);
    return false;
  }
}

// The frame of its bands' runs; the memory of both is kept for the frames after.
bool JoinBands(std::vector<RunLengthFrame>* bands, RunLengthFrame* frame) {
  try {
    if (bands->size() == 1) {
      std::swap(*frame, bands->front());
    } else {
      frame->runs.clear();
      frame->height = 0;
      for (const RunLengthFrame& rows : *bands) AppendRows(frame, rows);
    }
    return true;
  } catch (const std::bad_alloc&) {
    bands->clear();
    return false;
  }
}

// Canvases kept from render to render, up to this many bytes: a fresh image's memory is filled page by
// page by the kernel at its first touch, which costs a render of 1280 x 960 a few milliseconds per canvas.
// They live as long as the process, as the worker threads do.
constexpr uint64_t kKeptCanvasBytes = 256ull << 20;
struct KeptCanvases {
  std::mutex mutex;
  std::vector<std::unique_ptr<FrameImage>> canvases;
};
KeptCanvases& Kept() {
  static KeptCanvases* kept = new KeptCanvases();
  return *kept;
}

uint64_t CanvasBytes(const FrameImage& image) {
  return image.colour.capacity() * sizeof(PixelColor) + image.inverseDepth.capacity() * sizeof(float);
}

// A kept canvas, of that size when there is one; null when none is kept.
std::unique_ptr<FrameImage> TakeKeptCanvas(int width, int height) {
  KeptCanvases& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  if (kept.canvases.empty()) return nullptr;
  auto it = std::find_if(kept.canvases.begin(), kept.canvases.end(),
                         [&](const auto& c) { return c->width == width && c->height == height; });
  if (it == kept.canvases.end()) it = kept.canvases.end() - 1;
  std::unique_ptr<FrameImage> canvas = std::move(*it);
  kept.canvases.erase(it);
  return canvas;
}

void KeepCanvases(std::vector<std::unique_ptr<FrameImage>>* canvases) {
  KeptCanvases& kept = Kept();
  std::lock_guard<std::mutex> lock(kept.mutex);
  uint64_t bytes = 0;
  for (const auto& canvas : kept.canvases) bytes += CanvasBytes(*canvas);
  for (std::unique_ptr<FrameImage>& canvas : *canvases) {
    const uint64_t size = CanvasBytes(*canvas);
    if (size == 0 || bytes + size > kKeptCanvasBytes) continue;
    bytes += size;
    try {
      kept.canvases.push_back(std::move(canvas));
    } catch (const std::bad_alloc&) {
      return;
    }
  }
}

}  // namespace

FramePipeline::FramePipeline(const RenderOptions& options, size_t window, int threads, uint64_t count, bool pixels)
    : options_(options), count_(count), pixels_(pixels), slots_(std::max<size_t>(1, window)) {
  // The caller draws too, while it waits for a frame; nobody draws less than a block row of a frame.
  const uint64_t blockRows = (static_cast<uint64_t>(std::max(options.height, 1)) + kBlockSize - 1) / kBlockSize;
  const int useful = static_cast<int>(std::min<uint64_t>(kMostThreads, std::max<uint64_t>(1, count) * blockRows));
  const size_t wanted = static_cast<size_t>(std::max(std::min(threads, useful) - 1, 0));
  {
    // Counted before any can return.
    std::lock_guard<std::mutex> lock(mutex_);
    running_ = wanted;
  }
  const size_t started = RunOnWorkerThreads(
      wanted, [this] { Work(); },
      [this] {
        // Told while the lock is held: the pipeline cannot go before the lock is let go.
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
        back_.notify_all();
      });
  {
    // Fewer workers than asked for only makes it slower; with none the caller draws.
    std::lock_guard<std::mutex> lock(mutex_);
    running_ -= wanted - started;
    workers_ = started;
  }
  canvases_.reserve(workers_ + 1);
  freeCanvases_.reserve(workers_ + 1);
}

FramePipeline::~FramePipeline() {
  std::unique_lock<std::mutex> lock(mutex_);
  stop_ = true;
  news_.fetch_add(1, std::memory_order_release);
  ready_.notify_all();
  back_.wait(lock, [this] { return running_ == 0; });
  KeepCanvases(&canvases_);
}

void FramePipeline::HandIn(uint64_t index, const FrameScene* source) {
  bool wake = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    assert(index == handedIn_ && SlotOf(index).state == kFree);
    Slot& slot = SlotOf(index);
    slot.source = source;
    slot.state = kWaiting;
    handedIn_ = index + 1;
    news_.fetch_add(1, std::memory_order_release);
    // Workers awake (drawing, or one waiting awake) look for frames before they sleep: one is woken only for
    // frames beyond them, since waking a sleeping one costs the caller more than a small frame does.
    wake = sleeping_ > 0 && handedIn_ - started_ > workers_ - static_cast<size_t>(sleeping_);
  }
  if (wake) ready_.notify_one();
}

bool FramePipeline::WaitFor(uint64_t index, std::unique_lock<std::mutex>* lock, std::string* error) {
  Slot& slot = SlotOf(index);
  assert(index < handedIn_);
  while (slot.state != kDone && slot.state != kFailed) {
    // The caller draws only bands of the frames it waits for, so that it is back as soon as they are;
    // with workers, they begin the frames (and make the canvases, with memory of their own).
    const uint64_t open = OpenFrame();
    const bool mine = open < started_ ? open <= index : workers_ == 0 && started_ < handedIn_;
    if (!mine || !DrawNextBand(&own_, lock)) done_.wait(*lock);
  }
  const bool ok = slot.state == kDone;
  if (!ok) *error = slot.error;
  slot.state = kFree;
  slot.source = nullptr;
  return ok;
}

bool FramePipeline::Take(uint64_t index, RunLengthFrame* image, std::string* error) {
  assert(!pixels_);
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitFor(index, &lock, error)) return false;
  Slot& slot = SlotOf(index);
  image->runs.swap(slot.image.runs);
  image->width = slot.image.width;
  image->height = slot.image.height;
  return true;
}

bool FramePipeline::Take(uint64_t index, std::vector<PixelColor>* pixels, std::string* error) {
  assert(pixels_);
  std::unique_lock<std::mutex> lock(mutex_);
  if (!WaitFor(index, &lock, error)) return false;
  pixels->swap(SlotOf(index).pixels);
  return true;
}

// A cluster across several bands is transformed and its faces set up by each, so that a frame in b bands
// costs more than the frame whole (about 1.2 times in 2 bands, 3.5 times in 15 at 320 x 240): a frame is
// split only among the workers that would be idle without it.
int FramePipeline::BandsFor(uint64_t framesLeft) const {
  const uint64_t drawers = workers_ + 1;
  const uint64_t blockRows = (static_cast<uint64_t>(options_.height) + kBlockSize - 1) / kBlockSize;
  return static_cast<int>(std::clamp<uint64_t>(drawers / framesLeft, 1, blockRows));
}

uint64_t FramePipeline::OpenFrame() const {
  for (uint64_t i = started_ > slots_.size() ? started_ - slots_.size() : 0; i < started_; ++i) {
    const Slot& slot = SlotOf(i);
    if (slot.state == kDrawing && slot.ready && slot.nextBand < slot.bands) return i;
  }
  return started_;
}

uint64_t FramePipeline::BeginFrame(std::unique_lock<std::mutex>* lock) {
  const uint64_t index = started_++;
  Slot& slot = SlotOf(index);
  slot.state = kDrawing;
  slot.bands = BandsFor(count_ - index);
  slot.nextBand = slot.bandsEnded = 0;
  slot.failed = slot.ready = false;
  FrameImage* canvas = nullptr;
  if (!freeCanvases_.empty()) {
    canvas = freeCanvases_.back();
    freeCanvases_.pop_back();
  }
  // Making a canvas clears it whole: other frames go on meanwhile.
  ++beginning_;
  lock->unlock();
  std::unique_ptr<FrameImage> made;
  bool ok = true;
  try {
    if (!canvas) {
      made = TakeKeptCanvas(options_.width, options_.height);
      if (!made) made = std::make_unique<FrameImage>();
      canvas = made.get();
    }
    if (canvas->width != options_.width || canvas->height != options_.height)
      canvas->Resize(options_.width, options_.height);
    // A pipeline of pixels hands the canvas's colours on with the frame: the canvas gets others.
    const size_t area = static_cast<size_t>(options_.width) * options_.height;
    if (canvas->colour.size() != area) canvas->colour.assign(area, 0);
    if (!pixels_) slot.bandRuns.resize(static_cast<size_t>(slot.bands));
  } catch (const std::bad_alloc&) {
    ok = false;
    if (canvas) *canvas = FrameImage{};
  }
  lock->lock();
  --beginning_;
  if (made) canvases_.push_back(std::move(made));
  slot.canvas = canvas;
  slot.ready = true;
  if (!ok) {
    slot.error = OutOfMemoryMessage(options_);
    slot.failed = true;
    slot.nextBand = slot.bandsEnded = slot.bands;
    EndFrame(&slot);
  } else if (slot.bands > 1) {
    news_.fetch_add(1, std::memory_order_release);
    ready_.notify_all();
    done_.notify_all();  // the caller may draw a band too
  } else if (started_ == count_) {
    news_.fetch_add(1, std::memory_order_release);
    ready_.notify_all();  // the idle workers may go
  }
  return index;
}

void FramePipeline::EndFrame(Slot* slot) {
  if (slot->canvas) {
    if (slot->failed) *slot->canvas = FrameImage{};  // what a failed frame held goes
    freeCanvases_.push_back(slot->canvas);
    slot->canvas = nullptr;
  }
  slot->state = slot->failed ? kFailed : kDone;
  done_.notify_all();
}

bool FramePipeline::DrawNextBand(Drawer* drawer, std::unique_lock<std::mutex>* lock) {
  uint64_t index = OpenFrame();
  if (index == started_) {
    if (started_ == handedIn_) return false;
    index = BeginFrame(lock);
    if (SlotOf(index).state != kDrawing) return true;
  }
  Slot& slot = SlotOf(index);
  const int band = slot.nextBand++;
  if (started_ == count_ && slot.nextBand == slot.bands) {
    news_.fetch_add(1, std::memory_order_release);
    ready_.notify_all();  // the idle workers may go
  }
  const FrameScene& scene = slot.source ? *slot.source : slot.scene;
  int top = 0, bottom = 0;
  BandRows(options_.height, band, slot.bands, &top, &bottom);

  lock->unlock();
  const bool ok = DrawBand(scene, options_, top, bottom, &drawer->rasterizer, slot.canvas,
                           pixels_ ? nullptr : &slot.bandRuns[static_cast<size_t>(band)], &drawer->error);
  lock->lock();

  if (!ok && !slot.failed) {
    slot.failed = true;
    slot.error = drawer->error;
    // The bands nobody has taken are not drawn.
    slot.bandsEnded += slot.bands - slot.nextBand;
    slot.nextBand = slot.bands;
  }
  if (++slot.bandsEnded < slot.bands) return true;
  if (!slot.failed && pixels_) {
    slot.pixels.swap(slot.canvas->colour);
  } else if (!slot.failed) {
    // Joined by the last band's drawer, the only one still at the frame.
    lock->unlock();
    const bool joined = JoinBands(&slot.bandRuns, &slot.image);
    lock->lock();
    if (!joined) {
      slot.failed = true;
      slot.error = OutOfMemoryMessage(options_);
    }
  }
  EndFrame(&slot);
  return true;
}

void FramePipeline::Work() {
  Drawer drawer;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // Back to the pool once every frame of the run is begun and no band is left: the threads are free
    // for what follows the run (a movie's encoding) while the last frames end.
    const auto go = [&] {
      return stop_ || HasBand() || (started_ == count_ && beginning_ == 0 && OpenFrame() == started_);
    };
    if (!go() && !spinning_) {
      // One idle worker stays awake a while for the next frame, so that the caller need not wake one.
      spinning_ = true;
      const uint64_t seen = news_.load(std::memory_order_acquire);
      lock.unlock();
      const auto until = std::chrono::steady_clock::now() + kAwake;
      while (news_.load(std::memory_order_acquire) == seen && std::chrono::steady_clock::now() < until)
        std::this_thread::yield();
      lock.lock();
      spinning_ = false;
    }
    ++sleeping_;
    ready_.wait(lock, go);
    --sleeping_;
    if (stop_ || !HasBand()) return;
    DrawNextBand(&drawer, &lock);
  }
}

}  // namespace host
