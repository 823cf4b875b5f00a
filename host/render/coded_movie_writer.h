// Writes an MP4 (H.264) or WebM (VP9) movie frame by frame through the system's media libraries, in the
// form a browser's Media Source Extensions take piece by piece: a fragmented MP4 whose fragments and a WebM
// whose clusters each begin on a key frame, the first frame a key frame, a constant frame rate, 4:2:0
// colour and no reordered frames, so that movie after movie appended in sequence follow each other by
// exactly one frame interval. The file is written beside its target and put in place when complete.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/core/replacing_file.h"
#include "host/render/frame_image.h"

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVIOContext;
struct AVPacket;
struct AVStream;
struct SwsContext;

namespace host {

enum class CodedMovieType { Mp4, Webm };

struct CodedMovieInfo {
  CodedMovieType type = CodedMovieType::Mp4;
  int width = 0;  // even, for 4:2:0
  int height = 0;
  // Seconds per frame = scale / rate.
  int rate = 30;
  int scale = 1;
  float pixelAspect = 1.0f;  // a pixel's width over its height
  int quality = -1;          // the encoder's constant rate factor; below 0: kDefaultQuality of the type
};

// Constant rate factors: lower is better and larger. H.264 takes 0 to 51, VP9 0 to 63.
constexpr int kDefaultH264Quality = 23;
constexpr int kDefaultVp9Quality = 31;
int HighestQualityNumber(CodedMovieType type);
int DefaultQuality(CodedMovieType type);

// Why a movie of that kind cannot be written (an odd or too large size, a quality out of range, an
// encoder this system's libraries lack); empty when it can.
std::string CodedMovieProblem(const CodedMovieInfo& info);

// Seconds between key frames: a buffer in the browser can be trimmed behind the viewer in steps of this.
constexpr int kKeyFrameSeconds = 2;

class CodedMovieWriter {
 public:
  CodedMovieWriter() = default;
  CodedMovieWriter(const CodedMovieWriter&) = delete;
  CodedMovieWriter& operator=(const CodedMovieWriter&) = delete;
  ~CodedMovieWriter() { Abandon(); }

  bool Open(const std::string& path, const CodedMovieInfo& info, std::string* error);
  // One frame of the movie's size, rows from the top.
  bool AddFrame(const std::vector<PixelColor>& pixels, std::string* error);
  // Drains the encoder, ends the file and puts it in place; false (and no file) when the encoder did not
  // give a frame for every frame added.
  bool Finish(std::string* error);
  // Drops a movie not finished; a file of its name stays as it was.
  void Abandon();

 private:
  bool Fail(std::string* error, const std::string& text);
  bool Drain(std::string* error);
  static int WriteBytes(void* opaque, uint8_t* data, int size);
  static int64_t Seek(void* opaque, int64_t offset, int whence);

  ReplacingFile file_;
  std::string path_;
  CodedMovieInfo info_;
  AVFormatContext* muxer_ = nullptr;
  AVIOContext* io_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVStream* stream_ = nullptr;
  SwsContext* scaler_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int64_t added_ = 0, written_ = 0;
  bool writeFailed_ = false;
};

}  // namespace host
