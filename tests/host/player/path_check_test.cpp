/*
 * Checks that a path list and the movies beside it are held against each other, and that each
 * problem is reported on the list's own line. The fixture builds a project folder, a PathList.TXT
 * with an Img subfolder of small real movies, and the tests then damage the list or the movies.
 * Results are read in two ways: as formatted findings from CheckProject, and as the status and
 * output of the check-paths command. The status is 0 for a project without faults, 1 for one with
 * faults, or with notes under --strict, and 2 when the check can't be run.
 */
#include "host/player/path_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/player/player_commands.h"
#include "host/render/movie_file.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A clean production: a junction of three exits, an exit, an approach and two vista movies.
constexpr const char* kCleanList =
    "7                   ; total number of cameras/movies \n"
    "\n"
    "   1 001r002     4 +*       +002r003 N 002r003 002r004 002r005 3  33 002r003 34 002r004 33 002r005\n"
    "   2 002r003     2 -001r002 +Exit    N Exit    Exit    Exit    1 100    Exit\n"
    "   3 002r004     3 +002r003 +004r901 N 004r901 004r901 004r901 1 100 004r901\n"
    "   4 002r005     2 +002r003 +*       N 001r002 001r002 001r002 1 100 001r002\n"
    "\n; ---- Flics approaching directly to vista point center ---\n\n"
    "   5 004r901     3 +*       +*       N 006v007 002r003 007v006 1 0\n"
    "\n; ---- Vista Flics ???v??? ---\n\n"
    "   6 006v007     2 +002r003 +002r003 V 007v006 002r003 006v007 3  33 007v006 33 006v007 34 002r003\n"
    "   7 007v006     2 +002r003 +002r003 V 006v007 002r003 007v006 3  33 006v007 33 007v006 34 002r003\n";

// Each test gets its own project folder with an empty Img and no list, so a test has to write its
// list before it asks for findings.
class PathCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(temp_.path() / "Img"); }

  void WriteList(const std::string& text) { WriteWholeFile(temp_.File("PathList.TXT"), text); }
  // A movie of that many frames (odd width, so that every kind of line is written; even for MP4 and WebM).
  void WriteMovieFile(const std::string& name, int frames) {
    const bool coded = name.ends_with(".mp4") || name.ends_with(".webm");
    std::vector<RunLengthFrame> runs;
    for (int f = 0; f < frames; ++f) {
      FrameImage image;
      image.Resize(coded ? 8 : 7, coded ? 6 : 5);
      image.Clear(0x102030 + 0x20 * f);
      // A white pixel moves on by one each frame, so that neighbouring frames differ. The 35 is
      // the 7 by 5 picture's pixel count, and it stays in range for the 8 by 6 one as well.
      image.colour[f % 35] = 0xffffff;
      runs.push_back(CompressFrame(image));
    }
    MovieFormat format;
    format.width = coded ? 8 : 7;
    format.height = coded ? 6 : 5;
    std::string error;
    ASSERT_TRUE(WriteMovie((temp_.path() / "Img" / name).string(), format, runs, &error)) << error;
  }
  // Writes a project without faults, which tests then break one piece at a time. A line with frame
  // count n needs a movie of n + 1 frames: 001r002 has 4 in the list and gets 5 here, 002r003 has
  // 2 and gets 3. The files are spread over all five types, so each reader is used.
  void WriteCleanProject() {
    WriteList(kCleanList);
    const std::pair<const char*, int> movies[] = {{"001r002.flc", 5}, {"002r003.fli", 3},  {"002r004.avi", 4},
                                                  {"002r005.flc", 3}, {"004r901.webm", 4}, {"006v007.mp4", 3},
                                                  {"007v006.fli", 3}};
    for (const auto& [name, frames] : movies) WriteMovieFile(name, frames);
  }
  // Runs the check and returns its findings as text, with "P" standing in for the list's path so
  // that the expected lines don't depend on the temporary folder. An unreadable list is recorded
  // as a failure with its reason.
  std::vector<std::string> Findings() {
    const PathCheck check = CheckProject(temp_.path().string());
    EXPECT_TRUE(check.readable) << check.error;
    std::vector<std::string> lines;
    for (const PathFinding& f : check.findings) lines.push_back(FormatFinding("P", f));
    return lines;
  }
  // Runs the command and returns its status. Both streams are emptied first, so out_ and err_ hold
  // the output of the latest call alone.
  int Command(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    return RunCheckPathsCommand(args, out_, err_);
  }

  TempDir temp_;
  std::ostringstream out_, err_;
};

// The clean list still earns one note, because the route stops at 002r003. A note leaves the
// status at 0, but --strict turns it into 1. The findings go to the output stream and the summary
// to the error stream.
TEST_F(PathCheckTest, ACleanProductionHasOnlyItsNotes) {
  WriteCleanProject();
  EXPECT_EQ(Findings(), (std::vector<std::string>{"P:4: note: the route ends after 002r003 (Exit)"}));
  EXPECT_EQ(Command({"check-paths", temp_.path().string()}), 0);
  EXPECT_EQ(out_.str(), (temp_.path() / "PathList.TXT").string() + ":4: note: the route ends after 002r003 (Exit)\n");
  EXPECT_EQ(err_.str(), "skelvane: 7 movies, 0 faults, 1 note\n");
  EXPECT_EQ(Command({"check-paths", temp_.path().string(), "--strict"}), 1);
}

// The render keeps the output's type as written (.FLC); a movie is found in any case of its type.
TEST_F(PathCheckTest, MoviesAreFoundWhateverTheCaseOfTheirType) {
  WriteCleanProject();
  const fs::path img = temp_.path() / "Img";
  fs::rename(img / "001r002.flc", img / "001r002.FLC");
  fs::rename(img / "002r003.fli", img / "002r003.Fli");
  fs::rename(img / "002r004.avi", img / "002r004.AVI");
  // Now 002r005 exists under both spellings, which needs a file system that tells case apart. The
  // lower-case one is then spoilt, so the fault that follows proves it is the one chosen.
  fs::copy_file(img / "002r005.flc", img / "002r005.FLC");
  WriteWholeFile((img / "002r005.flc").string(), "the lower-case name is the one played");
  EXPECT_EQ(Command({"check-paths", temp_.path().string()}), 1);
  EXPECT_EQ(out_.str(), (temp_.path() / "PathList.TXT").string() + ":4: note: the route ends after 002r003 (Exit)\n" +
                            (temp_.path() / "PathList.TXT").string() +
                            ":6: fault: Img/002r005.flc cannot be decoded: neither a FLIC nor an AVI movie\n");
  // With the lower-case file gone, the intact upper-case copy is found and the project is without
  // faults again.
  fs::remove(img / "002r005.flc");
  EXPECT_EQ(Command({"check-paths", temp_.path().string()}), 0);
  EXPECT_EQ(err_.str(), "skelvane: 7 movies, 0 faults, 1 note\n");
}

TEST_F(PathCheckTest, FindsEveryKindOfFaultOnItsLine) {
  WriteCleanProject();
  std::string list = kCleanList;
  // Changes the first match in place. No edit adds or removes a line, so the line numbers expected
  // below stay those of the clean list. The assertion catches an edit whose text no longer occurs
  // in the list.
  auto replace = [&](const std::string& from, const std::string& to) {
    const size_t at = list.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    list.replace(at, from.size(), to);
  };
  // This one edit gives two findings: 002r009 is named as a branch and as a share but has no line
  // of its own, and 002r005 loses the one line that led to it.
  replace("N 002r003 002r004 002r005 3  33 002r003 34 002r004 33 002r005",
          "N 002r003 002r004 002r009 3  33 002r003 34 002r004 33 002r009");  // an undefined identifier
  replace("1 100    Exit", "2 100    Exit");                                 // a count that is not the shares'
  replace("3  33 007v006 33 006v007 34 002r003", "3  33 007v006 33 006v007 30 002r003");  // shares of 96
  replace("   4 002r005     2", "   4 002r005     5");       // a movie of 3 frames where the line makes 6
  // This is the largest 32-bit int. The movie length is one more, 2147483648, so the sum has to be
  // made in a wider type for the message to come out right.
  replace("   6 006v007     2", "   6 006v007 2147483647");  // a count whose movie length no int holds
  WriteList(list);
  fs::remove(temp_.path() / "Img" / "002r004.avi");                                       // a missing movie
  WriteWholeFile((temp_.path() / "Img" / "007v006.fli").string(), "not a movie at all");  // one that cannot be read
  const fs::path cut = temp_.path() / "Img" / "004r901.webm";
  // One byte less is enough: the WebM segment then no longer ends where the file does.
  fs::resize_file(cut, fs::file_size(cut) - 1);  // a movie cut short
  // The order is part of the check. Findings come sorted by line, and several on one line must
  // keep this sequence.
  EXPECT_EQ(Findings(), (std::vector<std::string>{
                            "P:3: fault: 002r009 (right branch, shared branch) is not defined by any line",
                            "P:4: fault: the line says 2 branches but lists 1 with shares",
                            "P:4: note: the route ends after 002r003 (Exit)",
                            "P:5: fault: no movie file for 002r004 (Img/002r004.flc, .fli, .avi, .mp4 or .webm)",
                            "P:6: note: no other movie leads to 002r005",
                            "P:6: fault: Img/002r005.flc holds 3 frames; the frame count 5 makes 6",
                            "P:10: fault: Img/004r901.webm cannot be decoded: the WebM movie is cut short (its segment "
                            "does not end where the file does)",
                            "P:14: fault: the shares add up to 96, not 100",
                            "P:14: fault: Img/006v007.mp4 holds 3 frames; the frame count 2147483647 makes 2147483648",
                            "P:15: fault: Img/007v006.fli cannot be decoded: neither a FLIC nor an AVI movie",
                        }));
  EXPECT_EQ(Command({"check-paths", temp_.path().string()}), 1);
}

TEST_F(PathCheckTest, NotesMoviesNoneLeadsToAndLeavesTheStartAlone) {
  // Img stays empty here, yet no missing movie is reported, because a frame count of 0 means the
  // movie isn't rendered.
  WriteList(
      "3\n1 001r002 0 +* +Exit N Exit Exit Exit 1 100 Exit\n"
      "2 002r003 0 +* +Exit N 002r003 002r003 002r003 1 100 002r003\n"
      "3 002r003 0 +* +Exit N Exit Exit Exit 1 100 Exit\n"
      "4 oops\n");
  // 001r002 is the start, so it gets no note that nothing leads to it. The first 002r003 leads
  // just to itself, which doesn't count as another movie but does keep its route from ending. The
  // repeated line is a fault, though it is still checked for itself, while "oops" is left out with
  // a note.
  EXPECT_EQ(Findings(), (std::vector<std::string>{
                            "P:2: note: movie 001r002 has a frame count of 0: it is not rendered",
                            "P:2: note: the route ends after 001r002 (Exit)",
                            "P:3: note: movie 002r003 has a frame count of 0: it is not rendered",
                            "P:3: note: no other movie leads to 002r003",
                            "P:4: fault: movie 002r003 is defined again (first at line 3)",
                            "P:4: note: movie 002r003 has a frame count of 0: it is not rendered",
                            "P:4: note: the route ends after 002r003 (Exit)",
                            "P:4: note: no other movie leads to 002r003",
                            "P:5: note: \"oops\" is no movie identifier: the line is left out",
                        }));
}

TEST_F(PathCheckTest, AFileThatCannotBeReadOrACommandLineThatCannotBeRunIsStatusTwo) {
  // SetUp makes the folder but no PathList.TXT, so the command has nothing to read. That is status
  // 2, kept apart from the 1 for a project with faults.
  EXPECT_EQ(Command({"check-paths", temp_.path().string()}), 2);
  EXPECT_EQ(err_.str(), "skelvane: no file " + (temp_.path() / "PathList.TXT").string() + "\n");
  // No folder, two folders and an unknown option are each refused with 2. Asking for help is no
  // error: it returns 0 and prints the usage to the output stream.
  EXPECT_EQ(Command({"check-paths"}), 2);
  EXPECT_EQ(Command({"check-paths", "a", "b"}), 2);
  EXPECT_EQ(Command({"check-paths", "a", "--loud"}), 2);
  EXPECT_EQ(Command({"check-paths", "--help"}), 0);
  EXPECT_EQ(out_.str(), kCheckPathsUsage);
}

}  // namespace
}  // namespace host
