/*
 * Writes and reads the text record of how a production's movies are rendered, and judges whether a
 * rendered movie is complete. FormatRenderRecord and ParseRenderRecord are two halves of one line
 * format, so a change to a line's wording has to be made in both. ReadRenderRecord adds the file
 * access and puts the path into the message, while MoviePath and MovieReady work without the
 * record.
 */
#include "host/jobs/prepared_production.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/core/replacing_file.h"
#include "host/render/movie_file.h"
#include "host/render/movie_header.h"

namespace host::app {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRecordFirstLine = "skelvane render record 1";

// Takes the line off the front of the text, without its newline. "a\nb" gives "a" and leaves "b";
// a last line without a newline leaves the text empty.
std::string_view NextLine(std::string_view* text) {
  const size_t end = text->find('\n');
  std::string_view line = text->substr(0, end);
  text->remove_prefix(end == std::string_view::npos ? text->size() : end + 1);
  return line;
}

}  // namespace

std::string FormatRenderRecord(const RenderRecord& record) {
  std::string text = std::string(kRecordFirstLine) + "\nmovie " + record.movieType + "\nhide-rails " +
                     (record.hideRails ? "yes" : "no") + "\n";
  // A negative quality leaves the line out, and the parser then keeps its default of -1.
  if (record.movieQuality >= 0) text += "crf " + std::to_string(record.movieQuality) + "\n";
  text += "look " + FormatLookWords(record.look) + "\n";
  return text;
}

std::optional<RenderRecord> ParseRenderRecord(std::string_view text, std::string* why) {
  if (NextLine(&text) != kRecordFirstLine) {
    *why = "it is no render record (its first line is not \"" + std::string(kRecordFirstLine) + "\")";
    return std::nullopt;
  }
  RenderRecord record;
  // These two lines are required. Without a crf or look line the defaults of RenderRecord stay,
  // and a repeated line replaces the earlier value.
  bool movie = false, rails = false;
  // Starts at 2 because the first line is already taken; blank lines are counted too, so messages
  // give the text's own line numbers.
  for (int line = 2; !text.empty(); ++line) {
    const std::string_view entry = NextLine(&text);
    const std::string where = "line " + std::to_string(line) + ": ";
    if (entry.starts_with("movie ")) {
      record.movieType = entry.substr(6);
      MovieType type;
      if (!MovieTypeOfName(record.movieType, &type)) {
        *why = where + "the movie type is " + kMovieTypeNames + ", not \"" + record.movieType + "\"";
        return std::nullopt;
      }
      movie = true;
    } else if (entry.starts_with("crf ")) {
      const std::string_view number = entry.substr(4);
      int crf = -1;
      const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), crf);
      // The whole word must be a number in range: "23" passes, while "23x", "64" and an empty word
      // are refused.
      if (ec != std::errc() || end != number.data() + number.size() || crf < 0 || crf > 63) {
        *why = where + "the quality is a number from 0 to 63, not \"" + std::string(number) + "\"";
        return std::nullopt;
      }
      record.movieQuality = crf;
    } else if (entry == "hide-rails yes" || entry == "hide-rails no") {
      record.hideRails = entry.ends_with("yes");
      rails = true;
    } else if (entry.starts_with("look ")) {
      if (!ParseLookWords(std::string(entry.substr(5)), &record.look)) {
        *why = where + "the look is KIND SAMPLES SKY FOG, not \"" + std::string(entry.substr(5)) + "\"";
        return std::nullopt;
      }
    } else if (!entry.empty()) {
      *why = where + "not understood: \"" + std::string(entry) + "\"";
      return std::nullopt;
    }
  }
  if (!movie || !rails) {
    *why = std::string("it lacks the ") + (movie ? "hide-rails" : "movie") + " line";
    return std::nullopt;
  }
  return record;
}

std::optional<RenderRecord> ReadRenderRecord(const std::string& project, std::string* why) {
  const std::string path = (fs::path(project) / kPreparedRecord).string();
  std::string text;
  if (!ReadEntireFile(path, &text)) {
    *why = "no render record \"" + path + "\": prepare the production with `skelvane produce ... --until pathlist`";
    return std::nullopt;
  }
  std::optional<RenderRecord> record = ParseRenderRecord(text, why);
  // The path is added here, as ParseRenderRecord sees just the text and not where it came from.
  if (!record) *why = "the render record \"" + path + "\" cannot be read: " + *why;
  return record;
}

std::string MoviePath(const std::string& project, const std::string& key, const std::string& movieType) {
  return (fs::path(project) / "Img" / (key + "." + movieType)).string();
}

bool MovieReady(const std::string& path, int listedFrames, std::string* why) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) {
    *why = "no movie";
    return false;
  }
  MovieHeader header;
  if (!ReadMovieHeader(path, &header, why)) return false;
  // A movie listed with 120 frames must hold 121.
  if (header.frames != static_cast<uint32_t>(listedFrames) + 1) {
    *why = "it holds " + std::to_string(header.frames) + " frames, not " + std::to_string(listedFrames + 1);
    return false;
  }
  return true;
}

}  // namespace host::app
