// What `produce --until pathlist` leaves in the project's Max folder so that the movies can be rendered
// elsewhere, one by one: the scene as the batch rendering starts from it (the world imported), a copy of
// the plug-in's settings file as the production set it, and a record of how the movies are rendered.
// And where a rendered movie goes, and whether the one there is ready.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/render/render_look.h"

namespace host::app {

constexpr char kPreparedScene[] = "Max/Production.scene";
constexpr char kPreparedSettings[] = "Max/Skelvane.SVS";
constexpr char kPreparedRecord[] = "Max/Production.txt";
// The file the plug-in keeps its settings in, beside its module.
constexpr char kPluginSettingsFile[] = "Skelvane.SVS";

struct RenderRecord {
  std::string movieType = "flc";
  bool hideRails = false;
  int movieQuality = -1;  // MP4 and WebM: the constant rate factor; below 0 (no line) the codec's default
  RenderLook look;        // a record without its line: the flat look
};

std::string FormatRenderRecord(const RenderRecord& record);
// Nothing, with the reason, for a text that is no such record.
std::optional<RenderRecord> ParseRenderRecord(std::string_view text, std::string* why);

// The record of the project; nothing with a message naming the file.
std::optional<RenderRecord> ReadRenderRecord(const std::string& project, std::string* why);

// project/Img/<key>.<type>: the name the plug-in gives the movie of that identifier.
std::string MoviePath(const std::string& project, const std::string& key, const std::string& movieType);

// Whether the file at path is a complete movie of that many frames (the count the path list gives, the
// movie holding one more), as the batch rendering's own check would accept it. False with the reason.
bool MovieReady(const std::string& path, int listedFrames, std::string* why);

}  // namespace host::app
