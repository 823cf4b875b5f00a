// The rendering and world lines: render settings, the render itself, imported models, a look at movies.
#include <cmath>
#include <filesystem>
#include <system_error>

#include "host/render/host_renderer.h"
#include "host/render/movie_header.h"
#include "host/render/scene_import.h"
#include "host/script/standard_language.h"
#include "host/ui/system_sleep.h"

namespace host::app {
namespace {

// Gives the host's renderer, or records the failure and returns null. A caller then only returns
// false, and RunScript prints the recorded message with the line's number and stops the script.
// The handlers that need a renderer ask for it before they read their numbers, so a missing
// renderer is reported ahead of a bad number.
HostRenderer* Renderer(ScriptContext& context) {
  HostRenderer* renderer = RendererOf(context.GetHost());
  if (!renderer) context.Fail("the host has no renderer");
  return renderer;
}

// Word 0 is "render" and word 1 "size", so the numbers start at word 2. The settings are written
// only after every word has passed, so a refused line leaves the earlier size and aspect as they
// were.
bool RenderSize(ScriptContext& context, const ScriptLine& line) {
  // The height is read only when the width was good and otherwise stays empty, so the one test of
  // the height covers both.
  std::optional<int> width = context.Int(2), height;
  if (width) height = context.Int(3);
  if (!height) return false;
  if (*width < 1 || *height < 1)
    return context.Fail("the output size " + line.words[2] + " x " + line.words[3] +
                        " is too small: width and height are 1 or more pixels");
  // A line without an aspect sets it to 1 and does not keep an earlier one: after "render size 720
  // 576 1.07", the line "render size 640 480" gives square pixels again.
  double aspect = 1.0;
  if (line.Count() == 5) {
    std::optional<double> a = context.Number(4);
    if (!a) return false;
    // Written as "not above 0" so that a NaN is refused too: each comparison with NaN is false,
    // and "*a <= 0" would let it through. Infinity is above 0 and needs its own test.
    if (!(*a > 0) || !std::isfinite(*a))
      return context.Fail("the pixel aspect " + line.words[4] +
                          " is not allowed: it is above 0 (a pixel's width over its height)");
    aspect = *a;
  }
  RenderSettings& settings = context.GetHost().GetRenderSettings();
  settings.width = *width;
  settings.height = *height;
  settings.pixelAspect = static_cast<float>(aspect);
  return true;
}

// With "full" the path is made absolute, as the host's own file dialog gives it (the plug-in compares the
// output folder with its project folder, which its folder browser gives in full).
bool RenderOutput(ScriptContext& context, const ScriptLine& line) {
  std::string path = line.words[2];
  if (line.Count() == 4) {
    if (line.words[3] != "full") return context.Fail("the output path is taken as written or made \"full\"");
    // With the error code, a failure of absolute() comes back as a value and becomes a failed
    // script line; the overload without it would throw out of the handler.
    std::error_code error;
    const std::filesystem::path full = std::filesystem::absolute(path, error);
    if (error) return context.Fail("cannot make the output path full: " + path);
    // Takes "." and ".." out by the text alone, without looking at the disk. With /work/shots as
    // the current folder, "../out/a.avi" first becomes /work/shots/../out/a.avi and then
    // /work/out/a.avi.
    path = full.lexically_normal().string();
  }
  context.GetHost().GetRenderSettings().output.SetName(path.c_str());
  return true;
}

// The plug-in pauses a second between its tries to delete a file another program holds; a script need not.
bool RenderRetryPause(ScriptContext& context, const ScriptLine& line) {
  std::optional<int> milliseconds = context.Int(2);
  if (!milliseconds) return false;
  // -1 is the one negative number let through, and it reaches SetLongestSleep as a duration of -1
  // milliseconds.
  if (*milliseconds < -1)
    return context.Fail("the pause " + line.words[2] +
                        " is not allowed: it is 0 or more milliseconds, or -1 for no limit");
  SetLongestSleep(std::chrono::milliseconds(*milliseconds));
  return true;
}

// Three channels from words [first, first + 3), each 0 to 255.
bool ReadColour(ScriptContext& context, const ScriptLine& line, int first, PixelColor* colour) {
  // The channels are gathered here first, so the caller's colour changes only when all three are
  // good. The caller's entry in AddRenderLines, or its own count check, must make sure that the
  // words up to first + 2 exist.
  unsigned rgb[3];
  for (int i = 0; i < 3; ++i) {
    std::optional<int> v = context.Int(first + i);
    if (!v) return false;
    if (*v < 0 || *v > 255) return context.Fail(ColourOutOfRange(line.words[first + i]));
    rgb[i] = static_cast<unsigned>(*v);
  }
  *colour = RGBColor(rgb[0], rgb[1], rgb[2]);
  return true;
}

// The && keeps a null renderer from being dereferenced: ReadColour and its pointer into the
// options are reached only when there is a renderer.
bool RenderBackground(ScriptContext& context, const ScriptLine& line) {
  HostRenderer* renderer = Renderer(context);
  return renderer && ReadColour(context, line, 2, &renderer->Options().background);
}

bool RenderAviDepth(ScriptContext& context, const ScriptLine& line) {
  HostRenderer* renderer = Renderer(context);
  if (!renderer) return false;
  std::optional<int> bits = context.Int(2);
  if (!bits) return false;
  // Just these two depths are taken, so 16 or 32 fails here, when the line is read, and not later
  // during a render.
  if (*bits != 8 && *bits != 24)
    return context.Fail("an AVI movie cannot have " + line.words[2] + " bits per pixel: it has 8 or 24");
  renderer->Options().aviBitsPerPixel = *bits;
  return true;
}

bool RenderLookLine(ScriptContext& context, const ScriptLine& line) {
  HostRenderer* renderer = Renderer(context);
  if (!renderer) return false;
  // The parser is handed the option itself, and its result alone decides whether the word was a
  // known look.
  if (!ParseLookKind(line.words[2], &renderer->Options().look.kind))
    return context.Fail("unknown look \"" + line.words[2] + "\": it is flat or shaded");
  return true;
}

bool RenderSamples(ScriptContext& context, const ScriptLine& line) {
  HostRenderer* renderer = Renderer(context);
  if (!renderer) return false;
  // Parsed into a local first, so the option is touched only once the word is known to be a sample
  // count.
  int samples = 0;
  if (!ParseSampleCount(line.words[2], &samples))
    return context.Fail("a pixel cannot take " + line.words[2] + " samples: it takes 1, 4, 8 or auto");
  renderer->Options().look.samples = samples;
  return true;
}

// The number of words chooses the form: three words for "off" or "auto", eight for two colours.
// The first form changes only the choice of sky and leaves the stored colours alone.
bool RenderSky(ScriptContext& context, const ScriptLine& line) {
  HostRenderer* renderer = Renderer(context);
  if (!renderer) return false;
  RenderLook& look = renderer->Options().look;
  if (line.Count() == 3) {
    if (line.words[2] == "off")
      look.sky = SkyChoice::Off;
    else if (line.words[2] == "auto")
      look.sky = SkyChoice::ByLook;
    else
      return context.Fail("the sky is off, auto or six channels (horizon R G B, zenith R G B)");
    return true;
  }
  // The entry in AddRenderLines allows 3 to 8 words because it can hold only one range. The counts
  // 4 to 7 between the two forms therefore arrive here and are refused, which also guarantees that
  // words 2 to 7 exist below.
  if (line.Count() != 8) return context.Fail("the sky is off, auto or six channels (horizon R G B, zenith R G B)");
  // The horizon is words 2 to 4 and the zenith words 5 to 7: "render sky 200 220 255 40 80 160"
  // gives the horizon 200 220 255 and the zenith 40 80 160. The sky is switched on only after both
  // were read.
  if (!ReadColour(context, line, 2, &look.horizon) || !ReadColour(context, line, 5, &look.zenith)) return false;
  look.sky = SkyChoice::On;
  return true;
}

bool RenderFog(ScriptContext& context, const ScriptLine& line) {
  HostRenderer* renderer = Renderer(context);
  if (!renderer) return false;
  RenderLook& look = renderer->Options().look;
  if (line.Count() == 3) {
    if (line.words[2] != "off") return context.Fail("the fog is off or START END (view depths)");
    // Two equal depths stand for no fog. The form with numbers demands an end beyond its start, so
    // "render fog 0 0" is refused and "off" is the way to write it.
    look.fogStart = look.fogEnd = 0;
    return true;
  }
  std::optional<double> start = context.Number(2), end;
  if (start) end = context.Number(3);
  if (!end) return false;
  // The negated comparisons also refuse NaN. Only the end needs the test for infinity, since a
  // start below a finite end is finite itself. "render fog 0 500" passes; "render fog 500 500" and
  // "render fog -1 500" fail.
  if (!(*start >= 0) || !(*end > *start) || !std::isfinite(*end))
    return context.Fail("the fog runs from a depth of 0 or more to a greater one, not from " + line.words[2] + " to " +
                        line.words[3]);
  look.fogStart = static_cast<float>(*start);
  look.fogEnd = static_cast<float>(*end);
  return true;
}

// The constant rate factor of MP4 and WebM movies; "default" gives each codec its own.
bool RenderCrf(ScriptContext& context, const ScriptLine& line) {
  HostRenderer* renderer = Renderer(context);
  if (!renderer) return false;
  if (line.words[2] == "default") {
    // -1 marks "no number given". It cannot clash with a number from the script, because the check
    // below refuses those under 0.
    renderer->Options().movieQuality = -1;
    return true;
  }
  std::optional<int> crf = context.Int(2);
  if (!crf) return false;
  // The upper limit is the one for WebM, the wider of the two ranges, as this line does not look
  // at which type of movie will be written.
  if (*crf < 0 || *crf > HighestQualityNumber(CodedMovieType::Webm))
    return context.Fail("the quality " + line.words[2] + " is not allowed: it is 0 to 51 for MP4, 0 to 63 for WebM, " +
                        "or default");
  renderer->Options().movieQuality = *crf;
  return true;
}

// As an author renders: the active view through the selected camera (else the first), then the render dialog, where the
// Operator presses Render (at once: no other thread is expected to press it).
bool Render(ScriptContext& context, const ScriptLine&) {
  HostRenderer* renderer = Renderer(context);
  if (!renderer) return false;
  Host& host = context.GetHost();
  RenderSettings& settings = host.GetRenderSettings();
  // These two settings are forced at each render, so whatever they held before the line is
  // overwritten.
  settings.timeType = REND_TIMESEGMENT;
  settings.saveFile = true;
  // This has to come before the render command, which draws the active view: the view must already
  // look through the camera by then.
  host.ExecuteCommand(kCommandViewThroughCamera);
  // The wait is an option of the renderer that outlives this line. It is kept here, set to 0 for
  // this one render and put back afterwards, so that later renders started another way still wait
  // as configured.
  const std::chrono::milliseconds wait = renderer->Options().waitForOtherThreads;
  renderer->Options().waitForOtherThreads = std::chrono::milliseconds(0);
  host.ExecuteCommand(kCommandRenderScene);
  renderer->Options().waitForOtherThreads = wait;
  return true;
}

// The views `render` would draw, for other renderers to draw too.
bool RenderExport(ScriptContext& context, const ScriptLine& line) {
  HostRenderer* renderer = Renderer(context);
  if (!renderer) return false;
  Host& host = context.GetHost();
  RenderSettings& settings = host.GetRenderSettings();
  // The same time type and the same switch to the camera as in Render, so that the exported views
  // match what it would draw. The render dialog is not opened, and the save setting is left alone.
  settings.timeType = REND_TIMESEGMENT;
  host.ExecuteCommand(kCommandViewThroughCamera);
  std::string error;
  if (!renderer->ExportViews(line.words[2], &error)) return context.Fail(error);
  return true;
}

// The third word is optional, and leaving it out means the same as writing "auto". The axis is
// checked before ImportModel runs, so a misspelt one fails with nothing imported.
bool Import(ScriptContext& context, const ScriptLine& line) {
  ModelUpAxis up = ModelUpAxis::Auto;
  if (line.Count() == 3) {
    const std::string& axis = line.words[2];
    if (axis == "y-up")
      up = ModelUpAxis::YUp;
    else if (axis == "as-stored")
      up = ModelUpAxis::AsStored;
    else if (axis != "auto")
      return context.Fail("unknown up axis \"" + axis + "\": it is auto, y-up or as-stored");
  }
  std::vector<SceneNode*> nodes;
  std::string error;
  std::vector<std::string> notes;
  if (!ImportModel(context.GetHost(), line.words[1], up, &nodes, &error, &notes)) return context.Fail(error);
  // Notes are printed only after a successful import; when it fails, the error alone is reported.
  for (const std::string& note : notes) context.Print("import note: " + note);
  return true;
}

// Prints one line in a fixed order: type, frames, width, height. A movie of 100 frames at 640 by
// 480 ends in "100 640 480". It needs no renderer, as it only reads the header of the file.
bool DumpMovie(ScriptContext& context, const ScriptLine& line) {
  MovieHeader header;
  std::string error;
  if (!ReadMovieHeader(line.words[2], &header, &error)) return context.Fail(error);
  context.Print(std::string("movie ") + MovieTypeName(header.type) + " " + std::to_string(header.frames) + " " +
                std::to_string(header.width) + " " + std::to_string(header.height));
  return true;
}

}  // namespace

// The two numbers of an entry are the fewest and most words of the line, the command's own words
// included: "render size" has 4 to 5, two for the name and two or three values. RunScript refuses
// other counts before it calls the handler, and the handlers index their words relying on that.
// When a line gains or loses a word, change the usage, the counts and the handler's Count() tests
// together.
void AddRenderLines(ScriptLanguage& language) {
  language.Add("render", {"render", 1, 1}, Render);
  language.Add("render size", {"render size WIDTH HEIGHT [ASPECT]", 4, 5}, RenderSize);
  language.Add("render output", {"render output PATH [full]", 3, 4}, RenderOutput);
  language.Add("render background", {"render background R G B", 5, 5}, RenderBackground);
  language.Add("render retry-pause", {"render retry-pause MILLISECONDS", 3, 3}, RenderRetryPause);
  language.Add("render avi-depth", {"render avi-depth 8|24", 3, 3}, RenderAviDepth);
  language.Add("render crf", {"render crf CRF|default", 3, 3}, RenderCrf);
  language.Add("render export", {"render export BASE", 3, 3}, RenderExport);
  language.Add("render look", {"render look flat|shaded", 3, 3}, RenderLookLine);
  language.Add("render samples", {"render samples 1|4|8|auto", 3, 3}, RenderSamples);
  language.Add("render sky", {"render sky off|auto|HR HG HB ZR ZG ZB", 3, 8}, RenderSky);
  language.Add("render fog", {"render fog off|START END", 3, 4}, RenderFog);
  language.Add("import", {"import PATH [auto|y-up|as-stored]", 2, 3}, Import);
  language.Add("dump movie", {"dump movie PATH", 3, 3}, DumpMovie);
}

}  // namespace host::app
