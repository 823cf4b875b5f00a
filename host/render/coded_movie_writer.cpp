/*
 * Encodes frames to H.264 in MP4 or VP9 in WebM through the FFmpeg libraries. Open sets up the
 * encoder, muxer, output and colour converter; AddFrame converts and numbers one frame and sends
 * it to the encoder; Drain moves the packets that are ready into the muxer, whose bytes reach
 * file_ through WriteBytes and Seek; Finish flushes the encoder, writes the trailer and commits
 * the file. Errors before the commit go through Fail, which frees it all by Abandon, so a null
 * encoder_ means that no movie is open. After that only Open makes the writer usable again.
 */
#include "host/render/coded_movie_writer.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/render/media_libraries.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace host {
namespace {

constexpr int kLargestSide = 8192;
constexpr int kIoBufferBytes = 1 << 16;
constexpr int kEncoderThreads = 8;

const char* EncoderName(CodedMovieType type) { return type == CodedMovieType::Mp4 ? "libx264" : "libvpx-vp9"; }
const char* CodecName(CodedMovieType type) { return type == CodedMovieType::Mp4 ? "H.264" : "VP9"; }
const char* MuxerName(CodedMovieType type) { return type == CodedMovieType::Mp4 ? "mp4" : "webm"; }

}  // namespace

int HighestQualityNumber(CodedMovieType type) { return type == CodedMovieType::Mp4 ? 51 : 63; }
int DefaultQuality(CodedMovieType type) {
  return type == CodedMovieType::Mp4 ? kDefaultH264Quality : kDefaultVp9Quality;
}

// Gives the first reason why a movie cannot be made, or an empty text. Open relies on it to have
// checked that the encoder exists and that the scale it divides by is not zero.
std::string CodedMovieProblem(const CodedMovieInfo& info) {
  const std::string kind = info.type == CodedMovieType::Mp4 ? "An MP4" : "A WebM";
  if (info.width < 2 || info.height < 2 || info.width > kLargestSide || info.height > kLargestSide)
    return kind + " movie must be 2 to " + std::to_string(kLargestSide) + " pixels wide and high";
  if (info.width % 2 || info.height % 2)
    return kind + " movie must have an even width and height (its colour is kept at half the size), not " +
           std::to_string(info.width) + " x " + std::to_string(info.height);
  if (info.rate <= 0 || info.scale <= 0) return "The frame rate is not set";
  // A negative quality passes, since Open takes it as the wish for the default.
  if (info.quality > HighestQualityNumber(info.type))
    return std::string("The quality of a ") + CodecName(info.type) + " movie is 0 to " +
           std::to_string(HighestQualityNumber(info.type)) + ", not " + std::to_string(info.quality);
  if (!avcodec_find_encoder_by_name(EncoderName(info.type)))
    return std::string("The media libraries of this system have no ") + CodecName(info.type) + " encoder (" +
           EncoderName(info.type) + ")";
  return "";
}

// The failure is also kept in writeFailed_, because the muxer's own result need not show it; Drain
// and Finish look at both.
int CodedMovieWriter::WriteBytes(void* opaque, uint8_t* data, int size) {
  auto* self = static_cast<CodedMovieWriter*>(opaque);
  if (!self->file_.Write(data, static_cast<size_t>(size))) {
    self->writeFailed_ = true;
    return AVERROR(EIO);
  }
  return size;
}

int64_t CodedMovieWriter::Seek(void* opaque, int64_t offset, int whence) {
  std::FILE* file = static_cast<CodedMovieWriter*>(opaque)->file_.Stream();
  if (!file) return AVERROR(EIO);
  if (whence & AVSEEK_SIZE) {
    struct stat status {};
    // The stream is flushed first, or bytes still in its buffer would be missing from the size.
    if (std::fflush(file) != 0 || fstat(fileno(file), &status) != 0) return AVERROR(EIO);
    return status.st_size;
  }
  if (fseeko(file, offset, whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno ? errno : EIO);
  return ftello(file);
}

bool CodedMovieWriter::Fail(std::string* error, const std::string& text) {
  if (!text.empty()) *error = text;
  Abandon();
  return false;
}

// May be called in any state, also twice: each pointer is null after its release, some through the
// library's function and the others by hand. stream_ belongs to the muxer and goes with it. No
// trailer is written here.
void CodedMovieWriter::Abandon() {
  sws_freeContext(scaler_);
  scaler_ = nullptr;
  av_frame_free(&frame_);
  av_packet_free(&packet_);
  avcodec_free_context(&encoder_);
  if (muxer_) avformat_free_context(muxer_);
  muxer_ = nullptr;
  stream_ = nullptr;
  if (io_) {
    av_freep(&io_->buffer);
    avio_context_free(&io_);
  }
  file_.Abandon();
}

bool CodedMovieWriter::Open(const std::string& path, const CodedMovieInfo& info, std::string* error) {
  Abandon();
  SetUpMediaLibraries();
  const std::string problem = CodedMovieProblem(info);
  if (!problem.empty()) return Fail(error, problem);
  path_ = path;
  info_ = info;
  added_ = written_ = 0;
  writeFailed_ = false;
  const AVCodec* codec = avcodec_find_encoder_by_name(EncoderName(info.type));
  const AVOutputFormat* container = av_guess_format(MuxerName(info.type), nullptr, nullptr);
  if (!container)
    return Fail(error, std::string("The media libraries of this system cannot write ") + MuxerName(info.type));

  std::string reason;
  if (!file_.Create(path, &reason)) return Fail(error, "Can't create the movie file: " + path + " (" + reason + ")");
  if (avformat_alloc_output_context2(&muxer_, container, nullptr, nullptr) < 0 || !muxer_)
    return Fail(error, OutOfMemoryText());
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  // The callbacks are handed this, so the writer must stay at its address while a movie is open.
  // The null is the read callback, which writing does not need.
  io_ = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, this, nullptr, WriteBytes, Seek) : nullptr;
  if (!io_) {
    av_free(buffer);
    return Fail(error, OutOfMemoryText());
  }
  muxer_->pb = io_;
  // The same frames give the same file.
  muxer_->flags |= AVFMT_FLAG_CUSTOM_IO | AVFMT_FLAG_BITEXACT;

  encoder_ = avcodec_alloc_context3(codec);
  frame_ = av_frame_alloc();
  packet_ = av_packet_alloc();
  stream_ = avformat_new_stream(muxer_, nullptr);
  if (!encoder_ || !frame_ || !packet_ || !stream_) return Fail(error, OutOfMemoryText());
  encoder_->width = info.width;
  encoder_->height = info.height;
  encoder_->pix_fmt = AV_PIX_FMT_YUV420P;
  // One tick is one frame, scale / rate seconds, which lets AddFrame use the frame's number as its
  // time.
  encoder_->time_base = AVRational{info.scale, info.rate};
  encoder_->framerate = AVRational{info.rate, info.scale};
  encoder_->sample_aspect_ratio = av_d2q(info.pixelAspect > 0 ? info.pixelAspect : 1.0, 1000);
  // A key frame every few seconds, and none reordered: the presentation order is the decoding order,
  // so a movie's first frame is shown at its start and its last lasts exactly one frame.
  const double framesPerSecond = static_cast<double>(info.rate) / info.scale;
  // Rounded to the nearest frame and kept at 1 or more, so a very low rate does not give 0.
  encoder_->gop_size = std::max(1, static_cast<int>(framesPerSecond * kKeyFrameSeconds + 0.5));
  encoder_->keyint_min = encoder_->gop_size;
  encoder_->max_b_frames = 0;
  // A fixed number of threads, whatever the machine: the encoders' output depends on their number (VP9's
  // is then the same file for the same frames; H.264's varies a little from run to run on a busy machine).
  encoder_->thread_count = kEncoderThreads;
  encoder_->color_range = AVCOL_RANGE_MPEG;
  encoder_->colorspace = AVCOL_SPC_BT709;
  encoder_->color_primaries = AVCOL_PRI_BT709;
  encoder_->color_trc = AVCOL_TRC_BT709;
  // Containers that keep the codec's setup in their header need the encoder to put it there rather
  // than in the stream.
  if (container->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const int quality = info.quality >= 0 ? info.quality : DefaultQuality(info.type);
  av_opt_set_int(encoder_->priv_data, "crf", quality, 0);
  if (info.type == CodedMovieType::Mp4) {
    av_opt_set(encoder_->priv_data, "preset", "medium", 0);
    // Key frames at the interval alone, not at a change of scene: fragments the same length throughout.
    av_opt_set(encoder_->priv_data, "x264-params", "scenecut=0", 0);
  } else {
    // Constant quality alone, at the speed of good quality's faster steps.
    encoder_->bit_rate = 0;
    av_opt_set(encoder_->priv_data, "deadline", "good", 0);
    av_opt_set_int(encoder_->priv_data, "cpu-used", 4, 0);
    av_opt_set_int(encoder_->priv_data, "row-mt", 1, 0);
  }
  int status = avcodec_open2(encoder_, codec, nullptr);
  if (status < 0)
    return Fail(error, std::string("The ") + CodecName(info.type) + " encoder refused the movie (" +
                           MediaErrorText(status) + ")");
  // Has to follow avcodec_open2, which fills in the setup data that the muxer's header takes from
  // here.
  if (avcodec_parameters_from_context(stream_->codecpar, encoder_) < 0) return Fail(error, OutOfMemoryText());
  stream_->time_base = encoder_->time_base;
  stream_->avg_frame_rate = encoder_->framerate;
  stream_->sample_aspect_ratio = encoder_->sample_aspect_ratio;

  AVDictionary* options = nullptr;
  if (info.type == CodedMovieType::Mp4)
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
  else
    av_dict_set(&options, "dash", "1", 0);  // a cluster begins at every key frame, and only there
  status = avformat_write_header(muxer_, &options);
  av_dict_free(&options);
  if (status < 0) return Fail(error, "Can't write the movie file: " + path + " (" + MediaErrorText(status) + ")");

  frame_->format = AV_PIX_FMT_YUV420P;
  frame_->width = info.width;
  frame_->height = info.height;
  if (av_frame_get_buffer(frame_, 0) < 0) return Fail(error, OutOfMemoryText());
  // The frames' colours are full range; the movie's, as players expect them, limited.
  scaler_ = sws_getContext(info.width, info.height, AV_PIX_FMT_RGB0, info.width, info.height, AV_PIX_FMT_YUV420P,
                           SWS_BILINEAR | SWS_ACCURATE_RND | SWS_FULL_CHR_H_INP, nullptr, nullptr, nullptr);
  if (!scaler_) return Fail(error, OutOfMemoryText());
  const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
  // The 1 marks the source as full range and the 0 after the second table the target as limited;
  // brightness stays 0, and 1 << 16 is 1.0 for contrast and saturation.
  sws_setColorspaceDetails(scaler_, bt709, 1, bt709, 0, 0, 1 << 16, 1 << 16);
  return true;
}

bool CodedMovieWriter::Drain(std::string* error) {
  for (;;) {
    const int status = avcodec_receive_packet(encoder_, packet_);
    // EAGAIN means that the encoder wants more frames first, EOF that it has been flushed and
    // emptied; both end a drain well. One frame sent may yield no packet or several.
    if (status == AVERROR(EAGAIN) || status == AVERROR_EOF) return true;
    if (status < 0)
      return Fail(error,
                  std::string("The ") + CodecName(info_.type) + " encoder failed (" + MediaErrorText(status) + ")");
    // Every frame lasts one frame interval, the last one too.
    if (packet_->duration <= 0) packet_->duration = 1;
    packet_->stream_index = stream_->index;
    // The muxer may choose a time base other than the one asked for: from 1/30 to 1/15360, frame 2
    // goes from time 2 to 1024.
    av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
    const int written = av_write_frame(muxer_, packet_);
    av_packet_unref(packet_);
    if (written < 0 || writeFailed_)
      return Fail(error, "Can't write the movie file: " + path_ + " (" + MediaErrorText(written) + ")");
    ++written_;
  }
}

bool CodedMovieWriter::AddFrame(const std::vector<PixelColor>& pixels, std::string* error) {
  if (!encoder_) return Fail(error, "The movie file is not open");
  // sws_scale below reads width x height x 4 bytes from the vector with no check of its own.
  if (pixels.size() != static_cast<size_t>(info_.width) * info_.height)
    return Fail(error, "A frame does not have the movie's size");
  // The encoder may still hold the last frame's buffers; this gives frame_ its own copy then, so
  // the new picture does not overwrite them.
  if (av_frame_make_writable(frame_) < 0) return Fail(error, OutOfMemoryText());
  const uint8_t* source[1] = {reinterpret_cast<const uint8_t*>(pixels.data())};
  const int stride[1] = {info_.width * 4};
  sws_scale(scaler_, source, stride, 0, info_.height, frame_->data, frame_->linesize);
  frame_->pts = added_++;
  const int status = avcodec_send_frame(encoder_, frame_);
  if (status < 0)
    return Fail(error,
                std::string("The ") + CodecName(info_.type) + " encoder failed (" + MediaErrorText(status) + ")");
  return Drain(error);
}

bool CodedMovieWriter::Finish(std::string* error) {
  if (!encoder_) return Fail(error, "The movie file is not open");
  // A null frame tells the encoder that no more will come, so that Drain gets the packets it has
  // held back.
  const int status = avcodec_send_frame(encoder_, nullptr);
  if (status < 0)
    return Fail(error,
                std::string("The ") + CodecName(info_.type) + " encoder failed (" + MediaErrorText(status) + ")");
  if (!Drain(error)) return false;
  // Without this, a movie missing some of its frames would be committed.
  if (written_ != added_)
    return Fail(error, std::string("The ") + CodecName(info_.type) + " encoder gave " + std::to_string(written_) +
                           " frames for " + std::to_string(added_));
  const int ended = av_write_trailer(muxer_);
  // Pushes what is left in the output buffer through WriteBytes, so it has to come before the
  // error checks and the commit.
  avio_flush(io_);
  if (ended < 0 || writeFailed_ || io_->error < 0)
    return Fail(error,
                "Can't write the movie file: " + path_ + " (" + MediaErrorText(ended < 0 ? ended : io_->error) + ")");
  std::string reason;
  const bool committed = file_.Commit(&reason);
  // Only after the commit, since Abandon also abandons file_.
  Abandon();
  if (!committed) *error = "Can't write the movie file: " + path_ + " (" + reason + ")";
  return committed;
}

}  // namespace host
