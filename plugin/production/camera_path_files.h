// The two binary camera path files of a movie: Cam/<id>.Cam (62-byte records, read back for rendering)
// and C18/<id>.C18 (18-byte records, written only).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "host/sdk/values.h"
#include "plugin/production/movie_record.h"

class SceneNode;

namespace skelvane {

constexpr int kFullCameraRecordSize = 62;
constexpr int kCompactCameraRecordSize = 18;
constexpr int16_t kFullCameraRecordConstant = 0x3080;

// The two records of one frame from the camera's transform (scale removed) and the settings' frame size,
// aspect ratio and field of view.
void EncodeCameraRecords(const Matrix3& transform, uint8_t full[kFullCameraRecordSize],
                         uint8_t compact[kCompactCameraRecordSize]);

// The camera transforms of a full file's bytes, one per record; false, with nothing given, unless the
// bytes are exactly frames + 1 records. Only the position and the three directions are read.
bool DecodeCameraPathFile(const uint8_t* data, size_t size, int32_t frames, std::vector<Matrix3>* transforms);

// Writes <camFolder>/<identifier>.Cam and <c18Folder>/<identifier>.C18 with one record per frame 0 to
// movie.frames, from the world transform of movie.cameraNode. Shows its own error and returns false on
// failure; a file is written in one piece, so it is either complete or short.
bool WriteCameraPathFiles(const MovieRecord& movie, const char* camFolder, const char* c18Folder);

// Reads <projectFolder>/Cam/<identifier>.Cam, which must hold exactly frames + 1 records, and sets a key
// on cameraNode at every frame 0 to frames (animate mode on around the writing only). A missing, short or
// long file is refused with a message and the camera is left untouched.
bool ApplyCameraPathFile(SceneNode* cameraNode, const char* projectFolder, const char* identifier, int32_t frames);

}  // namespace skelvane
