/*
 * Converts a camera's movement to binary records and back. Writing samples the camera node once
 * per frame, encodes each transform into a full and a compact record, and saves the two filled
 * buffers as two files. Reading loads a full file, decodes all its records and only then sets keys
 * on the camera, so a bad file changes nothing in the scene. The buffer sizes of both directions
 * come from the same size check, and the byte helpers fix the byte order whatever the machine.
 */
#include "plugin/production/camera_path_files.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/sdk/interface.h"
#include "host/sdk/node.h"
#include "plugin/common/binary_file.h"
#include "plugin/common/load_text.h"
#include "plugin/common/message.h"
#include "plugin/resources/text_ids.h"
#include "plugin/settings/settings.h"
#include "plugin/trajectory/frame.h"

namespace skelvane {

namespace {

constexpr double kLensDegreesToRadians = 0.017453292519943295;
// Scaled components stay within -125 to 125, inside the range of a signed byte.
constexpr float kDirectionByteScale = 125.0f;

// "a/b" without a doubled separator when the folder already ends in one.
std::string Join(const char* folder, const std::string& name) {
  // A null folder counts as empty and leaves the bare name. "Cam" and "Cam/" both give
  // "Cam/005r007.Cam" for that name.
  std::string path = folder != nullptr ? folder : "";
  if (!path.empty() && path.back() != '/') path += '/';
  return path + name;
}

// The low byte goes first: 0x3080 is stored as 80 30. The unsigned copy keeps the shift free of
// sign bits.
void PutInt16(uint8_t* out, int16_t value) {
  const auto bits = static_cast<uint16_t>(value);
  out[0] = static_cast<uint8_t>(bits);
  out[1] = static_cast<uint8_t>(bits >> 8);
}

// The bit pattern is copied with memcpy, since reading a float through an integer pointer is
// undefined. 1.0 is 0x3F800000 and is stored as 00 00 80 3F.
void PutFloat(uint8_t* out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(bits >> (8 * i));
}

// Rebuilds the bits in the order PutFloat stored them, so a value comes back exactly.
float GetFloat(const uint8_t* in) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(in[i]) << (8 * i);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Takes 12 bytes, which is why the point offsets in a record lie 12 apart.
void PutPoint(uint8_t* out, const Point3& p) {
  PutFloat(out, p.x);
  PutFloat(out + 4, p.y);
  PutFloat(out + 8, p.z);
}

Point3 GetPoint(const uint8_t* in) { return Point3(GetFloat(in), GetFloat(in + 4), GetFloat(in + 8)); }

// A direction component scaled to a signed byte, cut toward zero. A component is at most 1 in size; one
// read from a damaged file may be anything, and is kept to that range (not a number: 0).
uint8_t DirectionByte(float component) {
  // The limits come before the cast because converting a float too large for an int is undefined.
  // Not a number fails both comparisons and so ends at 0.
  const float kept = component >= -1.0f ? std::min(component, 1.0f) : component < -1.0f ? -1.0f : 0.0f;
  // -0.5 scales to -62.5, is cut to -62 and is stored as the byte 194.
  return static_cast<uint8_t>(static_cast<int8_t>(static_cast<int>(kept * kDirectionByteScale)));
}

// Negative zero is not negative.
uint8_t SignByte(float component) { return component >= 0.0f ? 1 : static_cast<uint8_t>(-1); }

// The bytes one record file needs for frames + 1 records; false when that is no size a file is written in.
bool RecordBytes(int32_t frames, int recordSize, int* bytes) {
  // Multiplied in 64 bits so that the limit test sees the true size. 99 frames need 100 records,
  // 6200 bytes in full form and 1800 in compact form.
  const int64_t size = (static_cast<int64_t>(frames) + 1) * recordSize;
  if (frames < 0 || size > INT_MAX) return false;
  *bytes = static_cast<int>(size);
  return true;
}

bool WriteWholeFile(const std::string& path, const uint8_t* data, int size) {
  // The path goes in as an argument of "%s", so a percent sign in it stays plain text.
  int file = CreateBinaryWrite("%s", path.c_str());
  if (file == -1) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantOpenFileForOutput), path.c_str());
    return false;
  }
  const bool written = WriteBytes(file, data, size) == size;
  // A close that fails may have lost what was written: that is a short file too.
  if (!CloseBinary(file) || !written) {
    // The close comes first in the condition, so the file is closed even when the write fell
    // short.
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextOutputError), path.c_str());
    return false;
  }
  return true;
}

}  // namespace

void EncodeCameraRecords(const Matrix3& transform, uint8_t full[kFullCameraRecordSize],
                         uint8_t compact[kCompactCameraRecordSize]) {
  const Frame frame = CameraToFrame(MatrixToFrame(transform));
  const Point3 position = GetFrameColumn(frame, kFrameOrigin);
  const Point3 forward = GetFrameColumn(frame, kFrameForward);
  const Point3 up = GetFrameColumn(frame, kFrameUp);
  // The record holds the opposite of the frame's side column. DecodeCameraPathFile negates it
  // again, so the two signs must change together.
  const Point3 right = -GetFrameColumn(frame, kFrameSide);
  // The inverse tangent of half the view angle: 90 degrees gives 1, and a narrower view gives a
  // larger value.
  const float lens = static_cast<float>(1.0 / std::tan(theSettings.fieldOfView * kLensDegreesToRadians / 2.0));

  // Three 16-bit values fill bytes 0 to 5, height before width. Four points follow up to byte 53,
  // then two floats, 62 bytes in all. The decoder relies on these offsets.
  PutInt16(full, static_cast<int16_t>(theSettings.bitmapHeight));
  PutInt16(full + 2, static_cast<int16_t>(theSettings.bitmapWidth));
  PutInt16(full + 4, kFullCameraRecordConstant);
  PutPoint(full + 6, position);
  PutPoint(full + 18, forward);
  PutPoint(full + 30, up);
  PutPoint(full + 42, right);
  PutFloat(full + 54, theSettings.aspectRatio);
  PutFloat(full + 58, lens);

  PutPoint(compact, position);
  compact[12] = DirectionByte(forward.x);
  compact[13] = DirectionByte(forward.y);
  // Only the sign of z is kept: for a unit vector its size follows from x and y.
  compact[14] = SignByte(forward.z);
  compact[15] = DirectionByte(up.x);
  compact[16] = DirectionByte(up.y);
  compact[17] = SignByte(up.z);
}

bool DecodeCameraPathFile(const uint8_t* data, size_t size, int32_t frames, std::vector<Matrix3>* transforms) {
  int expected = 0;
  // Checked before the vector is cleared, so a refused file leaves the caller's transforms as they
  // were.
  if (!RecordBytes(frames, kFullCameraRecordSize, &expected) || size != static_cast<size_t>(expected)) return false;
  transforms->clear();
  transforms->reserve(static_cast<size_t>(frames) + 1);
  for (int32_t i = 0; i <= frames; ++i) {
    const uint8_t* record = data + static_cast<size_t>(i) * kFullCameraRecordSize;
    // The arguments are forward, side, up and origin, which is not the order in the record, hence
    // the jumping offsets.
    const Frame frame =
        MakeFrame(GetPoint(record + 18), -GetPoint(record + 42), GetPoint(record + 30), GetPoint(record + 6));
    transforms->push_back(FrameToMatrix(FrameToCamera(frame)));
  }
  return true;
}

bool WriteCameraPathFiles(const MovieRecord& movie, const char* camFolder, const char* c18Folder) {
  assert(movie.cameraNode != nullptr);
  char identifier[kMovieIdentifierSize];
  FormatMovieIdentifier(movie, identifier);
  int fullSize = 0, compactSize = 0;
  std::unique_ptr<uint8_t[]> full, compact;
  // If either size is refused, both buffers stay null and the test below reports it like a failed
  // allocation.
  if (RecordBytes(movie.frames, kFullCameraRecordSize, &fullSize) &&
      RecordBytes(movie.frames, kCompactCameraRecordSize, &compactSize)) {
    full.reset(new (std::nothrow) uint8_t[fullSize]());
    compact.reset(new (std::nothrow) uint8_t[compactSize]());
  }
  // The node is tested again because the assert above disappears in a release build.
  if (!full || !compact || movie.cameraNode == nullptr) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextAllocationErrorCameraArray), identifier);
    return false;
  }
  const int ticks = GetTicksPerFrame();
  for (int32_t i = 0; i <= movie.frames; ++i) {
    Matrix3 transform = movie.cameraNode->GetNodeTM(i * ticks);
    // Scale is removed from the local copy, so the direction columns are unit vectors as the
    // encoding expects; the node itself is unchanged.
    transform.NoScale();
    EncodeCameraRecords(transform, full.get() + static_cast<size_t>(i) * kFullCameraRecordSize,
                        compact.get() + static_cast<size_t>(i) * kCompactCameraRecordSize);
  }
  const std::string name(identifier);
  // The second file isn't tried when the first fails, and a first file already written stays.
  return WriteWholeFile(Join(camFolder, name + ".Cam"), full.get(), fullSize) &&
         WriteWholeFile(Join(c18Folder, name + ".C18"), compact.get(), compactSize);
}

bool ApplyCameraPathFile(SceneNode* cameraNode, const char* projectFolder, const char* identifier, int32_t frames) {
  assert(cameraNode != nullptr && identifier != nullptr);
  int size = 0;
  std::unique_ptr<uint8_t[]> records;
  // The buffer is sized from the expected frame count, not from the file.
  if (RecordBytes(frames, kFullCameraRecordSize, &size)) records.reset(new (std::nothrow) uint8_t[size]);
  if (!records) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextAllocationErrorCameraArray), identifier);
    return false;
  }
  // Read back under the very name it was written: Cam/<id>.Cam.
  const std::string path = Join(Join(projectFolder, "Cam").c_str(), std::string(identifier) + ".Cam");
  int64_t length = 0;
  int file = OpenBinaryRead(&length, "%s", path.c_str());
  if (file == -1) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextCantOpenFileForInput), path.c_str());
    return false;
  }
  // The length is compared first, so a longer file is refused without being read into the buffer.
  const bool complete = length == size && ReadBytes(file, records.get(), size) == size;
  CloseBinary(file);
  std::vector<Matrix3> transforms;
  if (!complete || !DecodeCameraPathFile(records.get(), static_cast<size_t>(size), frames, &transforms)) {
    ShowMessage(HostMainWindow(), kMessageError, LoadText(kTextInputError), path.c_str());
    return false;
  }

  HostInterface* host = GetCOREInterface();
  // With animate mode on, each SetNodeTM below records a key at its time. No return lies between
  // here and the line that switches it off.
  if (host != nullptr) host->SetAnimateMode(true);
  const int ticks = GetTicksPerFrame();
  for (int32_t i = 0; i <= frames; ++i) cameraNode->SetNodeTM(i * ticks, transforms[static_cast<size_t>(i)]);
  if (host != nullptr) host->SetAnimateMode(false);
  return true;
}

}  // namespace skelvane
