#include "host/render/flic_chunks.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace host {
namespace {

constexpr int kMaxPacket = 127;

size_t BeginChunk(Bytes* out, unsigned type) {
  const size_t start = out->size();
  AppendU32(out, 0);
  AppendU16(out, type);
  return start;
}

void EndChunk(Bytes* out, size_t start) {
  if ((out->size() - start) % 2) out->push_back(0);
  PutU32(out, start, static_cast<uint32_t>(out->size() - start));
}

// Packets of one line of a line delta, in units of one pixel (.fli) or two (.flc). A packet is a skip
// over unchanged units, then a positive count of units copied as they are, or a negative count of times
// one unit is repeated.
class LinePackets {
 public:
  LinePackets(const uint8_t* before, const uint8_t* after, int units, int unitSize, int maxSkipUnits)
      : before_(before), after_(after), units_(units), size_(unitSize), maxSkip_(maxSkipUnits) {}

  bool Changed(int u) const { return std::memcmp(before_ + u * size_, after_ + u * size_, size_) != 0; }
  bool SameUnit(int a, int b) const { return std::memcmp(after_ + a * size_, after_ + b * size_, size_) == 0; }

  // Appends the packets; returns their number.
  int Encode(Bytes* out) const {
    int packets = 0;
    int u = 0;
    for (;;) {
      int next = u;
      while (next < units_ && !Changed(next)) ++next;
      if (next >= units_) break;
      // A skip the packet cannot hold is bridged by copying one unchanged unit.
      while (next - u > maxSkip_) {
        AppendU8(out, maxSkip_ * size_);
        AppendU8(out, 1);
        Copy(u + maxSkip_, 1, out);
        u += maxSkip_ + 1;
        ++packets;
      }
      AppendU8(out, (next - u) * size_);
      u = next;
      int run = 1;
      while (u + run < units_ && run < kMaxPacket && SameUnit(u, u + run)) ++run;
      if (run >= 2) {
        AppendU8(out, static_cast<uint8_t>(-run));
        out->insert(out->end(), after_ + u * size_, after_ + (u + 1) * size_);
        u += run;
      } else {
        int end = u + 1;
        while (end < units_ && end - u < kMaxPacket) {
          if (!Changed(end) && (end + 1 >= units_ || !Changed(end + 1))) break;
          if (end + 2 < units_ && SameUnit(end, end + 1) && SameUnit(end, end + 2)) break;
          ++end;
        }
        AppendU8(out, end - u);
        Copy(u, end - u, out);
        u = end;
      }
      ++packets;
    }
    return packets;
  }

 private:
  void Copy(int from, int count, Bytes* out) const {
    out->insert(out->end(), after_ + from * size_, after_ + (from + count) * size_);
  }
  const uint8_t* before_;
  const uint8_t* after_;
  int units_, size_, maxSkip_;
};

}  // namespace

void AppendPaletteChunk(FlicFormat format, const Palette& palette, Bytes* out) {
  assert(!palette.entries.empty() && palette.entries.size() <= 256);
  const bool sixBits = format == FlicFormat::Fli;
  const size_t start = BeginChunk(out, sixBits ? kFlicColour64 : kFlicColour256);
  AppendU16(out, 1);  // one packet: skip none, set all 256
  AppendU8(out, 0);
  AppendU8(out, 0);
  for (size_t i = 0; i < 256; ++i) {
    const PixelColor c = i < palette.entries.size() ? palette.entries[i] : 0;
    const int shift = sixBits ? 2 : 0;
    AppendU8(out, RedOf(c) >> shift);
    AppendU8(out, GreenOf(c) >> shift);
    AppendU8(out, BlueOf(c) >> shift);
  }
  EndChunk(out, start);
}

void AppendByteRunChunk(const uint8_t* pixels, int width, int height, Bytes* out) {
  const size_t start = BeginChunk(out, kFlicByteRun);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = pixels + static_cast<size_t>(y) * width;
    const size_t countAt = out->size();
    AppendU8(out, 0);
    int packets = 0;
    int x = 0;
    while (x < width) {
      int run = 1;
      while (x + run < width && run < kMaxPacket && line[x + run] == line[x]) ++run;
      if (run >= 3) {
        AppendU8(out, run);
        AppendU8(out, line[x]);
        x += run;
      } else {
        int end = x + 1;
        while (end < width && end - x < kMaxPacket &&
               !(end + 2 < width && line[end] == line[end + 1] && line[end] == line[end + 2]))
          ++end;
        AppendU8(out, static_cast<uint8_t>(-(end - x)));
        out->insert(out->end(), line + x, line + end);
        x = end;
      }
      ++packets;
    }
    // The count is only a hint to readers; one that does not fit a byte is written as 0.
    (*out)[countAt] = static_cast<uint8_t>(packets <= 255 ? packets : 0);
  }
  EndChunk(out, start);
}

bool AppendFlcDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out) {
  const size_t start = BeginChunk(out, kFlicDeltaFlc);
  const size_t linesAt = out->size();
  AppendU16(out, 0);
  int lines = 0;
  int skipped = 0;
  const int words = width / 2;
  for (int y = 0; y < height; ++y) {
    const size_t offset = static_cast<size_t>(y) * width;
    const LinePackets packets(before + offset, after + offset, words, 2, 127);
    const bool lastChanged = (width % 2) && before[offset + width - 1] != after[offset + width - 1];
    bool anyChanged = lastChanged;
    for (int w = 0; w < words && !anyChanged; ++w) anyChanged = packets.Changed(w);
    if (!anyChanged) {
      ++skipped;
      continue;
    }
    while (skipped > 0) {
      const int n = std::min(skipped, 0x3FFF);
      AppendU16(out, static_cast<uint16_t>(-n));
      skipped -= n;
    }
    if (lastChanged) AppendU16(out, 0x8000 | after[offset + width - 1]);
    const size_t countAt = out->size();
    AppendU16(out, 0);
    PutU16(out, countAt, packets.Encode(out));
    ++lines;
  }
  if (lines == 0) {
    out->resize(start);
    return false;
  }
  PutU16(out, linesAt, lines);
  EndChunk(out, start);
  return true;
}

bool AppendFliDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out) {
  const size_t rowBytes = static_cast<size_t>(width);
  int first = 0;
  while (first < height && std::memcmp(before + first * rowBytes, after + first * rowBytes, rowBytes) == 0) ++first;
  if (first == height) return false;
  int last = height - 1;
  while (std::memcmp(before + last * rowBytes, after + last * rowBytes, rowBytes) == 0) --last;

  const size_t start = BeginChunk(out, kFlicDeltaFli);
  AppendU16(out, first);
  AppendU16(out, last - first + 1);
  for (int y = first; y <= last; ++y) {
    const size_t offset = y * rowBytes;
    const LinePackets packets(before + offset, after + offset, width, 1, 255);
    const size_t countAt = out->size();
    AppendU8(out, 0);
    const int n = packets.Encode(out);
    if (n > 255) {
      out->resize(start);
      return false;
    }
    (*out)[countAt] = static_cast<uint8_t>(n);
  }
  EndChunk(out, start);
  return true;
}

Bytes EncodeFlicFrame(FlicFormat format, const uint8_t* before, const uint8_t* after, int width, int height,
                      const Palette& palette) {
  Bytes frame;
  AppendU32(&frame, 0);
  AppendU16(&frame, kFlicFrameChunk);
  AppendU16(&frame, 0);
  frame.resize(16, 0);
  unsigned chunks = 0;
  if (!before) {
    AppendPaletteChunk(format, palette, &frame);
    AppendByteRunChunk(after, width, height, &frame);
    chunks = 2;
  } else {
    Bytes delta;
    const bool changed = format == FlicFormat::Flc ? AppendFlcDeltaChunk(before, after, width, height, &delta)
                                                   : AppendFliDeltaChunk(before, after, width, height, &delta);
    const bool equal = std::memcmp(before, after, static_cast<size_t>(width) * height) == 0;
    if (!equal) {
      Bytes whole;
      AppendByteRunChunk(after, width, height, &whole);
      const Bytes& smaller = changed && delta.size() <= whole.size() ? delta : whole;
      frame.insert(frame.end(), smaller.begin(), smaller.end());
      chunks = 1;
    }
  }
  PutU32(&frame, 0, static_cast<uint32_t>(frame.size()));
  PutU16(&frame, 6, chunks);
  return frame;
}

}  // namespace host
