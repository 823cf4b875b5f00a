/*
 * Checks the binary settings file: the exact bytes written, what the reader accepts and where it
 * stops, and how the file on disk is replaced. A file is a four-byte magic followed by entries of
 * a tag and a four-byte value, low byte first; the text and shape entries carry a length and then
 * their bytes. FileBytes assembles both the expected file and the damaged ones. The
 * SettingsFileTest cases go through SaveSettings and LoadSettings and the global theSettings,
 * while the ReadSettings tests decode bytes in memory through Read.
 */
#include "plugin/settings/settings_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <string>

#include "tests/support/temp_dir.h"

namespace skelvane {

namespace fs = std::filesystem;

namespace {

// Builds settings files byte by byte, independently of the code under test.
class FileBytes {
 public:
  // Writes the low byte first whatever the machine's own byte order: 6 becomes 06 00 00 00 and -5
  // becomes fb ff ff ff. The shifts work on an unsigned copy, so negative values need no special
  // case.
  FileBytes& Int(int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) bytes_ += static_cast<char>((u >> (8 * i)) & 0xff);
    return *this;
  }
  // Copies the bit pattern instead of converting the value, so 1.0 becomes 00 00 80 3f and NaN and
  // infinity can be written too.
  FileBytes& Float(float f) {
    int32_t v;
    std::memcpy(&v, &f, 4);
    return Int(v);
  }
  FileBytes& Magic() { return Int(0x124e6500); }
  FileBytes& IntEntry(int32_t tag, int32_t v) { return Int(tag).Int(v); }
  FileBytes& FloatEntry(int32_t tag, float f) { return Int(tag).Float(f); }
  // The length counts the characters without a closing zero, and nothing pads the text, so an
  // empty one takes 8 bytes.
  FileBytes& Text(const std::string& text) {
    Int(0x124e6526).Int(static_cast<int32_t>(text.size()));
    bytes_ += text;
    return *this;
  }
  // Appends without tag or length, which lets a test write a block shorter than the length it
  // announced.
  FileBytes& Raw(const std::string& raw) {
    bytes_ += raw;
    return *this;
  }
  // Refers into the builder. When the builder is a temporary, the string has to be used or copied
  // within the same full expression, as the calls below do.
  const std::string& str() const { return bytes_; }

 private:
  std::string bytes_;
};

// A 1044-byte shape block with the given name and point count, points (i, -i, i/10) and texture length 7.
std::string ShapeBlock(const std::string& name, int32_t count) {
  FileBytes b;
  std::string nameBytes = name;
  // Shorter names are padded with zeros; a name of 256 characters fills the field and has no
  // closing zero, which one test relies on.
  nameBytes.resize(256, '\0');
  b.Raw(nameBytes).Int(count);
  // All 65 points are written whatever count says, so the size stays 256 + 4 + 65 * 12 + 4 = 1044
  // bytes even for a count of 66 or -1.
  for (int i = 0; i < 65; ++i) b.Float(static_cast<float>(i)).Float(static_cast<float>(-i)).Float(i / 10.0f);
  b.Float(7.0f);
  return b.str();
}

// The order matters because the result is compared byte for byte; the height, for example, stands
// before the width. The two rounding steps have no entry here. The size is 4 for the magic, 28 * 8
// for the plain entries, 8 for the empty text and 8 + 1044 for the shape, 1288 in all.
std::string DefaultsFile() {
  FileBytes b;
  b.Magic()
      .FloatEntry(0x124e6501, 100.0f)
      .FloatEntry(0x124e6502, 10.0f)
      .FloatEntry(0x124e6505, 10.0f)
      .IntEntry(0x124e6506, 6)
      .IntEntry(0x124e6507, 2)
      .FloatEntry(0x124e6508, 1.0f)
      .FloatEntry(0x124e6509, 9.8f)
      .IntEntry(0x124e6511, 240)
      .IntEntry(0x124e6510, 320)
      .FloatEntry(0x124e6512, 1.0f)
      .FloatEntry(0x124e6513, 48.0f)
      .IntEntry(0x124e6514, 1)
      .IntEntry(0x124e6515, 0)
      .IntEntry(0x124e6516, 0)
      .FloatEntry(0x124e6517, 1.0f)
      .FloatEntry(0x124e6518, 1000.0f)
      .FloatEntry(0x124e6519, 0.0f)
      .FloatEntry(0x124e6520, 1000.0f)
      .IntEntry(0x124e6521, 0)
      .FloatEntry(0x124e6522, 15.0f)
      .IntEntry(0x124e6523, 12)
      .FloatEntry(0x124e6524, 20.0f)
      .IntEntry(0x124e6525, 32)
      .FloatEntry(0x124e6527, 10.0f)
      .FloatEntry(0x124e6528, 2.0f)
      .FloatEntry(0x124e6529, 10.0f)
      .FloatEntry(0x124e6530, 10.0f)
      .Text("")
      .Int(0x124e6531)
      .Int(1044)
      .Raw(std::string(1044, '\0'))
      .FloatEntry(0x124e6532, 0.0f);
  return b.str();
}

// Built separately from theSettings, so changes a test makes to the global cannot reach it.
const Settings& Defaults() {
  static const Settings defaults;
  return defaults;
}

// Works on a copy of start, so a field the reader leaves alone shows the value from start and the
// caller's object stays as it was.
Settings Read(const std::string& bytes, const Settings& start = Defaults()) {
  Settings s = start;
  ReadSettings(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), s);
  return s;
}

bool SameAsDefaults(const Settings& s) {
  Settings d;
  // The rounding steps are not part of the encoded bytes, so a change in them would go unnoticed
  // without their own comparison.
  return EncodeSettings(s) == EncodeSettings(d) && s.angleRoundingStep == d.angleRoundingStep &&
         s.positionRoundingStep == d.positionRoundingStep;
}

// Every field away from its default.
Settings Unusual() {
  Settings s;
  s.gatePassSpeed = 55.5f;
  s.gatePassSize = 3.25f;
  s.angleRoundingStep = 0.5f;
  s.positionRoundingStep = 0.25f;
  s.railRadius = 4.0f;
  s.railSides = 9;
  s.segmentationType = 1;
  s.segmentationValue = 2.5f;
  s.gravitation = 1.62f;
  s.bitmapWidth = 640;
  s.bitmapHeight = 480;
  s.aspectRatio = 1.25f;
  s.fieldOfView = 60.0f;
  s.showCone = 0;
  s.showHorizon = 1;
  s.clipManually = 1;
  s.clipNear = 2.0f;
  s.clipFar = 500.0f;
  s.envNear = 3.0f;
  s.envFar = 700.0f;
  s.envRanges = 1;
  s.heightAboveRailAxis = 12.0f;
  s.framesPerSecond = 15;
  s.minimalSpeed = 5.0f;
  s.vpFrames = 40;
  std::strcpy(s.projectFolder, "/data/Projects/Tour");
  s.storedValue1 = 1.0f;
  s.storedValue2 = 2.5f;
  s.storedValue3 = 3.5f;
  s.storedValue4 = 4.5f;
  std::strcpy(s.railShape.name, "Profile");
  s.railShape.pointCount = 3;
  // Fills all 65 points although the count is 3, so the round trip can show that points beyond the
  // count are stored too. The last one is (96, -32, 1).
  for (int i = 0; i < 65; ++i) s.railShape.points[i] = {i * 1.5f, -i * 0.5f, i / 64.0f};
  s.railShape.textureLength = 12.0f;
  s.railShapeOffset = -2.0f;
  return s;
}

// Saving and loading work on the global theSettings, so it is reset before each test and again
// after it, for the tests that follow.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override { theSettings = Defaults(); }
  void TearDown() override { theSettings = Defaults(); }
  TempDir dir;
};

TEST_F(SettingsFileTest, SavedDefaultsMatchTheLayoutByteForByte) {
  SaveSettings(dir.folder().c_str());
  std::string written = ReadWholeFile(dir.File("Skelvane.SVS"));
  EXPECT_EQ(written.size(), 1288u);
  EXPECT_TRUE(written == DefaultsFile());
  // Saving first writes a file with this extra ending and then puts it in place of the old one, so
  // none may remain.
  EXPECT_FALSE(fs::exists(dir.File("Skelvane.SVS.tmp")));
}

TEST_F(SettingsFileTest, SaveAndLoadGiveBackEveryFieldButTheRoundingSteps) {
  theSettings = Unusual();
  SaveSettings(dir.folder().c_str());
  std::string first = ReadWholeFile(dir.File("Skelvane.SVS"));

  theSettings = Defaults();
  // Values unlike both the defaults and Unusual: if they are still there after loading, the file
  // did not touch the rounding steps.
  theSettings.angleRoundingStep = 0.125f;
  theSettings.positionRoundingStep = 0.0625f;
  LoadSettings(dir.folder().c_str());
  Settings expected = Unusual();
  EXPECT_TRUE(EncodeSettings(theSettings) == EncodeSettings(expected));
  EXPECT_STREQ(theSettings.projectFolder, "/data/Projects/Tour");
  EXPECT_EQ(theSettings.railShape.points[64].x, expected.railShape.points[64].x);
  EXPECT_EQ(theSettings.angleRoundingStep, 0.125f);
  EXPECT_EQ(theSettings.positionRoundingStep, 0.0625f);

  // Saving what was loaded writes the same bytes again.
  SaveSettings(dir.folder().c_str());
  // A stable second save shows that loading lost nothing that the file holds.
  EXPECT_TRUE(ReadWholeFile(dir.File("Skelvane.SVS")) == first);
}

TEST_F(SettingsFileTest, AFullPathIsUsedUnchanged) {
  std::string path = dir.File("other.bin");
  WriteWholeFile(path, FileBytes().Magic().IntEntry(0x124e6525, 44).str());
  // The folder does not exist, so the load can only succeed if the second argument replaces folder
  // and file name together.
  LoadSettings("/no/such/folder/", path.c_str());
  EXPECT_EQ(theSettings.vpFrames, 44);
  SaveSettings("/no/such/folder/", path.c_str());
  // The file had a single entry before; saving writes the complete set, not just the entries that
  // were there.
  EXPECT_TRUE(ReadWholeFile(path).size() == 1288u);
}

TEST_F(SettingsFileTest, MissingOrForeignFilesLeaveTheDefaults) {
  LoadSettings(dir.folder().c_str());
  EXPECT_TRUE(SameAsDefaults(theSettings));
  // Starts with a valid tag in place of the magic, so the width of 640 behind it must not be
  // taken.
  WriteWholeFile(dir.File("Skelvane.SVS"), FileBytes().Int(0x124e6501).IntEntry(0x124e6510, 640).str());
  LoadSettings(dir.folder().c_str());
  EXPECT_TRUE(SameAsDefaults(theSettings));
  // Only the first two bytes of the magic. The length is given explicitly because the first byte
  // is zero and would otherwise end the string at once.
  WriteWholeFile(dir.File("Skelvane.SVS"), std::string("\x00\x65", 2));
  LoadSettings(dir.folder().c_str());
  EXPECT_TRUE(SameAsDefaults(theSettings));
}

TEST_F(SettingsFileTest, AFileThatCannotBeWrittenIsLeftAsItWas) {
  WriteWholeFile(dir.File("Skelvane.SVS"), "old");
  // Replacing a file needs rights on the folder, not on the file, so a plain rename would succeed
  // here. Saving has to respect the file's own read-only state.
  fs::permissions(dir.File("Skelvane.SVS"), fs::perms::owner_read);
  SaveSettings(dir.folder().c_str());
  EXPECT_EQ(ReadWholeFile(dir.File("Skelvane.SVS")), "old");
  EXPECT_FALSE(fs::exists(dir.File("Skelvane.SVS.tmp")));

  SaveSettings((dir.folder() + "missing/").c_str());  // no folder: nothing happens
  EXPECT_FALSE(fs::exists(dir.File("missing")));
}

TEST_F(SettingsFileTest, AFileThatNoNewFileCanReplaceIsWrittenInPlace) {
  // The new file cannot be made beside it (as in a folder the user may not write to), but the file
  // itself may be written.
  WriteWholeFile(dir.File("Skelvane.SVS"), "old");
  // A folder under the temporary name makes creating that file fail, which forces the fallback of
  // writing into the existing file.
  fs::create_directory(dir.File("Skelvane.SVS.tmp"));
  SaveSettings(dir.folder().c_str());
  EXPECT_TRUE(ReadWholeFile(dir.File("Skelvane.SVS")) == DefaultsFile());
  // The obstacle is not the saver's own file, so cleaning up must not remove it.
  EXPECT_TRUE(fs::is_directory(dir.File("Skelvane.SVS.tmp")));

  // Without a file to write in place, nothing is made.
  fs::remove(dir.File("Skelvane.SVS"));
  SaveSettings(dir.folder().c_str());
  EXPECT_FALSE(fs::exists(dir.File("Skelvane.SVS")));
}

TEST_F(SettingsFileTest, ALinkIsWrittenThroughAndTheFileKeepsItsPermissions) {
  fs::create_directory(dir.File("shared"));
  WriteWholeFile(dir.File("shared/real.SVS"), "old");
  fs::permissions(dir.File("shared/real.SVS"), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read,
                  fs::perm_options::replace);
  // The target is relative and is resolved from the folder that holds the link. Replacing the link
  // itself would leave the real file with its old content.
  fs::create_symlink("shared/real.SVS", dir.File("Skelvane.SVS"));
  SaveSettings(dir.folder().c_str());
  EXPECT_TRUE(fs::is_symlink(dir.File("Skelvane.SVS")));
  EXPECT_TRUE(ReadWholeFile(dir.File("shared/real.SVS")) == DefaultsFile());
  // Replacing the content must carry over the old file's permissions instead of giving it those of
  // a newly made file.
  EXPECT_EQ(fs::status(dir.File("shared/real.SVS")).permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_FALSE(fs::exists(dir.File("shared/real.SVS.tmp")));
}

TEST(ReadSettings, StopRules) {
  // Starts with a folder set, so a test can tell a folder that was emptied from one that was kept.
  Settings withFolder;
  std::strcpy(withFolder.projectFolder, "/old/folder");

  // Only the magic.
  EXPECT_TRUE(SameAsDefaults(Read(FileBytes().Magic().str())));

  // A known entry, then an unknown tag: the reading stops there.
  Settings s =
      Read(FileBytes().Magic().IntEntry(0x124e6510, 640).IntEntry(0x124e6533, 1).IntEntry(0x124e6511, 9).str());
  EXPECT_EQ(s.bitmapWidth, 640);
  // The height entry follows the unknown tag. A tag does not tell the length of its value, so the
  // reader cannot skip it, and the height keeps its 240.
  EXPECT_EQ(s.bitmapHeight, 240);
  // With the one changed field put back, the comparison covers all the others.
  s.bitmapWidth = 320;
  EXPECT_TRUE(SameAsDefaults(s));

  // The order does not matter; the rounding steps are read although never written.
  s = Read(FileBytes()
               .Magic()
               .IntEntry(0x124e6510, 800)
               .IntEntry(0x124e6511, 600)
               .FloatEntry(0x124e6503, 0.5f)
               .FloatEntry(0x124e6504, 0.25f)
               .str());
  EXPECT_EQ(s.bitmapWidth, 800);
  EXPECT_EQ(s.bitmapHeight, 600);
  EXPECT_EQ(s.angleRoundingStep, 0.5f);
  EXPECT_EQ(s.positionRoundingStep, 0.25f);

  // A text of length 0 (or below) empties the folder and the reading goes on.
  s = Read(FileBytes().Magic().Text("").IntEntry(0x124e6525, 50).str(), withFolder);
  EXPECT_STREQ(s.projectFolder, "");
  EXPECT_EQ(s.vpFrames, 50);
  s = Read(FileBytes().Magic().Int(0x124e6526).Int(-5).IntEntry(0x124e6525, 52).str(), withFolder);
  EXPECT_STREQ(s.projectFolder, "");
  // The negative length must not move the position: the next entry is read right behind it.
  EXPECT_EQ(s.vpFrames, 52);

  // A text cut short empties the folder and stops.
  s = Read(FileBytes().Magic().Int(0x124e6526).Int(10).Raw("abc").str(), withFolder);
  // Ten characters are announced and three are there; the partial text is not kept.
  EXPECT_STREQ(s.projectFolder, "");

  // A text too long for the folder stops the reading and keeps the folder; fields before stay.
  s = Read(FileBytes().Magic().IntEntry(0x124e6525, 60).Text(std::string(1024, 'p')).IntEntry(0x124e6506, 5).str(),
           withFolder);
  // 1024 characters leave no room for the closing zero, while the 1023 read below just fit.
  EXPECT_STREQ(s.projectFolder, "/old/folder");
  EXPECT_EQ(s.vpFrames, 60);
  EXPECT_EQ(s.railSides, 6);
  s = Read(FileBytes().Magic().Text(std::string(1023, 'p')).str());
  EXPECT_EQ(std::string(s.projectFolder), std::string(1023, 'p'));

  // A value cut short (or extra bytes after the last entry) changes nothing more.
  s = Read(FileBytes().Magic().FloatEntry(0x124e6501, 5.0f).Int(0x124e6502).Raw("\x01\x02").str());
  EXPECT_EQ(s.gatePassSpeed, 5.0f);
  // Only two of the four value bytes are there, so the field keeps its default and no half value
  // is put together.
  EXPECT_EQ(s.gatePassSize, 10.0f);
  s = Read(DefaultsFile() + "\x31\x65");
  EXPECT_TRUE(SameAsDefaults(s));
}

TEST(ReadSettings, AStoredValueThatIsNoFiniteNumberGivesItsDefault) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  Settings s = Read(FileBytes()
                        .Magic()
                        .FloatEntry(0x124e6509, nan)
                        .FloatEntry(0x124e6522, inf)
                        .FloatEntry(0x124e6524, -inf)
                        .FloatEntry(0x124e6527, nan)
                        .FloatEntry(0x124e6513, 60.0f)
                        .str());
  EXPECT_EQ(s.gravitation, 9.8f);
  EXPECT_EQ(s.heightAboveRailAxis, 15.0f);
  EXPECT_EQ(s.minimalSpeed, 20.0f);
  // NaN is unequal even to itself, so it has to be tested with isnan.
  EXPECT_TRUE(std::isnan(s.storedValue1));  // kept for the file, used by nothing
  EXPECT_EQ(s.fieldOfView, 60.0f);          // the reading goes on
}

TEST(ReadSettings, ShapeBlockRules) {
  // A block of another length ends the reading; what came before stays.
  Settings s = Read(FileBytes()
                        .Magic()
                        .FloatEntry(0x124e6501, 77.0f)
                        .Int(0x124e6531)
                        .Int(1040)
                        .Raw(ShapeBlock("Tube", 3).substr(0, 1040))
                        .FloatEntry(0x124e6502, 1.0f)
                        .str());
  EXPECT_EQ(s.gatePassSpeed, 77.0f);
  EXPECT_EQ(s.gatePassSize, 10.0f);
  EXPECT_EQ(s.railShape.pointCount, 0);

  // A whole block is read field by field, and the reading goes on.
  s = Read(
      FileBytes().Magic().Int(0x124e6531).Int(1044).Raw(ShapeBlock("Tube", 65)).FloatEntry(0x124e6532, 1.5f).str());
  EXPECT_STREQ(s.railShape.name, "Tube");
  // 65 is the largest count accepted, with index 64 as the last point.
  EXPECT_EQ(s.railShape.pointCount, 65);
  EXPECT_EQ(s.railShape.points[64].x, 64.0f);
  EXPECT_EQ(s.railShape.points[64].y, -64.0f);
  EXPECT_FLOAT_EQ(s.railShape.points[3].u, 0.3f);
  EXPECT_EQ(s.railShape.textureLength, 7.0f);
  EXPECT_EQ(s.railShapeOffset, 1.5f);

  // A block cut short, or with more points than fit, stops the reading and keeps the old shape.
  Settings before = s;
  s = Read(FileBytes().Magic().Int(0x124e6531).Int(1044).Raw(ShapeBlock("Other", 2).substr(0, 500)).str(), before);
  EXPECT_STREQ(s.railShape.name, "Tube");
  // One more than the array holds, and a negative count. The block has its full length in both
  // cases, so the count alone causes the refusal.
  for (int32_t count : {66, -1}) {
    s = Read(FileBytes()
                 .Magic()
                 .Int(0x124e6531)
                 .Int(1044)
                 .Raw(ShapeBlock("Other", count))
                 .FloatEntry(0x124e6532, 9.0f)
                 .str(),
             before);
    EXPECT_STREQ(s.railShape.name, "Tube") << count;
    EXPECT_EQ(s.railShape.pointCount, 65) << count;
    // The offset of 9 stands behind the refused block and is no longer read.
    EXPECT_EQ(s.railShapeOffset, 1.5f) << count;
  }

  // A name without its zero byte is ended inside the field.
  s = Read(FileBytes().Magic().Int(0x124e6531).Int(1044).Raw(ShapeBlock(std::string(256, 'n'), 1)).str());
  // The last of the 256 bytes gives way to the closing zero, which leaves 255 characters.
  EXPECT_EQ(std::string(s.railShape.name), std::string(255, 'n'));
}

}  // namespace

}  // namespace skelvane
