// The settings file "Skelvane.SVS": a magic number and tagged 4-byte values, little-endian, readable up
// to the first tag the reader does not know.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin/settings/settings.h"

namespace skelvane {

constexpr const char* kSettingsFileName = "Skelvane.SVS";
constexpr int32_t kSettingsMagic = 0x124e6500;
constexpr int32_t kSettingsTextTag = 0x124e6526;
constexpr int32_t kSettingsBlockTag = 0x124e6531;

// The folder of the plug-in module's file, ending in "/", where the settings file lives; set once at
// start-up and held whole, however long (a cut path would name an ancestor folder).
extern std::string pluginFolder;

// Reads into theSettings from folder + "Skelvane.SVS" (folder ends in "/"), or from fullPath when given.
// A missing, foreign or cut file leaves the defaults or what was read before the stop; nothing is shown.
void LoadSettings(const char* folder, const char* fullPath = nullptr);
// Writes theSettings to the same file. The old file is replaced only by a completely written new one,
// which keeps its permission bits; through a symbolic link the file it names is written. Where the folder
// refuses a new file but the file itself may be written, it is written in place. A file that cannot be
// written (or is read-only) is silently left as it is.
void SaveSettings(const char* folder, const char* fullPath = nullptr);

// Gives up to count bytes into buffer and returns how many it gave.
using SettingsByteSource = std::function<int(void* buffer, int count)>;

// The reader's rules on any byte source: fields read before a stop keep their new values, the others
// keep those they had. A text longer than 1023 characters, a shape block of another length or with a
// point count outside 0 to 65 stop the reading at that entry and leave that field as it was.
void ReadSettings(const SettingsByteSource& source, Settings& settings);
void ReadSettings(const uint8_t* data, size_t size, Settings& settings);
// The whole file as the writer writes it.
std::vector<uint8_t> EncodeSettings(const Settings& settings);

}  // namespace skelvane
