/*
 * Runs small scripts through RunScript and checks three results: the returned status, the text on
 * the errors stream and the transcript of what boxes and echo lines showed. Run gives each script
 * a context of its own, while the host, the language and the errors stream live as long as the
 * fixture. A test that runs several scripts therefore clears the errors between them, and resets
 * the host where a script may leave nodes behind.
 */
#include "host/app/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "host/app/standard_language.h"
#include "tests/support/window_system_fixture.h"

namespace {

using namespace host::app;
using namespace std::string_literals;

class ScriptRunner : public testing_support::WindowSystemTest {
 protected:
  void SetUp() override {
    WindowSystemTest::SetUp();
    language = StandardLanguage();
    // A line of the test's own that shows a box, as a plug-in command would.
    language.Add("box", {"box CAPTION TEXT TYPE", 4, 4}, [](ScriptContext& context, const ScriptLine& line) {
      std::optional<int> type = context.Int(3);
      if (!type) return false;
      // MessageBox takes the text before the caption, the reverse of the order in the script line,
      // hence words[2] ahead of words[1].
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
  // Declared after host so that it is destroyed first, while the host it points to still exists.
  host::ScopedHost installed{&host};
  ScriptLanguage language;
  std::ostringstream errors;
};

TEST_F(ScriptRunner, QueuedAnswersMeetTheBoxesInOrder) {
  // The one queued answer goes to the first box: 36 is MB_ICONQUESTION (32) plus MB_YESNO (4), so
  // "no" is a button it has. The second box finds the queue empty and ends with ok. The carriage
  // return, the blank line and the comment line must leave no trace, and the echo line loses its
  // extra spaces and everything from the # on.
  EXPECT_EQ(Run("answer message no\r\n"
                "\n"
                "# a comment\n"
                "box Question \"Replace it?\" 36\n"
                "box Done \"All done\" 64\n"
                "echo   the end   # said\n"),
            kScriptRan);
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
      {"range 10 0\n", "line 1: the range ends before it starts\n"},
      {"framerate 0\n", "line 1: a frame rate lies between 1 and 4800 frames per second\n"},
      {"animate maybe\n", "line 1: animate is on or off\n"},
      {"create box A 0 0 0 0 0 0 -1\n", "line 1: a box's size must be above 0\n"},
      {"create camera C 1 1 1 1 1 1\n", "line 1: the camera's eye and target are one point\n"},
      {"create box A 0 0 0 0 0 0\ncolour A 0 256 0\n", "line 2: a colour component lies between 0 and 255\n"},
      {"dump node Nobody\n", "line 1: no node named \"Nobody\"\n"},
      {"answer message maybe\n", "line 1: not a message box button: \"maybe\"\n"},
      {"answer dialog 122 check 1208 2\n", "line 1: a check is 0 or 1: answer dialog 122 check 1208 2\n"},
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
    // Drops the nodes an earlier case made, such as the box A created before the bad colour line.
    host.Reset();
    EXPECT_EQ(Run(c.script), kScriptLineFailed) << c.script;
    EXPECT_EQ(errors.str(), c.message) << c.script;
  }
  // Holds for all cases together: only the first one echoes before its bad line, and its "echo b"
  // after that line must not have run.
  EXPECT_EQ(Transcript(), std::vector<std::string>{"a"});
}

TEST_F(ScriptRunner, AByteOrderMarkIsSkippedAndLongLinesAreQuotedCut) {
  EXPECT_EQ(Run("\xEF\xBB\xBF"
                "echo first\n\xEF\xBB\xBF"
                "echo second\n"),
            kScriptLineFailed);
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
  // In the other two cases the cut falls on plain letters and stays at 120: after the 8 bytes of
  // the rename opening 112 letters fit, leaving 1200000 - 112 = 1199888. The range line has 6 +
  // 1200000 + 4 bytes, so 1199890 remain, and its usage still follows the cut quote.
  const std::vector<Case> cases = {
      {head + tail + "\n", "line 1: not understood: " + head.substr(0, 118) + "... (1200003 more bytes)\n"},
      {"rename \"" + tail + "\n", "line 1: not understood (a quote is not closed): rename \"" + std::string(112, 'b') +
                                      "... (1199888 more bytes)\n"},
      {"range " + tail + " 1 2\n", "line 1: not understood: range " + std::string(114, 'b') +
                                       "... (1199890 more bytes) (the line reads: range FIRST LAST)\n"},
  };
  for (const Case& c : cases) {
    errors.str("");
    EXPECT_EQ(Run(c.script), kScriptLineFailed);
    EXPECT_EQ(errors.str(), c.message);
  }
  // A message that quotes a long word is cut as a whole.
  errors.str("");
  // This line has the right number of words, so the long word gets into the message through the
  // node lookup and not through a quoted line.
  EXPECT_EQ(Run("dump node " + tail + "\n"), kScriptLineFailed);
  EXPECT_LT(errors.str().size(), 500u);
  EXPECT_TRUE(errors.str().starts_with("line 1: no node named \"bbb"));
  EXPECT_TRUE(errors.str().ends_with("more bytes)\n"));
}

// A stream that gives its lines and then fails to read, as a file on a failing disk does.
class FailingAfter : public std::streambuf {
 public:
  explicit FailingAfter(std::string text) : text_(std::move(text)) {
    // The read area points into text_, the member, and not into the parameter, which has been
    // moved from by now.
    setg(text_.data(), text_.data(), text_.data() + text_.size());
  }

 protected:
  // Called once the text is used up. The stream catches the exception and sets badbit, where an
  // ordinary end would set eofbit; that difference is all RunScript has to go by.
  int_type underflow() override { throw std::ios_base::failure("read error"); }

 private:
  std::string text_;
};

TEST_F(ScriptRunner, AReadErrorIsNotTheEndOfTheScript) {
  FailingAfter buffer("echo first\necho second\n");
  std::istream in(&buffer);
  ScriptContext context(host, op);
  // Called directly because Run reads from a string stream, which cannot fail this way. Both whole
  // lines have run by then, and the error carries the number of the line that could not be read,
  // 3.
  EXPECT_EQ(RunScript(language, in, context, errors), kScriptLineFailed);
  EXPECT_EQ(errors.str(), "line 3: the script could not be read from here on\n");
  EXPECT_EQ(Transcript(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(ScriptRunner, AnswersNobodyAskedForAreNamedByTheirLines) {
  // Each line is valid and nothing in the script asks for input, so the status differs from that
  // of a failed line. The four kinds of answer are reported together in script order, quoted as
  // written.
  EXPECT_EQ(Run("answer file out.txt\n"
                "answer dialog 122 set 1171 \"12 m\"\n"
                "answer pick -\n"
                "answer drag 0 0 5 5 shift\n"),
            kScriptAnswerUnused);
  EXPECT_EQ(errors.str(),
            "line 1: answer never used: answer file out.txt\n"
            "line 2: answer never used: answer dialog 122 set 1171 \"12 m\"\n"
            "line 3: answer never used: answer pick -\n"
            "line 4: answer never used: answer drag 0 0 5 5 shift\n");
}

}  // namespace
