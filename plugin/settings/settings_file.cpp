/*
 * Turns the settings record into a tagged binary stream and back, and loads or saves that stream
 * as a file. After a magic number the stream is a run of entries, each a 32-bit tag and its value,
 * which two tables tie to fields of Settings. Reading fills the record entry by entry and stops at
 * the first thing it cannot follow, so fields not reached keep the values they had. LoadSettings
 * and SaveSettings work on the shared theSettings. Saving prefers to write a complete new file and
 * rename it into place, and writes over the existing file only when that is refused.
 */
#include "plugin/settings/settings_file.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "plugin/common/binary_file.h"
#include "plugin/common/paths.h"
#include "plugin/common/pending_file.h"

namespace skelvane {

Settings theSettings;
std::string pluginFolder;

namespace {

// A pointer to member lets one lookup serve whichever Settings record the caller passes, not just
// theSettings.
struct FloatField {
  int32_t tag;
  float Settings::*field;
};

struct IntField {
  int32_t tag;
  int32_t Settings::*field;
};

// The tag alone identifies a field in a file, so changing one here makes files already written
// unreadable from that entry on. A new field needs a row in one of the two tables to be read, and
// its tag in kWriteOrder as well to be saved.
constexpr FloatField kFloatFields[] = {
    {0x124e6501, &Settings::gatePassSpeed},
    {0x124e6502, &Settings::gatePassSize},
    {0x124e6503, &Settings::angleRoundingStep},
    {0x124e6504, &Settings::positionRoundingStep},
    {0x124e6505, &Settings::railRadius},
    {0x124e6508, &Settings::segmentationValue},
    {0x124e6509, &Settings::gravitation},
    {0x124e6512, &Settings::aspectRatio},
    {0x124e6513, &Settings::fieldOfView},
    {0x124e6517, &Settings::clipNear},
    {0x124e6518, &Settings::clipFar},
    {0x124e6519, &Settings::envNear},
    {0x124e6520, &Settings::envFar},
    {0x124e6522, &Settings::heightAboveRailAxis},
    {0x124e6524, &Settings::minimalSpeed},
    {0x124e6527, &Settings::storedValue1},
    {0x124e6528, &Settings::storedValue2},
    {0x124e6529, &Settings::storedValue3},
    {0x124e6530, &Settings::storedValue4},
    {0x124e6532, &Settings::railShapeOffset},
};

// The reader and the writer search the float table first, so a tag repeated here would never be
// reached.
constexpr IntField kIntFields[] = {
    {0x124e6506, &Settings::railSides},       {0x124e6507, &Settings::segmentationType},
    {0x124e6510, &Settings::bitmapWidth},     {0x124e6511, &Settings::bitmapHeight},
    {0x124e6514, &Settings::showCone},        {0x124e6515, &Settings::showHorizon},
    {0x124e6516, &Settings::clipManually},    {0x124e6521, &Settings::envRanges},
    {0x124e6523, &Settings::framesPerSecond}, {0x124e6525, &Settings::vpFrames},
};

// The writer's order; the rounding steps (0x124e6503, 0x124e6504) are read but never written.
constexpr int32_t kWriteOrder[] = {
    0x124e6501, 0x124e6502, 0x124e6505, 0x124e6506,       0x124e6507,        0x124e6508, 0x124e6509, 0x124e6511,
    0x124e6510, 0x124e6512, 0x124e6513, 0x124e6514,       0x124e6515,        0x124e6516, 0x124e6517, 0x124e6518,
    0x124e6519, 0x124e6520, 0x124e6521, 0x124e6522,       0x124e6523,        0x124e6524, 0x124e6525, 0x124e6527,
    0x124e6528, 0x124e6529, 0x124e6530, kSettingsTextTag, kSettingsBlockTag, 0x124e6532,
};

const FloatField* FindFloat(int32_t tag) {
  for (const FloatField& f : kFloatFields)
    if (f.tag == tag) return &f;
  return nullptr;
}

const IntField* FindInt(int32_t tag) {
  for (const IntField& f : kIntFields)
    if (f.tag == tag) return &f;
  return nullptr;
}

// Assembles the value lowest byte first, so the file reads the same whatever the machine's byte
// order: 06 00 00 00 is 6.
uint32_t GetU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Copying the bytes keeps the exact bit pattern, where a cast would convert the number.
float BitsToFloat(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

uint32_t FloatToBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Infinity or no number would break every camera made from it: such a stored value gives way to the
// field's default. The four stored values are the file's own and come back as they were.
float StoredFloat(float Settings::*field, float value) {
  const bool kept = field == &Settings::storedValue1 || field == &Settings::storedValue2 ||
                    field == &Settings::storedValue3 || field == &Settings::storedValue4;
  if (kept || std::isfinite(value)) return value;
  // Built once from the member initialisers, so a stored infinity for gatePassSpeed comes back as
  // 100 whatever the record being filled holds.
  static const Settings defaults;
  return defaults.*field;
}

bool ReadExactly(const SettingsByteSource& source, void* buffer, int count) { return source(buffer, count) == count; }

// On failure the value is not set, so callers must leave before using it.
bool ReadU32(const SettingsByteSource& source, uint32_t* value) {
  uint8_t bytes[4];
  if (!ReadExactly(source, bytes, 4)) return false;
  *value = GetU32(bytes);
  return true;
}

// The block, field by field; false (shape untouched) when its point count does not fit the 65 points.
bool DecodeRailShape(const uint8_t* block, RailShape* shape) {
  // The count is checked before anything is copied, which is what leaves the shape untouched on
  // failure.
  int32_t count = static_cast<int32_t>(GetU32(block + 256));
  if (count < 0 || count > kRailShapeMaxPoints) return false;
  std::memcpy(shape->name, block, sizeof shape->name);
  // A stored name may fill all 256 bytes without a terminator.
  shape->name[sizeof shape->name - 1] = '\0';
  shape->pointCount = count;
  const uint8_t* p = block + 260;
  // All 65 points are stored whatever the count says, which fixes the last field's place: 260 + 65
  // * 12 = 1040.
  for (RailShapePoint& point : shape->points) {
    point.x = BitsToFloat(GetU32(p));
    point.y = BitsToFloat(GetU32(p + 4));
    point.u = BitsToFloat(GetU32(p + 8));
    p += 12;
  }
  shape->textureLength = BitsToFloat(GetU32(block + 1040));
  return true;
}

// Must mirror DecodeRailShape byte for byte: 256 + 4 + 780 + 4 gives the 1044 that EncodeSettings
// writes as the length.
void EncodeRailShape(const RailShape& shape, std::vector<uint8_t>& out) {
  out.insert(out.end(), shape.name, shape.name + sizeof shape.name);
  PutU32(out, static_cast<uint32_t>(shape.pointCount));
  for (const RailShapePoint& point : shape.points) {
    PutU32(out, FloatToBits(point.x));
    PutU32(out, FloatToBits(point.y));
    PutU32(out, FloatToBits(point.u));
  }
  PutU32(out, FloatToBits(shape.textureLength));
}

// Reads one text entry after its tag; false to stop.
bool ReadTextEntry(const SettingsByteSource& source, Settings& settings) {
  uint32_t lengthBits;
  if (!ReadU32(source, &lengthBits)) return false;
  int32_t length = static_cast<int32_t>(lengthBits);
  if (length <= 0) {
    settings.projectFolder[0] = '\0';
    return true;
  }
  // Longer than the field: the reading stops here and the folder stays as it was.
  if (length > kProjectFolderMax) return false;
  char text[kProjectFolderMax + 1];
  // Text cut off by the end of the data clears the folder instead of leaving half a path in it.
  if (!ReadExactly(source, text, length)) {
    settings.projectFolder[0] = '\0';
    return false;
  }
  text[length] = '\0';
  // The extra byte is the terminator; at the longest length, 1023, the copy exactly fills the
  // 1024-byte field.
  std::memcpy(settings.projectFolder, text, static_cast<size_t>(length) + 1);
  return true;
}

bool ReadBlockEntry(const SettingsByteSource& source, Settings& settings) {
  uint32_t length;
  if (!ReadU32(source, &length) || length != kRailShapeBlockSize) return false;
  uint8_t block[kRailShapeBlockSize];
  if (!ReadExactly(source, block, kRailShapeBlockSize)) return false;
  return DecodeRailShape(block, &settings.railShape);
}

// A full path wins over the folder. The folder and file name are joined with nothing added between
// them, and an empty result tells both callers that there is no file to use.
std::string SettingsPath(const char* folder, const char* fullPath) {
  if (fullPath != nullptr) return fullPath;
  if (folder == nullptr) return "";
  return std::string(folder) + kSettingsFileName;
}

}  // namespace

// Without the right magic number the record is not touched. If a tag occurs twice, the later entry
// wins. Integers are stored unchecked here; their ranges are tested by ValidateSettings.
void ReadSettings(const SettingsByteSource& source, Settings& settings) {
  uint32_t magic;
  if (!ReadU32(source, &magic) || static_cast<int32_t>(magic) != kSettingsMagic) return;
  for (;;) {
    uint32_t tagBits;
    if (!ReadU32(source, &tagBits)) return;
    int32_t tag = static_cast<int32_t>(tagBits);
    if (const FloatField* f = FindFloat(tag)) {
      uint32_t bits;
      if (!ReadU32(source, &bits)) return;
      settings.*(f->field) = StoredFloat(f->field, BitsToFloat(bits));
    } else if (const IntField* intField = FindInt(tag)) {
      uint32_t bits;
      if (!ReadU32(source, &bits)) return;
      settings.*(intField->field) = static_cast<int32_t>(bits);
    } else if (tag == kSettingsTextTag) {
      if (!ReadTextEntry(source, settings)) return;
    } else if (tag == kSettingsBlockTag) {
      if (!ReadBlockEntry(source, settings)) return;
    } else {
      // An unknown tag gives no hint of how long its value is, so the next entry cannot be found.
      return;
    }
  }
}

void ReadSettings(const uint8_t* data, size_t size, Settings& settings) {
  size_t position = 0;
  ReadSettings(
      [&](void* buffer, int count) {
        size_t left = size - position;
        // Near the end fewer bytes than asked for are handed over, which ReadExactly takes as the
        // end of the data.
        size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
        if (n > 0) std::memcpy(buffer, data + position, n);
        position += n;
        return static_cast<int>(n);
      },
      settings);
}

std::vector<uint8_t> EncodeSettings(const Settings& settings) {
  std::vector<uint8_t> out;
  PutU32(out, static_cast<uint32_t>(kSettingsMagic));
  // Each entry is the tag, then the value: gatePassSpeed at 100 becomes 01 65 4E 12 00 00 C8 42. A
  // tag listed in kWriteOrder but handled by no branch below would go out without a value and
  // throw the reader off.
  for (int32_t tag : kWriteOrder) {
    PutU32(out, static_cast<uint32_t>(tag));
    if (const FloatField* f = FindFloat(tag)) {
      PutU32(out, FloatToBits(settings.*(f->field)));
    } else if (const IntField* intField = FindInt(tag)) {
      PutU32(out, static_cast<uint32_t>(settings.*(intField->field)));
    } else if (tag == kSettingsTextTag) {
      // The length excludes the terminator and is at most 1023, the longest that ReadTextEntry
      // accepts.
      const void* end = std::memchr(settings.projectFolder, '\0', kProjectFolderMax);
      size_t length = end ? static_cast<const char*>(end) - settings.projectFolder : kProjectFolderMax;
      PutU32(out, static_cast<uint32_t>(length));
      out.insert(out.end(), settings.projectFolder, settings.projectFolder + length);
    } else if (tag == kSettingsBlockTag) {
      PutU32(out, kRailShapeBlockSize);
      EncodeRailShape(settings.railShape, out);
    }
  }
  return out;
}

void LoadSettings(const char* folder, const char* fullPath) {
  std::string path = SettingsPath(folder, fullPath);
  if (path.empty()) return;
  int file = OpenBinaryRead(nullptr, "%s", path.c_str());
  if (file == -1) return;
  // Reads straight into theSettings, so a file that ends early still delivers the entries before
  // the break.
  ReadSettings([file](void* buffer, int count) { return ReadBytes(file, buffer, count); }, theSettings);
  CloseBinary(file);
}

namespace {

namespace fs = std::filesystem;

// The file a path names after following its symbolic links (a bounded number of them, against loops).
fs::path FollowLinks(fs::path path) {
  std::error_code error;
  for (int hops = 0; hops < 40 && fs::is_symlink(path, error); ++hops) {
    fs::path link = fs::read_symlink(path, error);
    if (error) break;
    // A relative link counts from the folder that holds it: /a/b pointing to c/d leads to /a/c/d.
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

// False when the file could not be made; written tells whether every byte reached it.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, bool* written) {
  // Closing comes first in the final test, so the file is closed even after a short write, and a
  // failed close also counts as not written.
  int file = CreateBinaryWrite("%s", path.c_str());
  if (file == -1) return false;
  *written = WriteBytes(file, bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
  *written = CloseBinary(file) && *written;
  return true;
}

}  // namespace

void SaveSettings(const char* folder, const char* fullPath) {
  std::string named = SettingsPath(folder, fullPath);
  if (named.empty()) return;
  // The rename below would otherwise replace the link itself and leave the file it points to
  // unchanged.
  const std::string path = FollowLinks(named).string();
  // A read-only settings file is kept, as it could not be opened for writing.
  if (PathKind("%s", path.c_str()) & 4) return;
  std::error_code error;
  const fs::file_status old = fs::status(path, error);
  const bool exists = fs::is_regular_file(old);
  // A file this user may not open for writing stays as it is, even where the folder would let a new file
  // take its place.
  if (exists) {
    // This mode opens for writing without emptying the file or creating one.
    std::FILE* probe = std::fopen(path.c_str(), "r+b");
    if (probe == nullptr) return;
    std::fclose(probe);
  }
  std::vector<uint8_t> bytes = EncodeSettings(theSettings);

  PendingFile file(path);
  if (file.Stream() != nullptr) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.Stream()) == bytes.size() && file.Close();
    // A failed write, as on a full disk, ends the save here; going on to write over the file
    // itself could ruin the settings already stored.
    if (!written) return;
    // The new file takes over the permissions before the rename, so it never stands under the real
    // name with different ones.
    if (exists) fs::permissions(file.Temporary(), old.permissions(), error);
    if (file.Rename()) return;
  }
  // The folder refused the new file (a plug-in in a shared folder): the file itself may still be writable.
  bool written = false;
  // Only an existing file is written directly; where there was none, nothing is saved.
  if (exists) WriteFile(path, bytes, &written);
}

}  // namespace skelvane
