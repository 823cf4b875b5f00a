// How frames look: flat (one shade per face in the node's colour, as the host has always drawn) or shaded
// (textures, smooth shading where a mesh has normals), the samples per pixel, the sky and the fog.
#pragma once

#include <string>

#include "host/render/frame_image.h"

namespace host {

enum class LookKind { Flat, Shaded };

enum class SkyChoice {
  ByLook,  // the shaded look's default sky; the flat look's plain background
  Off,     // the background colour
  On,      // the horizon and zenith colours given
};

struct RenderLook {
  LookKind kind = LookKind::Flat;
  // 1, 4 or 8 samples per pixel; 0: 4 in the shaded look for 24-bit movies, else 1.
  int samples = 0;
  SkyChoice sky = SkyChoice::ByLook;
  PixelColor horizon = 0;
  PixelColor zenith = 0;
  // Fog from fogStart to fogEnd (view depth, world units), fading into the sky or background; none when
  // fogEnd is 0.
  float fogStart = 0;
  float fogEnd = 0;
};

constexpr PixelColor kDefaultHorizon = 200 | (214 << 8) | (228 << 16);
constexpr PixelColor kDefaultZenith = 64 | (112 << 8) | (196 << 16);

// What a look comes to for one render: every choice made.
struct ResolvedLook {
  bool shaded = false;  // textures and vertex normals drawn
  int samples = 1;
  bool sky = false;
  PixelColor horizon = 0, zenith = 0;
  float fogStart = 0, fogEnd = 0;

  // The flat look at one sample without sky or fog: the host's own fast path, as it has always drawn.
  bool Plain() const { return !shaded && samples == 1 && !sky && fogEnd <= 0; }
};

ResolvedLook ResolveLook(const RenderLook& look, bool paletted);

// "flat" or "shaded"; false for any other word.
bool ParseLookKind(const std::string& word, LookKind* kind);
// "1", "4", "8", or "auto" (0); false for any other word.
bool ParseSampleCount(const std::string& word, int* samples);
// The sky as one word: "auto", "off", or the horizon's and the zenith's channels "R,G,B,R,G,B" (0 to 255).
bool ParseSkyWord(const std::string& word, RenderLook* look);
// The fog as one word: "off", or "START,END", view depths with 0 <= START < END.
bool ParseFogWord(const std::string& word, RenderLook* look);
// "KIND SAMPLES SKY FOG" in the forms above, which ParseLookWords reads back.
std::string FormatLookWords(const RenderLook& look);
bool ParseLookWords(const std::string& text, RenderLook* look);

}  // namespace host
