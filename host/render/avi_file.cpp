/*
 * Lays out an uncompressed AVI file: a header block of fixed length, one chunk for each frame,
 * then an index of those chunks. Open writes the header block with empty counts, each AddFrame
 * turns its rows upside down into chunk_, WriteFrame appends that and notes it in index_, and
 * Finish appends the index and has the headers written anew with the final counts. Calls go in the
 * order Open, AddFrame at least once, Finish. A failed Write, or a frame that does not fit,
 * abandons the file, so a new Open is needed after it.
 */
#include "host/render/avi_file.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

namespace host {
namespace {

constexpr uint32_t kHasIndex = 0x10;
constexpr uint32_t kKeyFrame = 0x10;

// Rows are padded to a multiple of four bytes: 5 pixels of 24 bits take 15 bytes and get a stride
// of 16.
uint64_t Stride(const AviMovieInfo& info) {
  return (static_cast<uint64_t>(info.width) * (info.bitsPerPixel / 8) + 3) & ~uint64_t{3};
}

// Counts what follows the list's own size field, and must agree with what Headers appends: 192
// bytes for 24-bit movies, 1216 with a palette.
uint32_t HeaderListSize(const AviMovieInfo& info) {
  const uint32_t strfSize = 40 + (info.bitsPerPixel == 8 ? 256 * 4 : 0);
  const uint32_t strlSize = 4 + (8 + 56) + (8 + strfSize);
  return 4 + (8 + 56) + (8 + strlSize);
}

}  // namespace

// For one 2 x 2 frame of 24 bits the stride is 8 and the chunk 8 + 16 = 24, so the file takes 12 +
// 8 + 192 + 12 + 40 + 8 = 272 bytes.
uint64_t AviFileBytes(const AviMovieInfo& info, uint64_t frames) {
  uint64_t chunk = 8 + Stride(info) * static_cast<uint64_t>(std::max(0, info.height));
  chunk += chunk % 2;
  // RIFF and the header list, the movie list, its frames with an index entry each, the index's own header.
  return 12 + 8 + HeaderListSize(info) + 12 + frames * (chunk + 16) + 8;
}

// Beside the index so far, 16 bytes are kept for the entry of the frame being written and 8 for
// the index's header.
bool AviFileWriter::Write(const Bytes& bytes, std::string* error) {
  // RIFF sizes are 32-bit; the index still has to fit after the frames.
  return file_.Append(bytes, index_.size() + 16 + 8, "The movie is too large for an AVI file: ", error);
}

// The length depends on info_ alone, not on the counts, so the block written at the end covers the
// first one exactly.
Bytes AviFileWriter::Headers() const {
  const bool paletted = info_.bitsPerPixel == 8;
  // At the largest size, 32768 x 32768 with 24 bits, this is 3221225472, which still fits 32 bits.
  const uint32_t frameBytes = stride_ * static_cast<uint32_t>(info_.height);
  const uint32_t strfSize = 40 + (paletted ? 256 * 4 : 0);
  const uint32_t strlSize = 4 + (8 + 56) + (8 + strfSize);
  const uint32_t hdrlSize = HeaderListSize(info_);
  const double fps = static_cast<double>(info_.rate) / info_.scale;

  Bytes h;
  AppendFourCC(&h, "RIFF");
  // The size leaves out the first 8 bytes; at Open the file is still empty, and the test keeps the
  // subtraction from wrapping.
  AppendU32(&h, static_cast<uint32_t>(file_.Size() >= 8 ? file_.Size() - 8 : 0));
  AppendFourCC(&h, "AVI ");
  AppendFourCC(&h, "LIST");
  AppendU32(&h, hdrlSize);
  AppendFourCC(&h, "hdrl");

  AppendFourCC(&h, "avih");
  AppendU32(&h, 56);
  // Microseconds per frame: 33333 for 30 frames per second.
  AppendU32(&h, static_cast<uint32_t>(std::lround(1e6 / fps)));
  AppendU32(&h, static_cast<uint32_t>(std::min(4e9, std::ceil(frameBytes * fps))));
  AppendU32(&h, 0);
  AppendU32(&h, kHasIndex);
  AppendU32(&h, frames_);
  AppendU32(&h, 0);
  AppendU32(&h, 1);
  AppendU32(&h, frameBytes);
  AppendU32(&h, info_.width);
  AppendU32(&h, info_.height);
  for (int i = 0; i < 4; ++i) AppendU32(&h, 0);

  AppendFourCC(&h, "LIST");
  AppendU32(&h, strlSize);
  AppendFourCC(&h, "strl");
  AppendFourCC(&h, "strh");
  AppendU32(&h, 56);
  AppendFourCC(&h, "vids");
  AppendU32(&h, 0);  // handler
  AppendU32(&h, 0);  // flags
  AppendU16(&h, 0);  // priority
  AppendU16(&h, 0);  // language
  AppendU32(&h, 0);  // initial frames
  AppendU32(&h, info_.scale);
  AppendU32(&h, info_.rate);
  AppendU32(&h, 0);  // start
  AppendU32(&h, frames_);
  AppendU32(&h, frameBytes);
  AppendU32(&h, 0xFFFFFFFF);  // quality: default
  AppendU32(&h, 0);           // sample size
  AppendU16(&h, 0);
  AppendU16(&h, 0);
  AppendU16(&h, info_.width);
  AppendU16(&h, info_.height);

  AppendFourCC(&h, "strf");
  AppendU32(&h, strfSize);
  AppendU32(&h, 40);
  AppendU32(&h, info_.width);
  AppendU32(&h, info_.height);  // positive: rows bottom-up
  AppendU16(&h, 1);
  AppendU16(&h, info_.bitsPerPixel);
  AppendU32(&h, 0);  // uncompressed
  AppendU32(&h, frameBytes);
  AppendU32(&h, 0);
  AppendU32(&h, 0);
  AppendU32(&h, paletted ? 256 : 0);
  AppendU32(&h, 0);
  if (paletted) {
    for (size_t i = 0; i < 256; ++i) {
      // A palette shorter than 256 entries is filled up with colour 0, because the header promises
      // 256.
      const PixelColor c = i < palette_.entries.size() ? palette_.entries[i] : 0;
      AppendU8(&h, BlueOf(c));
      AppendU8(&h, GreenOf(c));
      AppendU8(&h, RedOf(c));
      AppendU8(&h, 0);
    }
  }

  AppendFourCC(&h, "LIST");
  AppendU32(&h, static_cast<uint32_t>(4 + frameBytes_));
  AppendFourCC(&h, "movi");
  return h;
}

bool AviFileWriter::Open(const std::string& path, const AviMovieInfo& info, const Palette& palette,
                         std::string* error) {
  file_.Abandon();
  if (info.width < 1 || info.height < 1 || info.width > 32768 || info.height > 32768) {
    *error = "An AVI movie must be 1 to 32768 pixels wide and high";
    return false;
  }
  if (info.bitsPerPixel != 8 && info.bitsPerPixel != 24) {
    *error = "An AVI movie has 8 or 24 bits per pixel";
    return false;
  }
  if (info.rate == 0 || info.scale == 0) {
    *error = "An AVI movie needs a frame rate";
    return false;
  }
  info_ = info;
  palette_ = palette;
  stride_ = static_cast<uint32_t>(Stride(info));
  frames_ = 0;
  frameBytes_ = 0;
  index_.clear();
  // Frames of a few hundred kilobytes and more are written past the system's cache.
  if (!file_.Create(path, error, stride_ * static_cast<uint64_t>(info.height) >= (128u << 10))) return false;
  // The headers are written again with the final counts when the movie is finished.
  if (!Write(Headers(), error)) {
    file_.Abandon();
    return false;
  }
  return true;
}

// The returned pointer goes into chunk_, behind 8 bytes of code and size, so it holds only until
// the next frame's chunk is made.
uint8_t* AviFileWriter::NewFrameChunk(size_t dataBytes) {
  // Not cleared: the frame writes every byte of its rows, and their padding is zeroed there.
  chunk_.resize(8 + dataBytes + dataBytes % 2);
  std::memcpy(chunk_.data(), "00db", 4);
  PutU32(&chunk_, 4, static_cast<uint32_t>(dataBytes));
  if (dataBytes % 2) chunk_.back() = 0;
  return chunk_.data() + 8;
}

bool AviFileWriter::WriteFrame(size_t dataBytes, std::string* error) {
  if (!Write(chunk_, error)) {
    file_.Abandon();
    return false;
  }
  AppendFourCC(&index_, "00db");
  AppendU32(&index_, kKeyFrame);
  // With chunks of 24 bytes the first frame's offset is 4 and the second's 28. frameBytes_ grows
  // only afterwards, because the offset is that of this chunk's start.
  AppendU32(&index_, static_cast<uint32_t>(4 + frameBytes_));  // counted from the 'movi' code
  AppendU32(&index_, static_cast<uint32_t>(dataBytes));
  frameBytes_ += chunk_.size();
  ++frames_;
  return true;
}

// Also guards the row copies in AddFrame, which read width times height pixels without further
// checks.
bool AviFileWriter::FrameFits(size_t pixels, int bitsPerPixel, std::string* error) {
  if (file_.IsOpen() && info_.bitsPerPixel == bitsPerPixel && pixels == static_cast<size_t>(info_.width) * info_.height)
    return true;
  *error = "A frame does not fit the movie";
  file_.Abandon();
  return false;
}

bool AviFileWriter::AddFrame(const std::vector<uint8_t>& indices, std::string* error) {
  if (!FrameFits(indices.size(), 8, error)) return false;
  const size_t dataBytes = static_cast<size_t>(stride_) * info_.height;
  uint8_t* data = NewFrameChunk(dataBytes);
  const size_t width = static_cast<size_t>(info_.width);
  for (int y = 0; y < info_.height; ++y) {
    uint8_t* row = data + static_cast<size_t>(info_.height - 1 - y) * stride_;
    std::memcpy(row, indices.data() + static_cast<size_t>(y) * width, width);
    std::memset(row + width, 0, stride_ - width);
  }
  return WriteFrame(dataBytes, error);
}

bool AviFileWriter::AddFrame(const std::vector<uint32_t>& colours, std::string* error) {
  if (!FrameFits(colours.size(), 24, error)) return false;
  const size_t dataBytes = static_cast<size_t>(stride_) * info_.height;
  uint8_t* data = NewFrameChunk(dataBytes);
  const size_t width = static_cast<size_t>(info_.width);
  for (int y = 0; y < info_.height; ++y) {
    const uint32_t* source = colours.data() + static_cast<size_t>(y) * width;
    uint8_t* row = data + static_cast<size_t>(info_.height - 1 - y) * stride_;
    static_assert(std::endian::native == std::endian::little, "the stores below write the low byte first");
    // A colour's bytes swapped and shifted are blue, green, red from the lowest: four pixels go out as
    // twelve bytes in two stores.
    auto bgr = [](uint32_t c) { return static_cast<uint64_t>(__builtin_bswap32(c) >> 8); };
    size_t x = 0;
    for (; x + 4 <= width; x += 4) {
      const uint64_t a = bgr(source[x]), b = bgr(source[x + 1]), c = bgr(source[x + 2]), d = bgr(source[x + 3]);
      // Each of a to d holds 24 bits. The shift by 48 keeps only c's blue and green in low; its
      // red becomes the lowest byte of high, below d.
      const uint64_t low = a | b << 24 | c << 48;
      const uint32_t high = static_cast<uint32_t>(c >> 16 | d << 8);
      std::memcpy(row + 3 * x, &low, 8);
      std::memcpy(row + 3 * x + 8, &high, 4);
    }
    // Up to three pixels are left over and written byte by byte: a width of 6 leaves two.
    for (; x < width; ++x) {
      row[3 * x] = static_cast<uint8_t>(BlueOf(source[x]));
      row[3 * x + 1] = static_cast<uint8_t>(GreenOf(source[x]));
      row[3 * x + 2] = static_cast<uint8_t>(RedOf(source[x]));
    }
    std::memset(row + 3 * width, 0, stride_ - 3 * width);
  }
  return WriteFrame(dataBytes, error);
}

bool AviFileWriter::Finish(std::string* error) {
  if (!file_.IsOpen()) {
    *error = "The movie file is not open";
    return false;
  }
  if (frames_ == 0) {
    *error = "A movie needs at least one frame";
    file_.Abandon();
    return false;
  }
  Bytes index;
  AppendFourCC(&index, "idx1");
  AppendU32(&index, static_cast<uint32_t>(index_.size()));
  index.insert(index.end(), index_.begin(), index_.end());
  // Cleared before the write, as Write would otherwise reserve room for the index a second time.
  index_.clear();
  if (!Write(index, error)) {
    file_.Abandon();
    return false;
  }
  // Headers runs after the index is in the file, so the RIFF size it takes from file_ includes it.
  return file_.Complete(Headers(), error);
}

}  // namespace host
