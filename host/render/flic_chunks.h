// The chunks of a FLIC movie: palettes, whole frames and the two kinds of line delta, each encoded from
// 8-bit frames (width x height palette indices, rows from the top).
#pragma once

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
void AppendByteRunChunk(const uint8_t* pixels, int width, int height, Bytes* out);
// Line delta from before to after; false (nothing appended) when the frames are equal, or when the format
// cannot express the change: a .fli line that needs more packets than it can count, a .flc line of odd
// width whose last pixel and every pixel at an even column changed.
bool AppendFlcDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out);
bool AppendFliDeltaChunk(const uint8_t* before, const uint8_t* after, int width, int height, Bytes* out);

// A whole frame chunk. Without a frame before: the palette and the full frame. Otherwise the smallest of
// the line delta, the full frame, or an empty chunk when nothing changed.
Bytes EncodeFlicFrame(FlicFormat format, const uint8_t* before, const uint8_t* after, int width, int height,
                      const Palette& palette);
// The same into frame, with scratch for the whole frame while it is weighed against the delta; both keep
// their memory from frame to frame.
void EncodeFlicFrame(FlicFormat format, const uint8_t* before, const uint8_t* after, int width, int height,
                     const Palette& palette, Bytes* frame, Bytes* scratch);

}  // namespace host
