/*
 * Turns the argument list of the produce command into one ProduceOptions value, or into an error
 * line, the usage text and an empty result. A single pass takes the options in whatever order they
 * come: worlds and settings pile up in the order given, while a repeated one-value option replaces
 * the earlier value. Checks that need the whole command line wait until the pass is over. Folders,
 * model files and setting names are kept as text, and nothing here looks whether they exist.
 */
#include "host/jobs/produce_options.h"

#include <charconv>

#include "host/render/coded_movie_writer.h"
#include "host/render/movie_file.h"

namespace host::app {

// Printed after the error line of each refused command. The defaults named here repeat the initial
// values in ProduceOptions (100000, 10000000, flc, movies), so a change to one needs the same
// change in the other.
const char* const kProduceUsage =
    "usage: skelvane produce NETWORK.txt --project DIR [options]\n"
    "  Loads the network, makes every camera, checks the scene, writes DIR/PathList.TXT with the camera\n"
    "  path files and renders every movie into DIR/Img, pressing the plug-in's panel buttons as an author\n"
    "  would. Message boxes are printed on standard output as they are shown, progress on standard error.\n"
    "  --project DIR          the project folder (made when missing)\n"
    "  --world MODEL          a world model imported before rendering (OBJ, glTF, 3DS...); may repeat\n"
    "  --range-end N          the animation range is 0 to N frames (default 100000)\n"
    "  --max-frames N         the most frames of all movies together (default 10000000): a production\n"
    "                         of more stops before its path list\n"
    "  --set FIELD=VALUE      a field of the settings dialog by its `dump settings` name\n"
    "                         (bitmapWidth=640, framesPerSecond=25, ...); may repeat\n"
    "  --movie flc|fli|avi|mp4|webm\n"
    "                         the movie type (default flc); mp4 (H.264) and webm (VP9) suit a web page\n"
    "  --crf N                the quality of mp4 (0 to 51, default 23) and webm (0 to 63, default 31)\n"
    "                         movies: lower is better and larger\n"
    "  --skip-existing        keep movies already in DIR/Img (default: render them again)\n"
    "  --hide-rails           the Rails' tubes are left out of the movies\n"
    "  --look flat|shaded     flat: one shade per face in the node's colour (default); shaded: textures,\n"
    "                         smooth shading, a sky\n"
    "  --samples 1|4|8|auto   samples per pixel (auto: 4 for shaded 24-bit movies, else 1)\n"
    "  --sky off|auto|R,G,B,R,G,B\n"
    "                         the background: plain, the look's own (a sky when shaded), or the horizon's\n"
    "                         and the zenith's colours\n"
    "  --fog off|START,END    fog from view depth START to END, fading into the sky\n"
    "  --until cameras|pathlist|movies\n"
    "                         the last stage to run (default movies); pathlist also leaves the scene\n"
    "                         with the world, the settings and how movies are rendered in DIR/Max,\n"
    "                         for `skelvane render-movie` and `skelvane farm`\n"
    "  --plugins DIR          the folder of the plug-in module (default: the program's folder)\n"
    "  --quiet                no progress on standard error\n"
    "  Exit status: 0 when every stage asked for succeeded, 1 when the system reported a failure (its\n"
    "  message is the last thing printed), 2 for a command line that cannot be run.\n";

namespace {

// The whole text must be the number. For "25x" from_chars stops at the x, so ptr is not end and
// nothing is returned; an empty text and a number too large for int come back as an error code,
// and "-3" parses but falls to the sign test. Zero passes, so callers that need at least 1 test
// for it themselves.
std::optional<int> ParseCount(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<ProduceOptions> ParseProduceOptions(const std::vector<std::string>& args, std::ostream& err) {
  ProduceOptions options;
  // Returns nullopt so that a refusal can be written as one return statement. The options gathered
  // so far are dropped with it.
  auto fail = [&err](const std::string& what) {
    err << "skelvane: " << what << "\n" << kProduceUsage;
    return std::nullopt;
  };
  // Starts at 1 because args[0] is the command word.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument and moves i onto it, so the loop does not read it again as an
    // option. It is taken as it stands, even with a leading dash: "--crf -1" reaches ParseCount
    // and is refused there. At the end of the list it returns false and leaves out alone.
    auto value = [&](std::string* out) {
      if (i + 1 >= args.size()) return false;
      *out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--project") {
      if (!value(&options.project)) return fail("--project needs a folder");
    } else if (arg == "--world") {
      if (!value(&text)) return fail("--world needs a model file");
      options.worlds.push_back(text);
    } else if (arg == "--range-end") {
      if (!value(&text)) return fail("--range-end needs a number of frames");
      std::optional<int> frames = ParseCount(text);
      if (!frames || *frames < 1)
        return fail("--range-end takes a whole number of frames from 1, not \"" + text + "\"");
      options.rangeEnd = *frames;
    } else if (arg == "--max-frames") {
      if (!value(&text)) return fail("--max-frames needs a number of frames");
      // Parsed here and not with ParseCount, which stops at the range of int: 3000000000 is a
      // valid limit.
      int64_t frames = 0;
      const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), frames);
      if (ec != std::errc() || ptr != text.data() + text.size() || frames < 1)
        return fail("--max-frames takes a whole number of frames from 1, not \"" + text + "\"");
      options.maxFrames = frames;
    } else if (arg == "--set") {
      if (!value(&text)) return fail("--set needs FIELD=VALUE");
      // Splits at the first equals sign, so "a=b=c" gives the field a and the value "b=c", and
      // "a=" gives an empty value. "=5" is refused for want of a field.
      size_t equals = text.find('=');
      if (equals == std::string::npos || equals == 0) return fail("--set takes FIELD=VALUE, not \"" + text + "\"");
      options.settings.push_back({text.substr(0, equals), text.substr(equals + 1)});
    } else if (arg == "--movie") {
      if (!value(&text)) return fail(std::string("--movie needs ") + kMovieTypeNames);
      // Serves the check alone; the options keep the name as text.
      MovieType type;
      if (!MovieTypeOfName(text, &type))
        return fail(std::string("--movie takes ") + kMovieTypeNames + ", not \"" + text + "\"");
      options.movieType = text;
    } else if (arg == "--crf") {
      if (!value(&text)) return fail("--crf needs a number");
      std::optional<int> crf = ParseCount(text);
      // 63 is the wider of the two codec ranges. The tighter one of mp4 cannot be tested yet,
      // since --movie may still follow.
      if (!crf || *crf > 63) return fail("--crf takes a whole number from 0 to 63, not \"" + text + "\"");
      options.movieQuality = *crf;
    } else if (arg == "--skip-existing") {
      options.skipExisting = true;
    } else if (arg == "--look") {
      if (!value(&text)) return fail("--look needs flat or shaded");
      // Written straight into the options; a refused word cannot leave a half-set look behind,
      // because the whole object is then discarded.
      if (!ParseLookKind(text, &options.look.kind)) return fail("--look takes flat or shaded, not \"" + text + "\"");
    } else if (arg == "--samples") {
      if (!value(&text)) return fail("--samples needs 1, 4, 8 or auto");
      if (!ParseSampleCount(text, &options.look.samples))
        return fail("--samples takes 1, 4, 8 or auto, not \"" + text + "\"");
    } else if (arg == "--sky") {
      if (!value(&text)) return fail("--sky needs off, auto or R,G,B,R,G,B");
      if (!ParseSkyWord(text, &options.look))
        return fail("--sky takes off, auto or six channels R,G,B,R,G,B from 0 to 255, not \"" + text + "\"");
    } else if (arg == "--fog") {
      if (!value(&text)) return fail("--fog needs off or START,END");
      if (!ParseFogWord(text, &options.look))
        return fail("--fog takes off or START,END with 0 <= START < END, not \"" + text + "\"");
    } else if (arg == "--hide-rails") {
      options.hideRails = true;
    } else if (arg == "--until") {
      if (!value(&text)) return fail("--until needs cameras, pathlist or movies");
      if (text == "cameras")
        options.until = ProduceStage::Cameras;
      else if (text == "pathlist")
        options.until = ProduceStage::PathList;
      else if (text == "movies")
        options.until = ProduceStage::Movies;
      else
        return fail("--until takes cameras, pathlist or movies, not \"" + text + "\"");
    } else if (arg == "--plugins") {
      if (!value(&options.pluginFolder)) return fail("--plugins needs a folder");
    } else if (arg == "--quiet") {
      options.quiet = true;
    } else if (arg.starts_with("-") && arg != "-") {
      // A lone "-" does not come here but counts as a plain word, like the network's name.
      return fail("unknown option \"" + arg + "\"");
    } else if (options.network.empty()) {
      options.network = arg;
    } else {
      return fail("unexpected argument \"" + arg + "\"");
    }
  }
  if (options.network.empty()) return fail("produce needs a network text file");
  if (options.project.empty()) return fail("produce needs --project DIR");
  // Without --crf the quality is still -1 and passes. "--crf 60 --movie mp4" gets through the loop
  // and is refused here, in either order of the two options.
  if (options.movieType == "mp4" && options.movieQuality > HighestQualityNumber(CodedMovieType::Mp4))
    return fail("--crf of mp4 movies is 0 to 51, not " + std::to_string(options.movieQuality));
  return options;
}

}  // namespace host::app
