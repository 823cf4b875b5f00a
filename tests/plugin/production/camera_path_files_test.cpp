// Camera path files: the 62-byte and 18-byte records read back byte by byte, the direction bytes and
// their signs, the file read back into keys, and the refused files.
#include "plugin/production/camera_path_files.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "plugin/settings/settings.h"
#include "tests/plugin/production/production_fixture.h"
#include "tests/support/temp_dir.h"

namespace skelvane {

namespace {

namespace fs = std::filesystem;

// Little-endian reads, written here apart from the code under test.
int16_t Int16At(const std::string& bytes, size_t offset) {
  // The bytes go through uint8_t first: a plain char of 0x80 or more could be negative, and its
  // sign bits would then spill over the high byte.
  return static_cast<int16_t>(static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8);
}

float FloatAt(const std::string& bytes, size_t offset) {
  uint32_t bits = 0;
  // The lowest byte comes first, so byte i moves up by 8 x i bits.
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
  float value;
  // Copies the bit pattern as it is; a cast would convert the integer's value instead.
  std::memcpy(&value, &bits, 4);
  return value;
}

Point3 PointAt(const std::string& bytes, size_t offset) {
  // Three floats of four bytes each, so a point takes 12 bytes.
  return Point3(FloatAt(bytes, offset), FloatAt(bytes, offset + 4), FloatAt(bytes, offset + 8));
}

// A camera transform from its view direction and up axis (both unit, at right angles) and its place.
Matrix3 CameraLooking(Point3 forward, Point3 up, Point3 position) {
  // The rows are right, up and back, because a camera looks against its Z axis. Looking along +x
  // with +z up, the cross product gives -y for right.
  const Point3 right = CrossProd(forward, up);
  return Matrix3(right, up, -forward, position);
}

// Most of these tests key a camera, describe it in a MovieRecord, write both files into a
// temporary folder and compare the bytes, or the keys read back, with the camera's own transforms.
// The frame count in the record is the number of the last frame, so a file holds one record more
// than that.
class CameraPathFilesTest : public testing_support::ProductionTest {
 protected:
  void SetUp() override {
    ProductionTest::SetUp();
    // The writer is handed both folders and expects to find them; a missing one is a failure that
    // has its own test below.
    fs::create_directory(dir.File("Cam"));
    fs::create_directory(dir.File("C18"));
  }
  // A camera with a key at every frame 0 to frames: it climbs, turning round the vertical.
  SceneNode* KeyedCamera(const char* name, int frames) {
    SceneNode* camera = AddCamera(name);
    // In animate mode SetNodeTM sets a key at the given time, so it is on just for the loop.
    host.SetAnimateMode(true);
    for (int i = 0; i <= frames; ++i) {
      // 0.05 radians a frame comes to 6 over 120 frames, just under a full turn, so frames do not
      // repeat a direction. The three coordinates grow at different rates, so swapped ones would
      // show.
      const float angle = 0.05f * static_cast<float>(i);
      camera->SetNodeTM(i * GetTicksPerFrame(), CameraLooking({std::cos(angle), std::sin(angle), 0}, {0, 0, 1},
                                                              {float(i), 2.0f * float(i), 0.5f * float(i)}));
    }
    host.SetAnimateMode(false);
    return camera;
  }
  MovieRecord RailMovie(SceneNode* camera, int frames) {
    MovieRecord movie;
    movie.cameraNode = camera;
    movie.frames = frames;
    movie.kind = kRailMovie;
    // The start and end numbers, in three digits around an r, make the file name: 5 and 7 give
    // 005r007.
    movie.startNumber = 5;
    movie.endNumber = 7;
    return movie;
  }
  bool Write(const MovieRecord& movie) {
    return WriteCameraPathFiles(movie, dir.File("Cam").c_str(), dir.File("C18").c_str());
  }
  TempDir dir;
};

TEST_F(CameraPathFilesTest, EveryFrameGetsOneRecordInEachFile) {
  theSettings.bitmapWidth = 640;
  theSettings.bitmapHeight = 480;
  theSettings.aspectRatio = 1.25f;
  theSettings.fieldOfView = 60;
  SceneNode* camera = KeyedCamera("CamR005to007", 120);
  ASSERT_TRUE(Write(RailMovie(camera, 120)));
  const std::string full = ReadWholeFile(dir.File("Cam/005r007.Cam"));
  const std::string compact = ReadWholeFile(dir.File("C18/005r007.C18"));
  // Frames 0 to 120 make 121 records: 7502 bytes in the full file and 2178 in the compact one.
  ASSERT_EQ(full.size(), 121u * 62);
  ASSERT_EQ(compact.size(), 121u * 18);

  // One over the tangent of half the field of view: for 60 degrees, 1 / tan(30 degrees), about
  // 1.732.
  const float lens = static_cast<float>(1.0 / std::tan(60 * 0.017453292519943295 / 2));
  for (int i : {0, 1, 60, 120}) {
    SCOPED_TRACE(i);
    Matrix3 tm = camera->GetNodeTM(i * GetTicksPerFrame());
    // The records hold directions without scale, so the expected transform has its scale taken out
    // as well.
    tm.NoScale();
    // A full record is three 2-byte numbers, four points and two floats: 6 + 48 + 8 = 62 bytes.
    // The offsets below follow from that.
    const size_t r = static_cast<size_t>(i) * 62;
    // Height comes before width.
    EXPECT_EQ(Int16At(full, r), 480);
    EXPECT_EQ(Int16At(full, r + 2), 640);
    EXPECT_EQ(Int16At(full, r + 4), 0x3080);
    EXPECT_EQ(PointAt(full, r + 6), tm.GetRow(3));
    EXPECT_EQ(PointAt(full, r + 18), -tm.GetRow(2));  // forward: the view direction
    EXPECT_EQ(PointAt(full, r + 30), tm.GetRow(1));   // up
    EXPECT_EQ(PointAt(full, r + 42), tm.GetRow(0));   // right
    EXPECT_EQ(FloatAt(full, r + 54), 1.25f);
    EXPECT_EQ(FloatAt(full, r + 58), lens);

    const size_t c = static_cast<size_t>(i) * 18;
    // The compact record keeps the position as three floats and packs forward and up into three
    // bytes each: 12 + 6 = 18.
    EXPECT_EQ(PointAt(compact, c), tm.GetRow(3));
    const Point3 forward = -tm.GetRow(2);
    // The conversion to int drops the fraction. At frame 1 forward.x is 0.99875, times 125 is
    // 124.84, and the byte is 124.
    EXPECT_EQ(static_cast<int8_t>(compact[c + 12]), static_cast<int>(forward.x * 125));
    EXPECT_EQ(static_cast<int8_t>(compact[c + 13]), static_cast<int>(forward.y * 125));
    EXPECT_EQ(static_cast<int8_t>(compact[c + 14]), 1);  // level: z is zero
    EXPECT_EQ(static_cast<int8_t>(compact[c + 15]), 0);
    EXPECT_EQ(static_cast<int8_t>(compact[c + 16]), 0);
    EXPECT_EQ(static_cast<int8_t>(compact[c + 17]), 1);
  }
}

TEST_F(CameraPathFilesTest, DirectionBytesAreCutTowardZeroAndSignsCountNegativeZeroAsPositive) {
  struct Case {
    const char* what;
    Matrix3 tm;
    // The x and y bytes are the component times 125 without its fraction, and z keeps just its
    // sign, 1 or 0xFF for -1. So 0.999 gives 124.875 and 124, and the -0.0447 beside -0.999 gives
    // -5.59 and -5, not -6. The 131 is -125 as an unsigned byte.
    uint8_t bytes[6];  // forward x, y, sign z; up x, y, sign z
  };
  const Case cases[] = {
      {"straight down", Matrix3({1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 9}), {0, 0, 0xFF, 0, 125, 1}},
      {"0.999 across", CameraLooking({0.999f, std::sqrt(1 - 0.999f * 0.999f), 0}, {0, 0, 1}, {}), {124, 5, 1, 0, 0, 1}},
      {"-0.999 across",
       CameraLooking({-0.999f, -std::sqrt(1 - 0.999f * 0.999f), 0}, {0, 0, 1}, {}),
       {static_cast<uint8_t>(-124), static_cast<uint8_t>(-5), 1, 0, 0, 1}},
      {"negative zero heights", Matrix3({0, -1, 0}, {-1, 0, -0.0f}, {0, 0, 1}, {}), {0, 0, 0xFF, 131, 0, 1}},
      {"looking back, upside down",
       Matrix3({1, 0, 0}, {0, 0, -1}, {0, 1, 0}, {}),
       {0, static_cast<uint8_t>(-125), 1, 0, 0, 0xFF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from an empty scene, so that cameras with the same name do not pile up over the
    // cases.
    host.Reset();
    SceneNode* camera = AddCamera("CamR005to007");
    camera->SetNodeTM(0, c.tm);
    // One frame still means two records, hence the 36 bytes; the first is the one compared.
    ASSERT_TRUE(Write(RailMovie(camera, 1)));
    const std::string compact = ReadWholeFile(dir.File("C18/005r007.C18"));
    ASSERT_EQ(compact.size(), 36u);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(static_cast<uint8_t>(compact[12 + k]), c.bytes[k]) << k;
  }
}

TEST_F(CameraPathFilesTest, TheFullFileReadBackKeysTheCameraAtEveryFrame) {
  SceneNode* source = KeyedCamera("CamV901to005", 10);
  MovieRecord movie = RailMovie(source, 10);
  // A Vista Point movie is named by its exits with a v between them, 901v005; the start and end
  // numbers left from RailMovie play no part.
  movie.kind = kVistaMovie;
  movie.exitA = 901;
  movie.exitB = 5;
  ASSERT_TRUE(Write(movie));
  ASSERT_TRUE(fs::exists(dir.File("Cam/901v005.Cam")));

  SceneNode* target = AddCamera("CamSVM-Tmp");
  // Takes the folder above Cam and the bare name; the subfolder and the extension are added on the
  // way to the file.
  ASSERT_TRUE(ApplyCameraPathFile(target, dir.path().c_str(), "901v005", 10));
  EXPECT_FALSE(host.GetAnimateMode());
  EXPECT_EQ(target->NumKeys(), 11);
  for (int i = 0; i <= 10; ++i) {
    Matrix3 expected = source->GetNodeTM(i * GetTicksPerFrame());
    expected.NoScale();
    // Compared exactly: the full record stores whole floats, so nothing is lost between the two
    // cameras.
    EXPECT_EQ(target->GetNodeTM(i * GetTicksPerFrame()), expected) << i;
  }
  // A folder given with its separator reads the same file.
  EXPECT_TRUE(ApplyCameraPathFile(target, dir.folder().c_str(), "901v005", 10));
  EXPECT_TRUE(Messages().empty());
}

TEST_F(CameraPathFilesTest, AFileOfAnyOtherLengthIsRefusedAndTheCameraLeftAlone) {
  SceneNode* source = KeyedCamera("CamR005to007", 4);
  ASSERT_TRUE(Write(RailMovie(source, 4)));
  const std::string path = dir.File("Cam/005r007.Cam");
  const std::string bytes = ReadWholeFile(path);
  SceneNode* target = AddCamera("CamSVM-Tmp");
  // One byte short, one too many and none at all: for 5 records 310 bytes are right, and 309, 311
  // and 0 are refused.
  for (const std::string& content : {bytes.substr(0, bytes.size() - 1), bytes + "x", std::string()}) {
    WriteWholeFile(path, content);
    EXPECT_FALSE(ApplyCameraPathFile(target, dir.path().c_str(), "005r007", 4));
    EXPECT_EQ(LastMessage(), "Input Error|File " + path);
    // No key at all may appear, so the length has to be checked before the first key is set and
    // not while reading along.
    EXPECT_EQ(target->NumKeys(), 0);
  }
  EXPECT_FALSE(ApplyCameraPathFile(target, dir.path().c_str(), "005r009", 4));
  EXPECT_EQ(LastMessage(), "Can't open file for input|File name: " + dir.File("Cam/005r009.Cam"));
  // A count of -1 would mean no records; it is refused with a message of its own that names the
  // movie, not the file.
  EXPECT_FALSE(ApplyCameraPathFile(target, dir.path().c_str(), "005r007", -1));
  EXPECT_EQ(LastMessage(), "Allocation Error|MCam array: 005r007");
  EXPECT_EQ(target->NumKeys(), 0);
  EXPECT_FALSE(host.GetAnimateMode());
}

TEST(CameraPathRecordsTest, DecodedRecordsEncodeToTheSameBytesAndOnlyTheExactLengthIsTaken) {
  std::string bytes;
  for (int i = 0; i < 3; ++i) {
    uint8_t full[kFullCameraRecordSize], compact[kCompactCameraRecordSize];
    const float angle = 0.7f * static_cast<float>(i);
    EncodeCameraRecords(CameraLooking({std::cos(angle), std::sin(angle), 0}, {0, 0, 1}, {1, -2, float(i)}), full,
                        compact);
    bytes.append(reinterpret_cast<const char*>(full), sizeof full);
  }
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  std::vector<Matrix3> transforms;
  // The count passed is the last frame's number, so 2 asks for the three records in the buffer.
  ASSERT_TRUE(DecodeCameraPathFile(data, bytes.size(), 2, &transforms));
  ASSERT_EQ(transforms.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    uint8_t full[kFullCameraRecordSize], compact[kCompactCameraRecordSize];
    // Goes back through the encoder because equal bytes are a stricter test than nearly equal
    // matrices.
    EncodeCameraRecords(transforms[i], full, compact);
    EXPECT_EQ(std::memcmp(full, data + i * kFullCameraRecordSize, kFullCameraRecordSize), 0) << i;
  }
  // 1 and 3 miss the length by one record either way, -1 asks for no records, and INT32_MAX plus
  // one does not fit 32 bits, so the needed length must not be worked out in that type.
  for (int32_t frames : {1, 3, -1, INT32_MAX}) {
    EXPECT_FALSE(DecodeCameraPathFile(data, bytes.size(), frames, &transforms)) << frames;
    // Three transforms still there: a refused call must not empty or resize the caller's list.
    EXPECT_EQ(transforms.size(), 3u);  // left as it was
  }
  EXPECT_FALSE(DecodeCameraPathFile(data, bytes.size() - 1, 2, &transforms));
}

TEST(CameraPathRecordsTest, DirectionsReadFromADamagedFileEncodeWithinTheByteRange) {
  // Two records of a damaged file whose directions are far from a direction's size.
  const uint8_t damaged[2 * kFullCameraRecordSize] = {
      0xf0, 0x00, 0x40, 0x01, 0x80, 0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x80, 0x3f, 0x11, 0xbf, 0x0f, 0x40, 0xf0, 0x00, 0x40, 0x01, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0xbf, 0xe2, 0x00, 0x00,
      0x80, 0xbf, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x00, 0x00, 0xcb, 0x00, 0x00, 0x00, 0x80, 0x3f,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3f, 0x11, 0xbf, 0x0f, 0x40};
  std::vector<Matrix3> transforms;
  // The length is right for two records, and decoding accepts them whatever the directions hold,
  // so keeping the bytes in range falls to the encoder.
  ASSERT_TRUE(DecodeCameraPathFile(damaged, sizeof damaged, 1, &transforms));
  // Forward x and y, up x and y: the second forward's y is -2e23, kept to -1.
  const int expected[2][4] = {{125, 0, 0, 0}, {0, -125, 0, 125}};
  for (size_t i = 0; i < transforms.size(); ++i) {
    uint8_t full[kFullCameraRecordSize], compact[kCompactCameraRecordSize];
    EncodeCameraRecords(transforms[i], full, compact);
    // Bytes 14 and 17 are the signs of z and are passed over; these four are the scaled
    // components, which have to stay within -125 to 125.
    const int got[4] = {static_cast<int8_t>(compact[12]), static_cast<int8_t>(compact[13]),
                        static_cast<int8_t>(compact[15]), static_cast<int8_t>(compact[16])};
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], expected[i][k]) << i << " " << k;
  }
}

TEST_F(CameraPathFilesTest, AFileThatCannotBeMadeIsReported) {
  SceneNode* camera = KeyedCamera("CamR005to007", 4);
  // With its folder gone the compact file cannot be opened, while the full one still can.
  fs::remove(dir.File("C18"));
  EXPECT_FALSE(Write(RailMovie(camera, 4)));
  EXPECT_EQ(LastMessage(), "Can't open file for output|File name: " + dir.File("C18/005r007.C18"));
  // The full file is written whole before the failure and stays behind, so a false result does not
  // mean that nothing was written.
  EXPECT_EQ(ReadWholeFile(dir.File("Cam/005r007.Cam")).size(), 5u * 62);
  EXPECT_FALSE(Write(RailMovie(camera, -1)));
  // A negative count fails when the records are set up, ahead of any file, so this message comes
  // instead of the one about the missing folder.
  EXPECT_EQ(LastMessage(), "Allocation Error|MCam array: 005r007");
}

}  // namespace

}  // namespace skelvane
