// The example flight as a user runs it: the program renders it into .flc, .fli and .avi and exports its
// views; FFmpeg decodes every movie with the frame count each format promises, and the decoded frames are
// the views an independent ray caster draws from the exported world and cameras.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "host/program/program.h"
#include "tests/host/render/reference_ray_caster.h"
#include "tests/support/movie_reader.h"
#include "tests/support/plugin_module.h"
#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLastFrame = 24;  // the script's range is 0 to 24

// The exported views, read as another renderer would read them.
struct ExportedViews {
  // ReadExport leaves width at 0 until a "size" line is read, and its last check relies on that to
  // tell a missing camera file.
  int width = 0, height = 0;
  double pixelAspect = 0;
  reference::Colour background = 0;
  struct Frame {
    double fovDegrees, nearClip, farClip;
    Matrix3 camera;
  };
  std::vector<Frame> frames;
  std::vector<reference::Triangle> triangles;
};

// Fills the views from three text files that share a base name. The materials must be read before
// the .obj, because each face is shaded at once with the colour its "usemtl" line names. On false
// the views may be partly filled and must not be used.
bool ReadExport(const fs::path& base, ExportedViews* views) {
  std::ifstream cameras(base.string() + "_camera.txt");
  std::string line;
  while (std::getline(cameras, line)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "size") {
      in >> views->width >> views->height;
    } else if (word == "pixel_aspect") {
      in >> views->pixelAspect;
    } else if (word == "background") {
      unsigned r, g, b;
      in >> r >> g >> b;
      // Red goes in the lowest byte, the same packing DecodedFrames uses, so the colours compare
      // as plain integers. A background of 10 20 30 becomes 10 + 20 * 256 + 30 * 65536 = 0x1E140A.
      views->background = r | (g << 8) | (b << 16);
    } else if (word == "frame") {
      int index;
      ExportedViews::Frame f;
      in >> index >> f.fovDegrees >> f.nearClip >> f.farClip;
      float m[12];
      for (float& v : m) in >> v;
      // The twelve numbers are taken as four rows of three, in the order they stand in the file.
      f.camera = Matrix3(Point3(m[0], m[1], m[2]), Point3(m[3], m[4], m[5]), Point3(m[6], m[7], m[8]),
                         Point3(m[9], m[10], m[11]));
      // Frames must come as 0, 1, 2 and so on without gaps, so that frames[f] is the view of movie
      // frame f. A short or malformed line puts the stream in a failed state and is refused here
      // too.
      if (!in || index != static_cast<int>(views->frames.size())) return false;
      views->frames.push_back(f);
    }
  }
  std::map<std::string, reference::Colour> materials;
  std::ifstream mtl(base.string() + ".mtl");
  std::string name;
  while (std::getline(mtl, line)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "newmtl") in >> name;
    if (word == "Kd") {
      double r, g, b;
      in >> r >> g >> b;
      // Kd holds fractions of 1. Rounding recovers a byte whose printed decimals fall slightly
      // short: 0.0784 * 255 = 19.992 gives 20, where truncation would give 19.
      materials[name] = static_cast<reference::Colour>(std::lround(r * 255)) |
                        (static_cast<reference::Colour>(std::lround(g * 255)) << 8) |
                        (static_cast<reference::Colour>(std::lround(b * 255)) << 16);
    }
  }
  std::vector<reference::Vec> points;
  reference::Colour colour = 0;
  std::ifstream obj(base.string() + ".obj");
  while (std::getline(obj, line)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "v") {
      reference::Vec p;
      in >> p.x >> p.y >> p.z;
      points.push_back(p);
    } else if (word == "usemtl") {
      in >> name;
      // Checked before the lookup, since operator[] on the map would add an unknown material as
      // black and hide the mistake.
      if (!materials.count(name)) return false;
      colour = materials[name];
    } else if (word == "f") {
      size_t a, b, c;
      in >> a >> b >> c;
      // Indices in an .obj count from 1, so 0 is refused before it is used as a - 1, and a face
      // may only name vertices that were listed before it.
      if (!in || a < 1 || b < 1 || c < 1 || a > points.size() || b > points.size() || c > points.size()) return false;
      const reference::Vec &pa = points[a - 1], &pb = points[b - 1], &pc = points[c - 1];
      // The colour is worked out once from the triangle's corners, so each triangle is flat.
      views->triangles.push_back({pa, pb, pc, reference::Shade(colour, pa, pb, pc)});
    }
  }
  // A file that could not be opened yields no lines rather than an error. This check catches a
  // missing camera file or .obj, and a missing .mtl already fails at the first "usemtl".
  return views->width > 0 && !views->frames.empty() && !views->triangles.empty();
}

class ExampleMovies : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing_support::HaveProgram("ffprobe") || !testing_support::HaveProgram("ffmpeg"))
      GTEST_SKIP() << "ffmpeg and ffprobe are not installed (scripts/setup installs the ffmpeg package); "
                      "the example's movies are not checked against the reference reader";
    testing_support::CopyPluginModule(dir_ / "plugins");
    previous_ = fs::current_path();
    // The working directory belongs to the whole process, so TearDown has to put it back for the
    // tests that follow.
    fs::current_path(dir_);  // the script writes where it runs, as the README runs it
  }
  void TearDown() override {
    // After a skip in SetUp this still runs, with previous_ empty and the directory never changed.
    if (!previous_.empty()) fs::current_path(previous_);
  }
  TempDir temp_;
  // Initialised from temp_, so it must stay declared after it.
  fs::path dir_ = temp_.path();
  fs::path previous_;
};

// Has FFmpeg write the movie to its standard output as bare RGB bytes and cuts them into frames of
// width * height * 3 bytes. A remainder shorter than a frame is dropped, so callers must check the
// number of frames.
std::vector<std::vector<reference::Colour>> DecodedFrames(const std::string& path, int width, int height) {
  std::string raw;
  EXPECT_EQ(testing_support::RunProgram(
                {"ffmpeg", "-v", "error", "-i", path, "-f", "rawvideo", "-pix_fmt", "rgb24", "-"}, &raw),
            0);
  const size_t frameBytes = static_cast<size_t>(width) * height * 3;
  std::vector<std::vector<reference::Colour>> frames;
  for (size_t at = 0; at + frameBytes <= raw.size(); at += frameBytes) {
    std::vector<reference::Colour> pixels(static_cast<size_t>(width) * height);
    for (size_t p = 0; p < pixels.size(); ++p) {
      // Read as unsigned bytes, because a plain char may be signed and a value above 127 would
      // then spread its sign into the other channels.
      const auto* rgb = reinterpret_cast<const uint8_t*>(raw.data() + at + 3 * p);
      pixels[p] = rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
    }
    frames.push_back(std::move(pixels));
  }
  return frames;
}

TEST_F(ExampleMovies, FfmpegDecodesTheFramesAnIndependentRendererDraws) {
  std::ostringstream out, err;
  ASSERT_EQ(host::app::RunProgram({"run", SKELVANE_SOURCE_DIR "/examples/render.script", "--plugins", "plugins"},
                                  std::cin, out, err),
            0)
      << err.str();
  EXPECT_EQ(out.str(), "movie flc 25 160 120\nmovie fli 25 160 120\nmovie avi 25 160 120\n");
  ExportedViews views;
  ASSERT_TRUE(ReadExport("flight", &views));
  // Stops the test here on a mismatch, since the frames are indexed up to kLastFrame below.
  ASSERT_EQ(views.frames.size(), static_cast<size_t>(kLastFrame + 1));

  const struct {
    const char* file;
    unsigned type;       // FLIC magic, 0 for AVI
    int probedFrames;    // FFmpeg decodes a FLIC's ring frame too, an AVI has none
    double pixelAspect;  // the script renders the AVI with wider pixels
    unsigned tolerance;  // the .fli palette has 6 bits a channel
  } movies[] = {{"flight.flc", 0xAF12, kLastFrame + 2, 1.0, 1},
                {"flight.fli", 0xAF11, kLastFrame + 2, 1.0, 3},
                {"flight.avi", 0, kLastFrame + 1, 1.25, 1}};
  for (const auto& movie : movies) {
    SCOPED_TRACE(movie.file);
    if (movie.type) {
      // What the plug-in checks of every movie: the file size, the type and the frames 0 to n.
      const std::vector<uint8_t> bytes = testing_support::ReadWholeFile(movie.file);
      ASSERT_GE(bytes.size(), 128u);
      // The first four bytes hold the file's size, lowest byte first. The top byte is widened
      // before its shift, as shifting it by 24 in an int could reach the sign bit.
      EXPECT_EQ(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<size_t>(bytes[3]) << 24), bytes.size());
      EXPECT_EQ(bytes[4] | (bytes[5] << 8), movie.type);
      // The header counts 25 frames and leaves out the ring frame, although FFmpeg returns 26.
      EXPECT_EQ(bytes[6] | (bytes[7] << 8), kLastFrame + 1);
    }
    EXPECT_EQ(testing_support::ProbedFrames(movie.file), movie.probedFrames);
    const auto decoded = DecodedFrames(movie.file, views.width, views.height);
    ASSERT_EQ(decoded.size(), static_cast<size_t>(movie.probedFrames));
    // The first frame, frame 24 / 2 + 1 = 13 and the last, which spares casting rays for all 25.
    for (int f : {0, kLastFrame / 2 + 1, kLastFrame}) {
      SCOPED_TRACE("frame " + std::to_string(f));
      const ExportedViews::Frame& view = views.frames[f];
      // The ray caster takes the angle in radians. The pixel aspect comes from the movie's own
      // row, as the .avi is rendered with another one than the FLICs.
      const reference::RayCaster ref({view.camera, view.fovDegrees * 3.14159265358979 / 180, views.width, views.height,
                                      movie.pixelAspect, view.nearClip, view.farClip},
                                     views.triangles, views.background);
      const reference::Comparison result =
          reference::Compare(ref, views.width, views.height, decoded[f], views.background, movie.tolerance);
      // At 160 x 120 more than 9600 pixels must show geometry, so a movie of bare background
      // cannot pass by matching an empty view.
      EXPECT_GT(result.covered, views.width * views.height / 2);
      EXPECT_EQ(result.wrong, 0) << "first at " << result.firstWrongX << "," << result.firstWrongY;
    }
    if (movie.type) {
      EXPECT_EQ(decoded.back(), decoded.front()) << "the ring frame leads back to the first";
    }
  }
}

}  // namespace
