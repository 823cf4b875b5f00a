/*
 * Checks a coded movie and gathers its facts without decoding a frame. Both public readers wrap
 * their source in MovieBytes and go through ReadFacts, which tells the container by its first
 * bytes, tests by its own parsing that the file is whole, and only then lets libavformat read it.
 * The library gets its data through ReadPacket and SeekBytes, which share the position in
 * MovieBytes; the completeness tests read at explicit offsets and leave that position alone. The
 * facts are complete only when true is returned.
 */
#include "host/render/coded_movie_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "host/render/media_libraries.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace host {
namespace {

constexpr int kIoBufferBytes = 1 << 16;

// The bytes of a movie in memory or in a file, read from any place.
class MovieBytes {
 public:
  MovieBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  // The descriptor stays the caller's: ReadCodedMovieFile closes it after the reading.
  MovieBytes(int fd, uint64_t size) : fd_(fd), size_(size) {}

  uint64_t Size() const { return size_; }
  // Up to count bytes from at; fewer at the end, -1 when the file cannot be read.
  int64_t ReadAt(uint64_t at, uint8_t* out, size_t count) const {
    // Comes before the subtraction below, which would wrap for a place past the end; SeekBytes
    // allows such positions. With 100 bytes, a read of 16 at 90 is then cut to 10.
    if (at >= size_) return 0;
    count = static_cast<size_t>(std::min<uint64_t>(count, size_ - at));
    if (data_) {
      std::memcpy(out, data_ + at, count);
      return static_cast<int64_t>(count);
    }
    size_t got = 0;
    // pread may give less than asked, so it is repeated; a zero means the file has become shorter
    // since its size was taken.
    while (got < count) {
      const ssize_t n = pread(fd_, out + got, count - got, static_cast<off_t>(at + got));
      if (n < 0) return -1;
      if (n == 0) break;
      got += static_cast<size_t>(n);
    }
    return static_cast<int64_t>(got);
  }
  bool Exactly(uint64_t at, uint8_t* out, size_t count) const {
    return ReadAt(at, out, count) == static_cast<int64_t>(count);
  }

  // The media libraries' reading position.
  uint64_t position = 0;

 private:
  const uint8_t* data_ = nullptr;
  int fd_ = -1;
  uint64_t size_ = 0;
};

int ReadPacket(void* opaque, uint8_t* out, int size) {
  auto* bytes = static_cast<MovieBytes*>(opaque);
  const int64_t got = bytes->ReadAt(bytes->position, out, static_cast<size_t>(size));
  if (got < 0) return AVERROR(EIO);
  if (got == 0) return AVERROR_EOF;
  bytes->position += static_cast<uint64_t>(got);
  return static_cast<int>(got);
}

int64_t SeekBytes(void* opaque, int64_t offset, int whence) {
  auto* bytes = static_cast<MovieBytes*>(opaque);
  if (whence & AVSEEK_SIZE) return static_cast<int64_t>(bytes->Size());
  int64_t base = 0;
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      break;
    case SEEK_CUR:
      base = static_cast<int64_t>(bytes->position);
      break;
    case SEEK_END:
      base = static_cast<int64_t>(bytes->Size());
      break;
    default:
      return AVERROR(EINVAL);
  }
  // base is never negative, so neither the subtraction nor, for a negative offset, the sum can
  // overflow.
  if (offset > INT64_MAX - base || base + offset < 0) return AVERROR(EINVAL);
  bytes->position = static_cast<uint64_t>(base + offset);
  return base + offset;
}

uint32_t Big32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

// An MP4 written whole ends in the fragments' index, whose last box tells the size of all of it.
bool Mp4IsComplete(const MovieBytes& bytes) {
  uint8_t tail[16];
  // The size is tested first, since Size() - 16 would wrap for a shorter file.
  if (bytes.Size() < sizeof tail || !bytes.Exactly(bytes.Size() - sizeof tail, tail, sizeof tail)) return false;
  if (Big32(tail) != 16 || std::memcmp(tail + 4, "mfro", 4) != 0) return false;
  // The last field is the length of the whole index, so its start is found by counting back: 100
  // in a file of 1000 bytes points to 900, where an "mfra" box of size 100 must begin.
  const uint32_t indexSize = Big32(tail + 12);
  if (indexSize < 16 || indexSize > bytes.Size()) return false;
  uint8_t head[8];
  return bytes.Exactly(bytes.Size() - indexSize, head, sizeof head) && Big32(head) == indexSize &&
         std::memcmp(head + 4, "mfra", 4) == 0;
}

// An EBML number at at: its length from the leading zeros of the first byte, with (an element's id) or
// without (a size) that marker; false past the end or for a first byte of zero.
bool EbmlNumber(const MovieBytes& bytes, uint64_t* at, bool keepMarker, uint64_t* value, bool* allOnes) {
  uint8_t first = 0;
  // A zero byte has no marker bit, so the loop below would not find one to stop at.
  if (!bytes.Exactly(*at, &first, 1) || first == 0) return false;
  int length = 1;
  while (!(first & (0x80 >> (length - 1)))) ++length;
  uint8_t rest[7] = {};
  if (length > 1 && !bytes.Exactly(*at + 1, rest, static_cast<size_t>(length - 1))) return false;
  const uint8_t marker = static_cast<uint8_t>(0x80 >> (length - 1));
  // The bytes 0x42 0x86 have the marker 0x40 and so a length of 2: they read as 0x4286 with the
  // marker and as 0x286 without.
  uint64_t number = keepMarker ? first : (first & (marker - 1));
  // A size whose value bits are all ones stands for an unknown size in EBML; a first byte of 0xFF
  // is the one-byte form.
  bool ones = (first & (marker - 1)) == (marker - 1);
  for (int i = 0; i < length - 1; ++i) {
    number = number << 8 | rest[i];
    ones = ones && rest[i] == 0xff;
  }
  *at += static_cast<uint64_t>(length);
  *value = number;
  if (allOnes) *allOnes = ones;
  return true;
}

// A WebM written whole tells the size of its segment, which ends where the file ends.
bool WebmIsComplete(const MovieBytes& bytes) {
  uint64_t at = 0, id = 0, size = 0;
  bool unknown = false;
  if (!EbmlNumber(bytes, &at, true, &id, nullptr) || id != 0x1A45DFA3) return false;
  // The bytes before at have been read, so it is not past the end and the subtraction cannot wrap.
  if (!EbmlNumber(bytes, &at, false, &size, &unknown) || unknown || size > bytes.Size() - at) return false;
  at += size;
  if (!EbmlNumber(bytes, &at, true, &id, nullptr) || id != 0x18538067) return false;
  if (!EbmlNumber(bytes, &at, false, &size, &unknown) || unknown) return false;
  // A segment whose content starts at 52 in a file of 1000 bytes has to state 948: bytes missing
  // or added at the end both refuse it.
  return at <= bytes.Size() && size == bytes.Size() - at;
}

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

// Frees what the media libraries were given, whichever way the reading ends.
struct Demuxing {
  AVFormatContext* input = nullptr;
  AVIOContext* io = nullptr;
  AVPacket* packet = nullptr;
  // The input is closed before io, which it reads through. The buffer is taken from io, as
  // libavformat may have replaced the one given to it.
  ~Demuxing() {
    av_packet_free(&packet);
    avformat_close_input(&input);
    if (io) {
      av_freep(&io->buffer);
      avio_context_free(&io);
    }
  }
};

bool ReadFacts(MovieBytes& bytes, CodedMovieFacts* facts, std::string* error) {
  *facts = CodedMovieFacts{};
  SetUpMediaLibraries();
  uint8_t head[12] = {};
  const int64_t got = bytes.ReadAt(0, head, sizeof head);
  if (got < 0) return Fail(error, "the file cannot be read");
  CodedMovieType type;
  if (!LooksLikeCodedMovie(head, static_cast<size_t>(got), &type)) return Fail(error, "not an MP4 or WebM movie");
  facts->type = type;
  const bool mp4 = type == CodedMovieType::Mp4;
  // Tested before the library runs, since a demuxer may take a file that stops early for one that
  // simply ends.
  if (!(mp4 ? Mp4IsComplete(bytes) : WebmIsComplete(bytes)))
    return Fail(error, std::string("the ") + (mp4 ? "MP4" : "WebM") + " movie is cut short (its " +
                           (mp4 ? "closing index" : "segment") + " does not end where the file does)");

  Demuxing d;
  auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
  d.io = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 0, &bytes, ReadPacket, nullptr, SeekBytes) : nullptr;
  if (!d.io) {
    av_free(buffer);
    return Fail(error, "not enough memory to read the movie");
  }
  d.input = avformat_alloc_context();
  d.packet = av_packet_alloc();
  if (!d.input || !d.packet) return Fail(error, "not enough memory to read the movie");
  d.input->pb = d.io;
  // Tells the library that io is not its own, so closing the input leaves it to Demuxing.
  d.input->flags |= AVFMT_FLAG_CUSTOM_IO;
  // Only the two demuxers, chosen by the magic: no other reader of the libraries ever sees these bytes.
  const AVInputFormat* format = av_find_input_format(mp4 ? "mp4" : "webm");
  if (!format) return Fail(error, "the media libraries of this system cannot read that kind of movie");
  bytes.position = 0;
  int status = avformat_open_input(&d.input, nullptr, format, nullptr);
  if (status < 0) {
    d.input = nullptr;  // freed by the libraries on failure
    return Fail(error, "the movie's headers cannot be read (" + MediaErrorText(status) + ")");
  }
  int video = -1;
  for (unsigned i = 0; i < d.input->nb_streams; ++i)
    if (d.input->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      video = static_cast<int>(i);
      break;
    }
  if (video < 0) return Fail(error, "the movie holds no video");
  const AVStream* stream = d.input->streams[video];
  const AVCodecID wanted = mp4 ? AV_CODEC_ID_H264 : AV_CODEC_ID_VP9;
  if (stream->codecpar->codec_id != wanted)
    return Fail(error, std::string("the movie's video is not ") + (mp4 ? "H.264" : "VP9"));
  facts->width = stream->codecpar->width;
  facts->height = stream->codecpar->height;
  if (facts->width <= 0 || facts->height <= 0) return Fail(error, "the movie has no frame size");

  uint64_t frames = 0;
  while ((status = av_read_frame(d.input, d.packet)) >= 0) {
    const bool ours = d.packet->stream_index == video;
    if (ours) {
      if (d.packet->flags & AV_PKT_FLAG_CORRUPT) return Fail(error, "a frame of the movie is cut short");
      if (frames == 0 && !(d.packet->flags & AV_PKT_FLAG_KEY))
        return Fail(error, "the movie does not begin with a key frame");
      if (frames == 0 && d.packet->duration > 0 && stream->time_base.den > 0)
        facts->millisecondsPerFrame = 1000.0 * d.packet->duration * stream->time_base.num / stream->time_base.den;
      ++frames;
    }
    // Packets of other streams come here too; each has to be released before the next is read. The
    // returns above leave theirs to Demuxing.
    av_packet_unref(d.packet);
    // Keeps the cast to 32 bits below exact.
    if (frames > UINT32_MAX) return Fail(error, "the movie holds too many frames");
  }
  // av_read_frame gives a negative status for the end and for errors alike; only AVERROR_EOF is a
  // proper end.
  if (status != AVERROR_EOF) return Fail(error, "the movie cannot be read to its end (" + MediaErrorText(status) + ")");
  if (frames == 0) return Fail(error, "the movie holds no frame");
  facts->frames = static_cast<uint32_t>(frames);
  return true;
}

}  // namespace

// The size is checked before each comparison, so a head of any length may be given; type is set
// only on true.
bool LooksLikeCodedMovie(const uint8_t* head, size_t size, CodedMovieType* type) {
  if (size >= 8 && std::memcmp(head + 4, "ftyp", 4) == 0) {
    *type = CodedMovieType::Mp4;
    return true;
  }
  if (size >= 4 && Big32(head) == 0x1A45DFA3) {
    *type = CodedMovieType::Webm;
    return true;
  }
  return false;
}

bool ReadCodedMovie(const uint8_t* data, size_t size, CodedMovieFacts* facts, std::string* error) {
  MovieBytes bytes(data, size);
  return ReadFacts(bytes, facts, error);
}

bool ReadCodedMovieFile(const std::string& path, CodedMovieFacts* facts, std::string* error) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, "the file cannot be opened");
  struct stat status {};
  // Only a regular file has the fixed size and the free positions that MovieBytes relies on; a
  // pipe or a folder is refused.
  if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    close(fd);
    return Fail(error, "the file cannot be read");
  }
  MovieBytes bytes(fd, static_cast<uint64_t>(status.st_size));
  const bool read = ReadFacts(bytes, facts, error);
  close(fd);
  return read;
}

}  // namespace host
