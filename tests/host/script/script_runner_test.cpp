/*
 * Runs whole scripts through RunScript and checks what reaches the transcript, what reaches the
 * error stream and which exit code comes back. The fixture takes the standard language and adds a
 * box line, so that message boxes can be raised without a plug-in. A script stops at its first bad
 * line with kExitCannotRun, while one that reaches its end with answers left over gives
 * kExitFailed. Transcript and errors both pile up over the runs of one test, so tests with many
 * cases clear the errors themselves and compare the transcript once at the end.
 */
#include "host/script/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/script/standard_language.h"
#include "tests/support/window_system_fixture.h"

namespace {

using namespace host::app;
using host::kExitCannotRun;
using host::kExitDone;
using host::kExitFailed;
using namespace std::string_literals;

class ScriptRunner : public testing_support::WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    language = StandardLanguage();
    // A line of the test's own that shows a box, as a plug-in command would.
    language.Add("box", {"box CAPTION TEXT TYPE", 4, 4}, [](ScriptContext& context, const ScriptLine& line) {
      std::optional<int> type = context.Int(3);
      // Returning false marks the line as failed, and no box is shown.
      if (!type) return false;
      MessageBox(nullptr, line.words[2].c_str(), line.words[1].c_str(), static_cast<unsigned>(*type));
      return true;
    });
  }
  int Run(const std::string& script) {
    std::istringstream in(script);
    ScriptContext context(host, op);
    return RunScript(language, in, context, errors);
  }

  host::Host host;
  host::ScopedHost installed{&host};
  ScriptLanguage language;
  std::ostringstream errors;
};

TEST_F(ScriptRunner, QueuedAnswersMeetTheBoxesInOrder) {
  // The first line ends in a carriage return and a line feed, and blank and comment lines lie
  // between the answer and its box; none of these may disturb the queue. Type 36 is a Yes/No box
  // (4) with the question icon (32), which takes the queued no. Type 64 is an OK box with the
  // information icon and gets its default.
  EXPECT_EQ(Run("answer message no\r\n"
                "\n"
                "# a comment\n"
                "box Question \"Replace it?\" 36\n"
                "box Done \"All done\" 64\n"
                "echo   the end   # said\n"),
            kExitDone);
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"message question Question|Replace it? -> no",
                                                    "message info Done|All done -> ok", "the end"}));
  EXPECT_EQ(errors.str(), "");
}

TEST_F(ScriptRunner, TheFirstBadLineStopsTheScriptAndIsNamed) {
  struct Case {
    std::string script;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"echo a\nfly away\necho b\n", "line 2: not understood: fly away\n"},
      {"\n\nrename A \"B\n", "line 3: not understood (a quote is not closed): rename A \"B\n"},
      {"range 0\n", "line 1: not understood: range 0 (the line reads: range FIRST LAST)\n"},
      {"range 0 ten\n", "line 1: not a whole number: \"ten\"\n"},
      {"range 10 0\n", "line 1: the range 10 to 0 ends before it starts: the last frame is the first or a later one\n"},
      {"framerate 0\n", "line 1: the frame rate 0 is out of range: it is 1 to 4800 frames per second\n"},
      {"animate maybe\n", "line 1: animate \"maybe\" is not understood: it is on or off\n"},
      {"create box A 0 0 0 0 0 0 -1\n", "line 1: the box size -1 is too small: it is above 0\n"},
      {"create camera C 0 0 0 1 1 1 180\n",
       "line 1: the field of view 180 is out of range: it is above 0 and below 180 degrees\n"},
      {"create box " + std::string(256, 'n') + " 0 0 0 0 0 0\n",
       "line 1: the node name has 256 characters: a name has at most 255\n"},
      {"framerate 4800\ntime 2147483647\n",
       "line 2: the frame 2147483647 is out of range: at this frame rate frames are -2147483647 to 2147483646\n"},
      {"time -13421773\n",
       "line 1: the frame -13421773 is out of range: at this frame rate frames are -13421772 to "
       "13421772\n"},
      {"render size 0 240\n", "line 1: the output size 0 x 240 is too small: width and height are 1 or more pixels\n"},
      {"render size 320 240 -1\n",
       "line 1: the pixel aspect -1 is not allowed: it is above 0 (a pixel's width over its height)\n"},
      {"import world.obj z-up\n", "line 1: unknown up axis \"z-up\": it is auto, y-up or as-stored\n"},
      {"viewport scale 0\n", "line 1: the viewport scale 0 is not allowed: it is above 0 world units a pixel\n"},
      {"snap angle -5\n", "line 1: the angle snap -5 is below 0: it is 0 (off) or more degrees\n"},
      {"create camera C 1 1 1 1 1 1\n", "line 1: the camera's eye and target are one point\n"},
      {"create box A 0 0 0 0 0 0\ncolour A 0 256 0\n",
       "line 2: the colour component 256 is out of range: each is 0 to 255\n"},
      {"dump node Nobody\n", "line 1: no node named \"Nobody\"\n"},
      {"answer message maybe\n",
       "line 1: not a message box button: \"maybe\": the buttons are ok, cancel, yes, no, retry, abort and ignore\n"},
      {"answer dialog 122 check 1208 2\n",
       "line 1: the check \"2\" is not understood: it is 0 (clear) or 1 (ticked)\n"},
      {"answer dialog 122 press\n", "line 1: not understood: answer dialog 122 press\n"},
      {"answer drag 1 2 3 4 ctrl\n", "line 1: not understood: answer drag 1 2 3 4 ctrl\n"},
      {"answer drag 1 2 x 4\n", "line 1: not a whole number: \"x\"\n"},
      // A NUL would cut the name or the path short; what the line holds is quoted back escaped.
      {"create box \"X\0Y\" 0 0 0 0 0 0\n"s,
       "line 1: not understood (it holds a NUL byte): create box \"X\\x00Y\" 0 0 0 0 0 0\n"},
      {"scene save \"n\0ul.scene\"\n"s,
       "line 1: not understood (it holds a NUL byte): scene save \"n\\x00ul.scene\"\n"},
      {"dump node \"A\x1b[2J\tB\"\n", "line 1: no node named \"A\\x1b[2J\\tB\"\n"},
      {"create box A 1e308 0 0 0 0 0\n", "line 1: number beyond the float range (-3.4e38 to 3.4e38): \"1e308\"\n"},
      {"create camera C 0 0 0 1 1 1 -4e38\n", "line 1: number beyond the float range (-3.4e38 to 3.4e38): \"-4e38\"\n"},
  };
  for (const Case& c : cases) {
    errors.str("");
    // Nodes and settings of one case must not reach the next. The case after framerate 4800, for
    // one, expects the narrower frame range again.
    host.Reset();
    EXPECT_EQ(Run(c.script), kExitCannotRun) << c.script;
    EXPECT_EQ(errors.str(), c.message) << c.script;
  }
  // The transcript is not cleared between cases, so this covers them all: the lone "a" comes from
  // the first case, whose echo b after the bad line must not run.
  EXPECT_EQ(Transcript(), std::vector<std::string>{"a"});
}

TEST_F(ScriptRunner, AByteOrderMarkIsSkippedAndLongLinesAreQuotedCut) {
  // The mark is dropped at the very start of the script alone; before the second line it counts as
  // part of the word, which is then unknown. The literals are split after \xBF because the e of
  // echo is a hex digit and would be taken into the escape.
  EXPECT_EQ(Run("\xEF\xBB\xBF"
                "echo first\n\xEF\xBB\xBF"
                "echo second\n"),
            kExitCannotRun);
  EXPECT_EQ(errors.str(),
            "line 2: not understood: \xEF\xBB\xBF"
            "echo second\n");
  EXPECT_EQ(Transcript(), std::vector<std::string>{"first"});

  // Cut at 120 bytes, never inside a character: the euro sign takes bytes 119 to 121.
  const std::string head = "fly " + std::string(114, 'a') + "\xE2\x82\xAC";
  const std::string tail(1'200'000, 'b');
  struct Case {
    std::string script, message;
  };
  // The count is what lies past the cut, without the line feed. In the first case the line has 121
  // + 1200000 bytes and 118 are shown, which leaves 1200003. In the second, 8 bytes stand before
  // the letters, so 112 of them fit. In the third, 6 stand before and 4 after: 1200010 - 120 is
  // 1199890.
  const std::vector<Case> cases = {
      {head + tail + "\n", "line 1: not understood: " + head.substr(0, 118) + "... (1200003 more bytes)\n"},
      {"rename \"" + tail + "\n", "line 1: not understood (a quote is not closed): rename \"" + std::string(112, 'b') +
                                      "... (1199888 more bytes)\n"},
      {"range " + tail + " 1 2\n", "line 1: not understood: range " + std::string(114, 'b') +
                                       "... (1199890 more bytes) (the line reads: range FIRST LAST)\n"},
  };
  for (const Case& c : cases) {
    errors.str("");
    EXPECT_EQ(Run(c.script), kExitCannotRun);
    EXPECT_EQ(errors.str(), c.message);
  }
  // A message that quotes a long word is cut as a whole.
  errors.str("");
  EXPECT_EQ(Run("dump node " + tail + "\n"), kExitCannotRun);
  EXPECT_LT(errors.str().size(), 500u);
  EXPECT_TRUE(errors.str().starts_with("line 1: no node named \"bbb"));
  EXPECT_TRUE(errors.str().ends_with("more bytes)\n"));
}

// A stream that gives its lines and then fails to read, as a file on a failing disk does.
class FailingAfter : public std::streambuf {
 public:
  explicit FailingAfter(std::string text) : text_(std::move(text)) {
    // The read area points straight into text_, so the string must not change and the buffer must
    // not be copied while a stream reads from it.
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Called once the text is used up. The stream catches the exception and sets its bad bit, where
  // a plain end of input would set the end-of-file bit.
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

TEST_F(ScriptRunner, AReadErrorIsNotTheEndOfTheScript) {
  FailingAfter buffer("echo first\necho second\n");
  std::istream in(&buffer);
  ScriptContext context(host, op);
  EXPECT_EQ(RunScript(language, in, context, errors), kExitCannotRun);
  EXPECT_EQ(errors.str(), "line 3: the script could not be read from here on\n");
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ScriptRunner, AnswersNobodyAskedForAreNamedByTheirLines) {
  // Each line queues a different kind of answer and nothing asks for one. The script itself runs
  // to its end, hence kExitFailed and not kExitCannotRun, and the leftovers are listed in the
  // order of their lines.
  EXPECT_EQ(Run("answer file out.txt\n"
                "answer dialog 122 set 1171 \"12 m\"\n"
                "answer pick -\n"
                "answer drag 0 0 5 5 shift\n"),
            kExitFailed);
  EXPECT_EQ(errors.str(),
            "line 1: answer never used: answer file out.txt\n"
            "line 2: answer never used: answer dialog 122 set 1171 \"12 m\"\n"
            "line 3: answer never used: answer pick -\n"
            "line 4: answer never used: answer drag 0 0 5 5 shift\n");
}

}  // namespace
