/*
 * Turns the look settings of a render into text and back, and settles their open choices.
 * ParseLookWords splits a line at its spaces and hands each of the four words to its own parser;
 * FormatLookWords writes the same words in the same order, so a change to one side needs the other
 * changed too. ResolveLook stands apart, making concrete values of the automatic ones. The
 * functions share no state, and a Parse function that returns false leaves its output as it was.
 */
#include "host/render/render_look.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

namespace host {

ResolvedLook ResolveLook(const RenderLook& look, bool paletted) {
  ResolvedLook resolved;
  resolved.shaded = look.kind == LookKind::Shaded;
  resolved.samples = look.samples > 0 ? look.samples : resolved.shaded && !paletted ? 4 : 1;
  resolved.sky = look.sky == SkyChoice::On || (look.sky == SkyChoice::ByLook && resolved.shaded);
  // Colours held in the look count only with On; under ByLook or Off they are passed over.
  resolved.horizon = look.sky == SkyChoice::On ? look.horizon : kDefaultHorizon;
  resolved.zenith = look.sky == SkyChoice::On ? look.zenith : kDefaultZenith;
  // A range that fails here leaves both depths at 0, so Plain sees no fog: 5 to 5 gives none.
  if (look.fogEnd > look.fogStart && look.fogEnd > 0) {
    resolved.fogStart = look.fogStart;
    resolved.fogEnd = look.fogEnd;
  }
  return resolved;
}

bool ParseLookKind(const std::string& word, LookKind* kind) {
  if (word == "flat") {
    *kind = LookKind::Flat;
    return true;
  }
  if (word == "shaded") {
    *kind = LookKind::Shaded;
    return true;
  }
  return false;
}

bool ParseSampleCount(const std::string& word, int* samples) {
  for (const char* allowed : {"auto", "1", "4", "8"}) {
    if (word == allowed) {
      *samples = word == "auto" ? 0 : word[0] - '0';
      return true;
    }
  }
  return false;
}

namespace {

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline yields no empty part after a closing separator, so it is added: "1,2," makes three
  // parts and fails ParseFogWord's count of two.
  if (!text.empty() && text.back() == separator) parts.push_back("");
  return parts;
}

bool Whole(const std::string& text, int* value) {
  const char* end = text.data() + text.size();
  return !text.empty() && std::from_chars(text.data(), end, *value).ptr == end;
}

bool Depth(const std::string& text, float* value) {
  char* end = nullptr;
  // Empty text leaves end null, which the next test refuses; strtod also accepts "inf" and "nan",
  // hence the finite check.
  const double v = text.empty() ? NAN : std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return false;
  *value = static_cast<float>(v);
  return true;
}

std::string Channels(PixelColor c) {
  return std::to_string(RedOf(c)) + "," + std::to_string(GreenOf(c)) + "," + std::to_string(BlueOf(c));
}

std::string Number(float v) {
  char text[32];
  // Nine significant digits tell any two floats apart, so Depth reads the same value back: 0.1f is
  // written 0.100000001.
  std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
  return text;
}

}  // namespace

bool ParseSkyWord(const std::string& word, RenderLook* look) {
  if (word == "auto" || word == "off") {
    look->sky = word == "auto" ? SkyChoice::ByLook : SkyChoice::Off;
    return true;
  }
  const std::vector<std::string> parts = SplitAt(word, ',');
  if (parts.size() != 6) return false;
  int v[6];
  for (int i = 0; i < 6; ++i)
    if (!Whole(parts[i], &v[i]) || v[i] < 0 || v[i] > 255) return false;
  look->sky = SkyChoice::On;
  // Red goes in the low byte: 200,214,228 packs to 0xE4D6C8.
  look->horizon = static_cast<PixelColor>(v[0] | (v[1] << 8) | (v[2] << 16));
  look->zenith = static_cast<PixelColor>(v[3] | (v[4] << 8) | (v[5] << 16));
  return true;
}

bool ParseFogWord(const std::string& word, RenderLook* look) {
  if (word == "off") {
    look->fogStart = look->fogEnd = 0;
    return true;
  }
  const std::vector<std::string> parts = SplitAt(word, ',');
  float start = 0, end = 0;
  if (parts.size() != 2 || !Depth(parts[0], &start) || !Depth(parts[1], &end) || !(start >= 0) || !(end > start))
    return false;
  look->fogStart = start;
  look->fogEnd = end;
  return true;
}

std::string FormatLookWords(const RenderLook& look) {
  const std::string sky = look.sky == SkyChoice::On    ? Channels(look.horizon) + "," + Channels(look.zenith)
                          : look.sky == SkyChoice::Off ? "off"
                                                       : "auto";
  const std::string fog = look.fogEnd > look.fogStart ? Number(look.fogStart) + "," + Number(look.fogEnd) : "off";
  return std::string(look.kind == LookKind::Shaded ? "shaded" : "flat") + " " +
         (look.samples > 0 ? std::to_string(look.samples) : "auto") + " " + sky + " " + fog;
}

bool ParseLookWords(const std::string& text, RenderLook* look) {
  const std::vector<std::string> words = SplitAt(text, ' ');
  // Filled apart from *look, since a later word may fail after earlier ones were stored.
  RenderLook read;
  if (words.size() != 4 || !ParseLookKind(words[0], &read.kind) || !ParseSampleCount(words[1], &read.samples) ||
      !ParseSkyWord(words[2], &read) || !ParseFogWord(words[3], &read))
    return false;
  *look = read;
  return true;
}

}  // namespace host
