// FFmpeg is the reference reader of the movies: it must decode every file with the right frame count and
// size, and show what was rendered.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/render/movie_file.h"
#include "host/render/rasterizer.h"
#include "tests/host/render/movie_frames.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tests/support/test_meshes.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A box sliding across the view, a floor under it.
std::vector<FrameImage> RenderedFrames(int width, int height, int count) {
  // These frames serve as the expected pictures as well as the encoder's input, so the rasterizer
  // itself is not under test here.
  std::vector<FrameImage> frames(count);
  const Mesh floor = testing_support::MakeGroundMesh(-50, -50, 50, 50, -2);
  const Mesh box = testing_support::MakeBoxMesh(Point3(), Point3(2, 2, 2));
  const Matrix3 camera = testing_support::LookAt(Point3(0, -15, 3), Point3(0, 0, 0));
  for (int i = 0; i < count; ++i) {
    ViewSetup view;
    EXPECT_TRUE(MakeViewSetup(camera, 1.0f, width, height, 1.0f, &view));
    // The clip distances are set before Begin, which is handed the finished view.
    view.nearClip = 0.1f;
    view.farClip = 500;
    frames[i].Resize(width, height);
    Rasterizer r;
    r.Begin(&frames[i], view, RGBColor(20, 30, 60));
    r.DrawMesh(floor, Matrix3(), RGBColor(90, 160, 90));
    Matrix3 placed;
    // The box starts at x = -6 and moves 12 / count a frame: with 12 frames it advances by 1 and
    // ends at 5, and a single frame shows it at -6.
    placed.SetTrans(Point3(-6.0f + 12.0f * i / count, 0, 0));
    // The turn is applied ahead of the translation, so the box spins about its own centre instead
    // of circling the origin.
    placed.PreRotateZ(0.2f * i);
    r.DrawMesh(box, placed, RGBColor(220, 120, 40));
  }
  return frames;
}

// Every decoded frame against the frames given; FLIC files decode their ring frame (the first) last.
void ExpectDecodedAs(const std::string& path, const std::vector<FrameImage>& images, int decodedFrames,
                     unsigned tolerance) {
  // The size is taken from the first image, so the list must not be empty. A failed ASSERT below
  // leaves only this function, and the calling test goes on with its next case.
  const int width = images[0].width, height = images[0].height;
  std::string probe;
  ASSERT_EQ(testing_support::RunProgram({"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0",
                                         "-show_entries", "stream=width,height,nb_read_frames", "-of", "csv=p=0", path},
                                        &probe),
            0);
  // ffprobe prints one line of comma-separated values: for the 96 x 64 .flc of 12 frames that is
  // "96,64,13".
  EXPECT_EQ(probe, std::to_string(width) + "," + std::to_string(height) + "," + std::to_string(decodedFrames) + "\n");
  std::string raw;
  ASSERT_EQ(testing_support::RunProgram(
                {"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, &raw),
            0);
  // The exact size is required before the loop, which reads raw by computed offsets without
  // further checks.
  ASSERT_EQ(raw.size(), static_cast<size_t>(width) * height * 3 * decodedFrames);
  for (int f = 0; f < decodedFrames; ++f) {
    // The remainder maps the ring frame to the first image: with 12 images, decoded frame 12 is
    // compared with image 0.
    const FrameImage& expected = images[f % images.size()];
    // Counting the wrong pixels gives one failure a frame rather than one for each pixel.
    int wrong = 0;
    for (int p = 0; p < width * height; ++p) {
      const uint8_t* got =
          reinterpret_cast<const uint8_t*>(raw.data()) + (static_cast<size_t>(f) * width * height + p) * 3;
      const PixelColor want = expected.colour[p];
      // The smaller value is taken from the larger, as an unsigned difference below zero would
      // wrap to a huge number.
      auto off = [&](unsigned a, unsigned b) { return (a > b ? a - b : b - a) > tolerance; };
      if (off(got[0], RedOf(want)) || off(got[1], GreenOf(want)) || off(got[2], BlueOf(want))) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "frame " << f;
  }
}

class FfmpegTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HaveProgram("ffprobe") || !testing_support::HaveProgram("ffmpeg"))
      GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup installs the ffmpeg package); "
                      "movies are not checked against the reference reader";
  }
  TempDir temp_;
  fs::path dir_ = temp_.path();
};

TEST_F(FfmpegTest, DecodesEveryMovieTypeAsRendered) {
  const int width = 96, height = 64, frames = 12;
  const std::vector<FrameImage> images = RenderedFrames(width, height, frames);
  std::vector<RunLengthFrame> compressed;
  // Compressed once and shared by the four movies, so a difference between them comes from the
  // file format and not from its input.
  for (const FrameImage& i : images) compressed.push_back(CompressFrame(i));

  // A tolerance of 0 asks the palette formats to keep the exact colours too, which works because
  // the flat-shaded scene has few of them. The .fli stores 6 bits a channel, and the two lost bits
  // can shift a value by up to 3.
  const struct {
    const char* name;
    int aviBits;
    int decodedFrames;  // FFmpeg decodes the FLIC ring frame too
    unsigned tolerance;
  } cases[] = {
      {"m.flc", 24, frames + 1, 0}, {"m.fli", 24, frames + 1, 3}, {"m24.avi", 24, frames, 0}, {"m8.avi", 8, frames, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MovieFormat format;
    format.width = width;
    format.height = height;
    format.aviBitsPerPixel = c.aviBits;
    const std::string path = (dir_ / c.name).string();
    std::string error;
    ASSERT_TRUE(WriteMovie(path, format, compressed, &error)) << error;

    ExpectDecodedAs(path, images, c.decodedFrames, c.tolerance);
  }
}

TEST_F(FfmpegTest, DecodesEveryKindOfChangeTheEncoderWrites) {
  // Odd widths (the last-pixel opcode), lines longer than one skip can jump, lines far apart, noise.
  const int sizes[][2] = {{3, 2}, {513, 5}, {701, 9}, {320, 240}};
  for (const char* extension : {"flc", "fli"}) {
    for (const auto& size : sizes) {
      SCOPED_TRACE(std::string(extension) + " " + std::to_string(size[0]) + "x" + std::to_string(size[1]));
      const std::vector<FrameImage> images = ChangingFrames(size[0], size[1]);
      MovieFormat format;
      format.width = size[0];
      format.height = size[1];
      // The four sizes of an extension write to the same path, so each movie must fully replace
      // the one before it.
      const std::string path = (dir_ / (std::string("changes.") + extension)).string();
      std::string error;
      ASSERT_TRUE(WriteMovie(path, format, Compressed(images), &error)) << error;
      // The third letter tells "fli" from "flc", and the added 1 is the ring frame.
      ExpectDecodedAs(path, images, static_cast<int>(images.size()) + 1, extension[2] == 'i' ? 3 : 0);
    }
  }
}

// Lossy movies: the decoded frames are the rendered ones but for the encoder's small errors, most of them
// at the edges of faces.
void ExpectLossyDecodedAs(const std::string& path, const std::vector<FrameImage>& images) {
  // Two limits work together: the mean error catches a shift of the whole picture, such as a wrong
  // colour matrix, and the count of large errors catches damage in one place that the mean would
  // hide.
  const int width = images[0].width, height = images[0].height;
  std::string raw;
  ASSERT_EQ(testing_support::RunProgram(
                {"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, &raw),
            0);
  // These movies have no ring frame, so the decoded frames match the images one to one.
  ASSERT_EQ(raw.size(), static_cast<size_t>(width) * height * 3 * images.size());
  for (size_t f = 0; f < images.size(); ++f) {
    uint64_t total = 0;
    int far = 0;
    for (int p = 0; p < width * height; ++p) {
      const uint8_t* got = reinterpret_cast<const uint8_t*>(raw.data()) + (f * width * height + p) * 3;
      const PixelColor want = images[f].colour[p];
      const unsigned wanted[3] = {RedOf(want), GreenOf(want), BlueOf(want)};
      for (int c = 0; c < 3; ++c) {
        const unsigned off = got[c] > wanted[c] ? got[c] - wanted[c] : wanted[c] - got[c];
        total += off;
        // Counted for each channel, so one pixel can add up to three.
        if (off > 48) ++far;
      }
    }
    // At 160 x 96 the mean runs over 46080 channel values, so their errors must add up to less
    // than 138240.
    EXPECT_LT(static_cast<double>(total) / (width * height * 3), 3.0) << "frame " << f;
    // For 160 x 96 the integer division gives 307, which allows at most 306 channel values that
    // are far off.
    EXPECT_LT(far, width * height / 50) << "frame " << f;
  }
}

TEST_F(FfmpegTest, DecodesMp4AndWebmWithTheirFramesSizeRateAndColour) {
  // The 2 x 2 movies of a single frame are the small extreme: yuv420p keeps one colour sample for
  // each block of 2 x 2 pixels, so the whole picture has just one.
  const struct {
    const char* name;
    const char* codec;
    int width, height, frames;
  } cases[] = {{"m.mp4", "h264", 160, 96, 20},
               {"m.webm", "vp9", 160, 96, 20},
               {"one.mp4", "h264", 2, 2, 1},
               {"one.webm", "vp9", 2, 2, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<FrameImage> images = RenderedFrames(c.width, c.height, c.frames);
    std::vector<RunLengthFrame> compressed;
    for (const FrameImage& i : images) compressed.push_back(CompressFrame(i));
    MovieFormat format;
    format.width = c.width;
    format.height = c.height;
    format.ticksPerFrame = 192;  // 25 frames a second
    const std::string path = (dir_ / c.name).string();
    std::string error;
    ASSERT_TRUE(WriteMovie(path, format, compressed, &error)) << error;
    std::string probe;
    ASSERT_EQ(testing_support::RunProgram(
                  {"ffprobe", "-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                   "stream=codec_name,width,height,pix_fmt,r_frame_rate,nb_read_frames", "-of", "csv=p=0", path},
                  &probe),
              0);
    // For m.mp4 this is "h264,160,96,yuv420p,25/1,20". The rate is a fraction, so a rate that is
    // only close to 25 does not pass.
    EXPECT_EQ(probe, std::string(c.codec) + "," + std::to_string(c.width) + "," + std::to_string(c.height) +
                         ",yuv420p,25/1," + std::to_string(c.frames) + "\n");
    // Each frame shown for one frame interval, the last one too, the first a key frame.
    std::string packets;
    ASSERT_EQ(testing_support::RunProgram({"ffprobe", "-v", "error", "-select_streams", "v:0", "-show_entries",
                                           "packet=pts,duration_time,flags", "-of", "csv=p=0", path},
                                          &packets),
              0);
    std::istringstream lines(packets);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) {
      // The text before the first comma is the time stamp, which is left out because its unit
      // depends on the container. What remains is the duration, 1 / 25 = 0.04 seconds, and the
      // flags, where K marks a key frame.
      EXPECT_EQ(line.substr(line.find(',')), n == 0 ? ",0.040000,K_" : ",0.040000,__") << "packet " << n;
      ++n;
    }
    // Without this count a movie with no packets would pass, as the loop would check nothing.
    EXPECT_EQ(n, c.frames);
    // The 2 x 2 movies cannot be held to the lossy limits: 2 * 2 / 50 is 0, and no count of far
    // values is below 0.
    if (c.width > 2) ExpectLossyDecodedAs(path, images);
  }
}

}  // namespace
}  // namespace host
