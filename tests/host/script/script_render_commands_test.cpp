/*
 * Checks the script lines that set up and start rendering, by running short scripts against a host
 * with a renderer attached. Settings made by a script land in the renderer's options and outlast
 * that script, so a test can set them in one run and rely on them in the next. Refused lines are
 * judged by their message and by the options staying as they were; finished renders are judged by
 * reading back the movie's header. The pause limit is read through a free function rather than
 * from the renderer.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host/render/host_renderer.h"
#include "host/render/movie_header.h"
#include "host/script/script_runner.h"
#include "host/script/standard_language.h"
#include "host/ui/system_sleep.h"
#include "tests/support/temp_dir.h"
#include "tests/support/window_system_fixture.h"

namespace {

namespace fs = std::filesystem;
using namespace host::app;
using host::kExitCannotRun;
using host::kExitDone;
using host::kExitFailed;

class RenderLines : public testing_support::WindowSystemTest {
 protected:
  int Run(const std::string& script) {
    std::istringstream in(script);
    ScriptContext context(host, op);
    return RunScript(StandardLanguage(), in, context, errors);
  }

  host::Host host;
  host::ScopedHost installed{&host};
  host::HostRenderer renderer{host};
  std::ostringstream errors;
  TempDir temp_;
  // Initialised from temp_, so it has to stay declared after it.
  fs::path dir = temp_.path();
};

TEST_F(RenderLines, RenderPressesAtOnceWithoutWaitingForOtherThreads) {
  // The wait is there for the plug-in's worker; a script has none, so its render must not sit it out.
  const auto wait = std::chrono::seconds(30);
  // Half a minute is far longer than these tiny renders need, so a render that sat the wait out
  // would show in the elapsed time.
  renderer.Options().waitForOtherThreads = wait;
  const std::string movie = (dir / "m.flc").string();
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Run("create box B 0 0 0 0 0 0\ncreate camera C 0 -30 0 0 0 0\nrange 0 2\nrender size 16 12\n"
                "render output " +
                movie + "\nrender\nrender\n"),
            kExitDone)
      << errors.str();
  // Two renders that each waited would take at least 60 seconds; the bound is 15.
  EXPECT_LT(std::chrono::steady_clock::now() - start, wait / 2);
  EXPECT_EQ(renderer.RenderCount(), 2);
  // The script must skip the wait without changing the stored option.
  EXPECT_EQ(renderer.Options().waitForOtherThreads, wait) << "the plug-in's commands still wait";
  host::MovieHeader header;
  std::string error;
  ASSERT_TRUE(host::ReadMovieHeader(movie, &header, &error)) << error;
  // Frames 0 to 2 make three. Both renders write the same path, so 3 rather than 6 shows that the
  // second replaced the first.
  EXPECT_EQ(header.frames, 3u);
}

TEST_F(RenderLines, ARefusedSettingSaysWhatIsWrongAndWhatIsAllowed) {
  // The cases cover a value outside a fixed set, a number out of range, a wrong count of words and
  // a pair in the wrong order. The sky line ending in 256 has five good channels before the bad
  // one, so it would expose a setting applied in part.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"render avi-depth 16\n", "line 1: an AVI movie cannot have 16 bits per pixel: it has 8 or 24\n"},
      {"render background 0 300 0\n", "line 1: the colour component 300 is out of range: each is 0 to 255\n"},
      {"render retry-pause -2\n",
       "line 1: the pause -2 is not allowed: it is 0 or more milliseconds, or -1 for no limit\n"},
      {"render look glossy\n", "line 1: unknown look \"glossy\": it is flat or shaded\n"},
      {"render samples 2\n", "line 1: a pixel cannot take 2 samples: it takes 1, 4, 8 or auto\n"},
      {"render sky 1 2 3\n", "line 1: the sky is off, auto or six channels (horizon R G B, zenith R G B)\n"},
      {"render sky 0 0 0 0 0 256\n", "line 1: the colour component 256 is out of range: each is 0 to 255\n"},
      {"render fog 50 10\n", "line 1: the fog runs from a depth of 0 or more to a greater one, not from 50 to 10\n"},
  };
  for (const auto& [script, message] : cases) {
    errors.str("");
    EXPECT_EQ(Run(script), kExitCannotRun);
    EXPECT_EQ(errors.str(), message);
  }
  EXPECT_EQ(renderer.Options().aviBitsPerPixel, 24);
  // The four words are the look, the samples, the sky and the fog, here at the values they had
  // before the refused lines.
  EXPECT_EQ(host::FormatLookWords(renderer.Options().look), "flat auto auto off") << "refused lines change nothing";
}

TEST_F(RenderLines, TheLookLinesSetTheLookAndATexturedModelRendersInIt) {
  ASSERT_EQ(Run("render look shaded\nrender samples 8\nrender sky 10 20 30 40 50 60\nrender fog 5 100\n"), kExitDone)
      << errors.str();
  EXPECT_EQ(host::FormatLookWords(renderer.Options().look), "shaded 8 10,20,30,40,50,60 5,100");
  // Just three of the four settings are put back; the look is left out and must still be shaded
  // afterwards.
  ASSERT_EQ(Run("render samples auto\nrender sky off\nrender fog off\n"), kExitDone) << errors.str();
  EXPECT_EQ(host::FormatLookWords(renderer.Options().look), "shaded auto off off");

  // A model whose texture is missing is imported all the same, with a note, and renders in its colour.
  std::ofstream(dir / "quad.mtl") << "newmtl board\nKd 1 0 0\nmap_Kd gone.png\n";
  // Both streams are temporaries, closed at the end of their statements, so the files are complete
  // before the import reads them. The material file is named without a folder and lies beside the
  // model.
  std::ofstream(dir / "quad.obj") << "mtllib quad.mtl\nv -1 -1 0\nv 1 -1 0\nv 1 1 0\nv -1 1 0\n"
                                     "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\nusemtl board\nf 1/1 2/2 3/3 4/4\n";
  const std::string movie = (dir / "m.avi").string();
  const int ran = Run("import " + (dir / "quad.obj").string() +
                      " as-stored\ncreate camera C 0 0 3 0 0 0\nrange 0 1\nrender size 32 24\nrender output " + movie +
                      "\nrender\n");
  ASSERT_EQ(ran, kExitDone) << errors.str();
  // The note goes to the transcript and not to the errors: a missing texture does not stop the
  // script.
  EXPECT_NE(std::find(Transcript().begin(), Transcript().end(),
                      "import note: the texture gone.png of material board is not drawn (no such file)"),
            Transcript().end());
  host::MovieHeader header;
  std::string error;
  ASSERT_TRUE(host::ReadMovieHeader(movie, &header, &error)) << error;
  // The range 0 to 1 includes both ends, which makes two frames.
  EXPECT_EQ(header.frames, 2u);
}

}  // namespace

namespace {

TEST_F(RenderLines, RetryPauseLimitsEveryLaterPause) {
  EXPECT_EQ(Run("render retry-pause 0\n"), kExitDone) << errors.str();
  EXPECT_EQ(host::LongestSleep(), std::chrono::milliseconds(0));
  const auto start = std::chrono::steady_clock::now();
  // Asks for a full minute; with the limit at 0 it has to return long before the 30 seconds
  // allowed below.
  Sleep(60000);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Lifts the limit again. The refused -2 that follows must leave this value standing, so the test
  // also ends with no limit in force.
  EXPECT_EQ(Run("render retry-pause -1\n"), kExitDone) << errors.str();
  EXPECT_EQ(host::LongestSleep(), std::chrono::milliseconds(-1));
  EXPECT_NE(Run("render retry-pause -2\n"), kExitDone);
  EXPECT_EQ(host::LongestSleep(), std::chrono::milliseconds(-1));
}

}  // namespace
