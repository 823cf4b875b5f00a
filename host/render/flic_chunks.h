// The chunks of a FLIC movie: palettes, whole frames and the two kinds of line delta, each encoded from
// 8-bit frames (width x height palette indices, rows from the top).
#pragma once

#include <cstddef>
#include <cstdint>

#include "host/render/little_endian.h"
#include "host/render/palette.h"

namespace host {

enum class FlicFormat { Flc, Fli };

enum FlicChunkType : unsigned {
  kFlicFrameChunk = 0xF1FA,
  kFlicColour256 = 4,
  kFlicDeltaFlc = 7,
  kFlicColour64 = 11,
  kFlicDeltaFli = 12,
  kFlicByteRun = 15,
};

// Palette chunk: COLOR_256 for .flc, COLOR_64 (6-bit components) for .fli.
void AppendPaletteChunk(FlicFormat format, const Palette& palette, Bytes* out);
// Whole-frame chunk; false, with out as it was, once the chunk would take more than budget bytes.
bool AppendByteRunChunk(const uint8_t* pixels, int width, int height, Bytes* out, size_t budget = SIZE_MAX);
// Line delta from before to after. kNone (nothing appended) when the frames are equal, or when the format
// cannot express the change: a .fli line that needs more packets than it can count, a .flc line of odd
// width whose last pixel and every pixel at an even column changed. kOverBudget (nothing appended) once
// the chunk would take more than budget bytes.
enum class DeltaChunk { kWritten, kNone, kOverBudget };
DeltaChunk AppendFlcDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out,
                               size_t budget = SIZE_MAX);
DeltaChunk AppendFliDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out,
                               size_t budget = SIZE_MAX);

// A whole frame chunk. Without a frame before: the palette and the full frame. Otherwise the smallest of
// the line delta, the full frame (when they are as large: the delta), or an empty chunk when nothing
// changed.
Bytes EncodeFlicFrame(FlicFormat format, const uint8_t* before, const uint8_t* after, int width, int height,
                      const Palette& palette);
// The same into frame, with scratch for the whole frame while it is weighed against the delta; both keep
// their memory from frame to frame. The one encoded first is encoded whole, the other only until it is
// larger: deltaFirst says which is more likely the smaller (the one that was for the frame before). True
// when the frame is the delta.
bool EncodeFlicFrame(FlicFormat format, const uint8_t* before, const uint8_t* after, int width, int height,
                     const Palette& palette, Bytes* frame, Bytes* scratch, bool deltaFirst);

}  // namespace host
