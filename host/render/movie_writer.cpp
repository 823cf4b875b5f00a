#include "host/render/movie_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cerrno>
#include <cstring>
#include <new>

#include "host/render/worker_threads.h"

namespace host {
namespace {

// What the frames encoded at once may hold.
constexpr uint64_t kBatchBytes = 256ull << 20;

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

FlicMovieInfo FlicInfo(MovieType type, const MovieFormat& format) {
  FlicMovieInfo info;
  info.format = type == MovieType::Fli ? FlicFormat::Fli : FlicFormat::Flc;
  info.width = format.width;
  info.height = format.height;
  info.speed = FlicSpeed(type, format.ticksPerFrame);
  // The header's x:y is how many pixels a square covers across and down (1:1 most often, 6:5 for 320 x 200
  // on a 4:3 screen): a pixel's height over its width, the inverse of the pixel aspect.
  PixelAspectRatio(format.pixelAspect, &info.aspectY, &info.aspectX);
  return info;
}

// A file only this writer knows: in the movie's folder when the file system allows one there without a
// name, else among the system's temporary files; either way gone when closed or when the program ends.
std::FILE* ScratchFile(const std::string& path) {
  const int fd = open(FolderOf(path).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) {
    if (std::FILE* file = fdopen(fd, "w+b")) return file;
    close(fd);
  }
  return std::tmpfile();
}

// The frame's pixels as palette indices, from runs of numbered colours; pixels no run reaches are black.
// False for a number the movie does not have (the scratch file went wrong).
bool MapNumberedFrame(const RunLengthFrame& frame, const std::vector<uint8_t>& entryOf, uint8_t black,
                      std::vector<uint8_t>* indices) {
  const size_t total = static_cast<size_t>(frame.width) * frame.height;
  indices->resize(total);
  uint8_t* out = indices->data();
  size_t at = 0;
  for (uint32_t run : frame.runs) {
    const uint32_t number = run & 0xffffff;
    if (number >= entryOf.size()) return false;
    const size_t end = std::min(total, at + (run >> 24) + 1);
    // Eight bytes at a time, past the run's end where the frame goes on: the runs after write over that.
    const uint64_t eight = entryOf[number] * 0x0101010101010101ull;
    size_t x = at;
    for (; x < end && x + 8 <= total; x += 8) std::memcpy(out + x, &eight, 8);
    for (; x < end; ++x) out[x] = entryOf[number];
    at = end;
  }
  std::fill(indices->begin() + at, indices->end(), black);
  return true;
}

}  // namespace

uint64_t LeastMovieBytes(MovieType type, const MovieFormat& format, uint64_t frames) {
  if (type == MovieType::Avi) return AviFileBytes(AviInfoOf(format), frames);
  if (IsCodedMovie(type)) return 1024 + 16 * frames;
  // The header, then a frame header for every frame and for the ring frame.
  return 128 + 16 * (frames + 1);
}

MovieWriter::~MovieWriter() {
  if (waiting_) std::fclose(waiting_);
}

bool MovieWriter::Fail(std::string* error, const std::string& text) {
  if (!text.empty()) *error = text;
  avi_.Abandon();
  flic_.Abandon();
  coded_.Abandon();
  if (waiting_) std::fclose(waiting_);
  waiting_ = nullptr;
  held_.clear();
  heldBytes_ = 0;
  inFile_ = false;
  colours_.Clear();
  open_ = false;
  return false;
}

bool MovieWriter::Open(const std::string& path, const MovieFormat& format, uint64_t frames, std::string* error) {
  Fail(error, "");
  if (!MovieTypeOfPath(path, &type_))
    return Fail(error, "Unknown movie type (the output file must end in .flc, .fli, .avi, .mp4 or .webm): " + path);
  if (!CanWriteMovie(type_, format, frames, error)) return false;
  std::string reason;
  if (!HasRoomFor(path, LeastMovieBytes(type_, format, frames), &reason))
    return Fail(error, "Not enough free space for the movie file " + path + " (" + reason + ")");
  path_ = path;
  format_ = format;
  expected_ = frames;
  added_ = 0;
  if (Paletted()) {
    waiting_ = ScratchFile(path);
    if (!waiting_)
      return Fail(error, std::string("Can't make a scratch file for the movie's frames: ") + strerror(errno));
  } else if (IsCodedMovie(type_) ? !coded_.Open(path, CodedInfoOf(type_, format), error)
                                 : !avi_.Open(path, AviInfoOf(format), Palette{}, error)) {
    return Fail(error, "");
  }
  open_ = true;
  return true;
}

bool MovieWriter::AddFrame(const RunLengthFrame& frame, std::string* error) {
  if (!open_) return Fail(error, "The movie file is not open");
  if (frame.width != format_.width || frame.height != format_.height)
    return Fail(error, "A frame does not have the movie's size");
  if (added_ == expected_) return Fail(error, "More frames than the movie was opened for");
  ++added_;
  if (!Paletted()) {
    ExpandFrame(frame, &pixels_);
    return (IsCodedMovie(type_) ? coded_.AddFrame(pixels_, error) : avi_.AddFrame(pixels_, error)) || Fail(error, "");
  }
  colours_.Add(frame, &numbered_);
  const uint64_t count = numbered_.size();
  // The first frames wait in memory while they fit, the rest in the scratch file.
  if (!inFile_ && heldBytes_ + count * sizeof(uint32_t) <= heldLimit_) {
    heldBytes_ += count * sizeof(uint32_t);
    held_.emplace_back();
    held_.back().swap(numbered_);
    return true;
  }
  inFile_ = true;
  if (std::fwrite(&count, sizeof count, 1, waiting_) != 1 ||
      std::fwrite(numbered_.data(), sizeof(uint32_t), numbered_.size(), waiting_) != numbered_.size())
    return Fail(error, "Can't keep the movie's frames in its scratch file (" + std::string(strerror(errno)) + ")");
  return true;
}

bool MovieWriter::AddFrame(const std::vector<PixelColor>& pixels, std::string* error) {
  assert(!Paletted());
  if (!open_) return Fail(error, "The movie file is not open");
  if (pixels.size() != static_cast<size_t>(format_.width) * format_.height)
    return Fail(error, "A frame does not have the movie's size");
  if (added_ == expected_) return Fail(error, "More frames than the movie was opened for");
  ++added_;
  return (IsCodedMovie(type_) ? coded_.AddFrame(pixels, error) : avi_.AddFrame(pixels, error)) || Fail(error, "");
}

bool MovieWriter::WriteWaitingFrames(std::string* error) {
  const ColourHistogram histogram = colours_.Histogram();
  Palette palette = ChoosePalette(histogram);
  if (palette.entries.empty()) palette.entries.push_back(0);
  if (type_ == MovieType::Fli) palette = ReduceToSixBits(palette);
  const PaletteMapper mapper(palette, histogram);
  std::vector<uint8_t> entryOf(colours_.Count());
  for (uint32_t number = 0; number < entryOf.size(); ++number) entryOf[number] = mapper.Map(colours_.Colour(number));
  const uint8_t black = mapper.Map(0);
  const bool avi = type_ == MovieType::Avi;
  if (avi ? !avi_.Open(path_, AviInfoOf(format_), palette, error)
          : !flic_.Open(path_, FlicInfo(type_, format_), palette, error))
    return false;
  if (std::fflush(waiting_) != 0 || std::fseek(waiting_, 0, SEEK_SET) != 0) {
    *error = "Can't read back the movie's frames from its scratch file";
    return false;
  }
  // Frames are read a batch at a time, mapped and encoded on the threads, and written in order. A frame
  // of the batch holds at most its runs, its indices and its chunk: about six bytes a pixel. A FLIC maps
  // and encodes the frames of a batch in one pass (the threads' runs of frames), its ring frame with the
  // last; the batch is as large as memory allows, so that the threads meet once for most movies.
  const uint64_t pixels = static_cast<uint64_t>(format_.width) * format_.height;
  const uint64_t affordable = std::max<uint64_t>(1, kBatchBytes / (6 * pixels));
  const uint64_t most = avi ? (threads_ > 1 ? 2 * static_cast<uint64_t>(threads_) : 1) : affordable;
  const size_t batch = static_cast<size_t>(std::min<uint64_t>({added_, most, affordable}));
  std::vector<RunLengthFrame> frames(batch);
  std::vector<std::vector<uint8_t>> indices(avi ? batch : 0);
  std::vector<char> mapped(avi ? batch : 0);
  for (uint64_t first = 0; first < added_; first += batch) {
    const size_t count = static_cast<size_t>(std::min<uint64_t>(batch, added_ - first));
    for (size_t k = 0; k < count; ++k) {
      RunLengthFrame& frame = frames[k];
      frame.width = format_.width;
      frame.height = format_.height;
      if (first + k < held_.size()) {
        frame.runs.swap(held_[first + k]);
        continue;
      }
      uint64_t runs = 0;
      // What was written is read back; a count no frame can have means the scratch file went wrong.
      if (std::fread(&runs, sizeof runs, 1, waiting_) != 1 || runs > pixels) {
        *error = "Can't read back the movie's frames from its scratch file";
        return false;
      }
      frame.runs.resize(runs);
      if (std::fread(frame.runs.data(), sizeof(uint32_t), runs, waiting_) != runs) {
        *error = "Can't read back the movie's frames from its scratch file";
        return false;
      }
    }
    if (!avi) {
      std::atomic<bool> unreadable{false};
      const bool added = flic_.AddFramesMadeBy(
          count, threads_, first + count == added_,
          [&](size_t k, std::vector<uint8_t>* out) {
            if (MapNumberedFrame(frames[k], entryOf, black, out)) return true;
            unreadable = true;
            return false;
          },
          error);
      if (unreadable) *error = "Can't read back the movie's frames from its scratch file";
      if (!added) return false;
      continue;
    }
    VisitInParallel(count, threads_,
                    [&](size_t k) { mapped[k] = MapNumberedFrame(frames[k], entryOf, black, &indices[k]); });
    for (size_t k = 0; k < count; ++k)
      if (!mapped[k]) {
        *error = "Can't read back the movie's frames from its scratch file";
        return false;
      }
    for (size_t k = 0; k < count; ++k)
      if (!avi_.AddFrame(indices[k], error)) return false;
  }
  return avi ? avi_.Finish(error) : flic_.Finish(error);
}

bool MovieWriter::Finish(std::string* error) {
  if (!open_) return Fail(error, "The movie file is not open");
  if (added_ != expected_)
    return Fail(error, "The movie got " + std::to_string(added_) + " of its " + std::to_string(expected_) + " frames");
  const bool written = Paletted()            ? WriteWaitingFrames(error)
                       : IsCodedMovie(type_) ? coded_.Finish(error)
                                             : avi_.Finish(error);
  Fail(error, "");
  return written;
}

}  // namespace host
