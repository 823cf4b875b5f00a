/*
 * Writes a FLIC movie from frames of palette indices: room for the header, one chunk per frame, a
 * closing ring frame that leads from the last frame back to the first, then the header. Open comes
 * first, then the adding methods in any mix, then Finish. A frame is encoded against the one
 * before it, so previous_ carries the last frame from call to call, while first_ is kept for the
 * ring frame. Encoding may be spread over threads, but chunks are appended in order by the calling
 * thread.
 */
#include "host/render/flic_file.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "host/render/worker_threads.h"

namespace host {
namespace {

constexpr uint32_t kHeaderSize = 128;
constexpr uint32_t kMaxFrames = 0xFFFF;  // the header counts frames in 16 bits

}  // namespace

void PixelAspectRatio(float pixelAspect, uint16_t* x, uint16_t* y) {
  *x = 1;
  *y = 1;
  // Written as a negation so that NaN also ends here, with 1:1.
  if (!(pixelAspect > 0) || !std::isfinite(pixelAspect)) return;
  // Best rational approximation with both terms at most 1000, from the continued fraction.
  double value = pixelAspect;
  // p1/q1 is the newest convergent and p0/q0 the one before. For 1.5 the terms 1 and 2 give 1/1,
  // then 3/2, where the rest is 0 and the loop ends.
  long p0 = 0, q0 = 1, p1 = 1, q1 = 0;
  for (int i = 0; i < 32; ++i) {
    const double whole = std::floor(value);
    // The cap keeps the products below within a 32-bit long: 1000 * 1e6 + 1000 still fits.
    const long a = static_cast<long>(std::min(whole, 1e6));
    const long p2 = a * p1 + p0, q2 = a * q1 + q0;
    if (p2 > 1000 || q2 > 1000) break;
    p0 = p1;
    q0 = q1;
    p1 = p2;
    q1 = q2;
    const double rest = value - whole;
    if (rest < 1e-9) break;
    value = 1.0 / rest;
  }
  // A ratio above 1000 stops with q1 still 0, one such as 0.0005 with p1 still 0; both stay 1:1.
  if (p1 > 0 && q1 > 0) {
    *x = static_cast<uint16_t>(p1);
    *y = static_cast<uint16_t>(q1);
  }
}

bool FlicFileWriter::Write(const Bytes& bytes, std::string* error) {
  return file_.Append(bytes, 0, "The movie is too large for a FLIC file: ", error);
}

bool FlicFileWriter::Open(const std::string& path, const FlicMovieInfo& info, const Palette& palette,
                          std::string* error) {
  file_.Abandon();
  if (info.width < 1 || info.height < 1 || info.width > kMaxFlicSide || info.height > kMaxFlicSide) {
    *error = "A FLIC movie must be 1 to 4096 pixels wide and high";
    return false;
  }
  info_ = info;
  palette_ = palette;
  // AppendPaletteChunk asserts at least one entry.
  if (palette_.entries.empty()) palette_.entries.push_back(0);
  frames_ = 0;
  ringReady_ = false;
  first_.clear();
  previous_.clear();
  if (!file_.Create(path, error)) return false;
  // Holds the header's place; its sizes and counts are known only in Finish.
  if (!Write(Bytes(kHeaderSize, 0), error)) {
    file_.Abandon();
    return false;
  }
  return true;
}

// A frame of the wrong size ends the whole movie, not just the call.
bool FlicFileWriter::CheckFrame(const std::vector<uint8_t>& indices, std::string* error) {
  if (!file_.IsOpen()) {
    *error = "The movie file is not open";
    return false;
  }
  if (indices.size() != static_cast<size_t>(info_.width) * info_.height) {
    *error = "A frame does not have the movie's size";
    file_.Abandon();
    return false;
  }
  return true;
}

bool FlicFileWriter::WriteFrame(const Bytes& chunk, const std::vector<uint8_t>& indices, std::string* error) {
  // Read before WriteChunk, which raises frames_.
  const bool first = frames_ == 0;
  if (!WriteChunk(chunk, error)) return false;
  if (first) first_ = indices;
  return true;
}

bool FlicFileWriter::WriteChunk(const Bytes& chunk, std::string* error) {
  if (frames_ >= kMaxFrames) {
    *error = "Too many frames for a FLIC file (at most 65535)";
    file_.Abandon();
    return false;
  }
  // With one frame written, the file's end is where the second will start.
  if (frames_ == 1) secondFrameOffset_ = static_cast<uint32_t>(file_.Size());
  if (!Write(chunk, error)) {
    file_.Abandon();
    return false;
  }
  ++frames_;
  return true;
}

bool FlicFileWriter::AddFrame(const std::vector<uint8_t>& indices, std::string* error) {
  if (!CheckFrame(indices, error)) return false;
  ringReady_ = false;
  // The kind that won for the last frame is tried first for this one, which saves time but does
  // not change the bytes.
  deltaWon_ = EncodeFlicFrame(info_.format, frames_ == 0 ? nullptr : previous_.data(), indices.data(), info_.width,
                              info_.height, palette_, &chunk_, &scratch_, deltaWon_);
  if (!WriteFrame(chunk_, indices, error)) return false;
  previous_ = indices;
  return true;
}

bool FlicFileWriter::AddFrames(const std::vector<std::vector<uint8_t>>& frames, size_t count, int threads,
                               std::string* error) {
  for (size_t i = 0; i < count; ++i)
    if (!CheckFrame(frames[i], error)) return false;
  ringReady_ = false;
  if (chunks_.size() < count) {
    chunks_.resize(count);
    scratches_.resize(count);
  }
  // A frame's bytes depend on it and the one before alone (which of the delta and the whole frame is
  // tried first changes nothing but the time).
  const bool first = frames_ == 0;
  // Each task writes only its own chunk and scratch, and previous_ changes only after all are
  // done, so no lock is needed.
  VisitInParallel(count, threads, [&](size_t i) {
    const uint8_t* before = i > 0 ? frames[i - 1].data() : first ? nullptr : previous_.data();
    EncodeFlicFrame(info_.format, before, frames[i].data(), info_.width, info_.height, palette_, &chunks_[i],
                    &scratches_[i], true);
  });
  for (size_t i = 0; i < count; ++i)
    if (!WriteFrame(chunks_[i], frames[i], error)) return false;
  if (count > 0) previous_ = frames[count - 1];
  return true;
}

// indicesOf is called from several threads at once and may be asked for the same index more than
// once, so it must give the same frame each time.
bool FlicFileWriter::AddFramesMadeBy(size_t count, int threads, bool last, const FrameMaker& indicesOf,
                                     std::string* error) {
  if (!file_.IsOpen()) {
    *error = "The movie file is not open";
    return false;
  }
  if (count == 0) return true;
  const size_t pixels = static_cast<size_t>(info_.width) * info_.height;
  // The ring frame, with the last frames, has a thread of its own when there are several.
  const int ringThreads = last && threads > 1 ? 1 : 0;
  const size_t runs = std::min(count, static_cast<size_t>(std::max(threads - ringThreads, 1)));
  if (chunks_.size() < count) chunks_.resize(count);
  // Slot runs, after those of the runs, belongs to the ring frame.
  if (scratches_.size() < runs + 1) scratches_.resize(runs + 1);
  if (runFrames_.size() < 2 * runs + 2) runFrames_.resize(2 * runs + 2);
  const bool first = frames_ == 0;
  // Kept apart from previous_, which the first run may still be reading.
  std::vector<uint8_t> lastFrame;
  std::atomic<bool> failed{false}, wrongSize{false};
  auto make = [&](size_t i, std::vector<uint8_t>* indices) {
    if (failed.load(std::memory_order_relaxed)) return false;
    if (!indicesOf(i, indices)) {
      failed = true;
    } else if (indices->size() != pixels) {
      failed = true;
      wrongSize = true;
    }
    return !failed.load(std::memory_order_relaxed);
  };
  // Task 0, with the last frames, encodes the ring frame from the last frame to the movie's first; the
  // others each a run.
  ringReady_ = false;
  VisitInParallel(runs + (last ? 1 : 0), threads, [&](size_t task) {
    const size_t r = last ? (task == 0 ? runs : task - 1) : task;
    std::vector<uint8_t>* before = &runFrames_[2 * r];
    std::vector<uint8_t>* after = &runFrames_[2 * r + 1];
    if (r == runs) {
      const std::vector<uint8_t>* movieFirst = &first_;
      // In a new movie the first run may be storing first_ at this moment, so the ring task makes
      // frame 0 for itself.
      if (!make(count - 1, before) || (first && !make(0, after))) return;
      if (first) movieFirst = after;
      EncodeFlicFrame(info_.format, before->data(), movieFirst->data(), info_.width, info_.height, palette_, &ring_,
                      &scratches_[r], true);
      return;
    }
    // Ten frames in three runs split as 0 to 2, 3 to 5 and 6 to 9.
    const size_t begin = r * count / runs, end = (r + 1) * count / runs;
    const uint8_t* previous = first ? nullptr : previous_.data();
    // The frame before the run is made again here rather than awaited from the run that encodes
    // it.
    if (begin > 0) {
      if (!make(begin - 1, before)) return;
      previous = before->data();
    }
    for (size_t i = begin; i < end; ++i) {
      if (!make(i, after)) return;
      EncodeFlicFrame(info_.format, previous, after->data(), info_.width, info_.height, palette_, &chunks_[i],
                      &scratches_[r], true);
      if (i == 0 && first) first_ = *after;
      if (i + 1 == count) lastFrame = *after;
      // The frame just encoded becomes the one to compare with, and the older buffer is reused.
      std::swap(before, after);
      previous = before->data();
    }
  });
  if (failed) {
    file_.Abandon();
    // When indicesOf itself fails, error is left as it was.
    if (wrongSize) *error = "A frame does not have the movie's size";
    return false;
  }
  for (size_t i = 0; i < count; ++i)
    if (!WriteChunk(chunks_[i], error)) return false;
  previous_.swap(lastFrame);
  ringReady_ = last;
  return true;
}

bool FlicFileWriter::Finish(std::string* error) {
  if (!file_.IsOpen()) {
    *error = "The movie file is not open";
    return false;
  }
  if (frames_ == 0) {
    *error = "A movie needs at least one frame";
    file_.Abandon();
    return false;
  }
  // In a movie of one frame, the ring frame takes the second frame's place.
  if (frames_ == 1) secondFrameOffset_ = static_cast<uint32_t>(file_.Size());
  if (!ringReady_)
    ring_ = EncodeFlicFrame(info_.format, previous_.data(), first_.data(), info_.width, info_.height, palette_);
  ringReady_ = false;
  // Written past WriteChunk, so the ring frame is not in the header's count and fits even after
  // 65535 frames.
  if (!Write(ring_, error)) {
    file_.Abandon();
    return false;
  }

  Bytes header(kHeaderSize, 0);
  const bool flc = info_.format == FlicFormat::Flc;
  PutU32(&header, 0, static_cast<uint32_t>(file_.Size()));
  PutU16(&header, 4, flc ? 0xAF12 : 0xAF11);
  PutU16(&header, 6, frames_);
  PutU16(&header, 8, info_.width);
  PutU16(&header, 10, info_.height);
  PutU16(&header, 12, 8);
  PutU16(&header, 14, flc ? 3 : 0);
  PutU32(&header, 16, info_.speed);
  if (flc) {
    PutU16(&header, 38, info_.aspectX);
    PutU16(&header, 40, info_.aspectY);
    PutU32(&header, 80, kHeaderSize);
    // A looping player goes on from here after the ring frame, which already shows the first
    // frame.
    PutU32(&header, 84, secondFrameOffset_);
  }
  return file_.Complete(header, error);
}

}  // namespace host
