/*
 * Publishes a small production into a site folder and compares the files, the texts and the status
 * with what is expected. Each test gets a fresh project from the fixture, changes it where needed
 * and runs the command through Publish, which leaves the command's output in the fixture's two
 * streams. Status 0 means a site was written, 1 that the production or the target folder was
 * refused, and 2 that the arguments or the project folder cannot be used.
 */
#include "host/player/publish.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "host/player/project_server.h"
#include "host/render/movie_file.h"
#include "tests/support/temp_dir.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// Two movies that lead into each other, a third line without a rendered movie.
constexpr const char* kList =
    "3\n"
    "1 001r002 2 +* +002r001 N 002r001 002r001 002r001 1 100 002r001\n"
    "2 002r001 3 +001r002 +001r002 N 001r002 001r002 001r002 1 100 001r002\n"
    "3 002r003 0 +* +Exit N Exit Exit Exit 1 100 Exit\n";

// The project is built anew for every test, while the site folder is only named, so that a test
// can tell whether publishing created it.
class PublishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* folder : {"Img", "Cam", "C18"}) fs::create_directories(project_ / folder);
    WriteWholeFile((project_ / "PathList.TXT").string(), kList);
    WriteMovieFile("001r002.mp4", 3);
    WriteMovieFile("002r001.flc", 4);
    // No line of the path list names this movie, so it must stay out of both the site and
    // movies.json.
    WriteWholeFile((project_ / "Img" / "999r999.flc").string(), "a movie of no line");
    // The 3 here and in the next line matches the three frames written for 001r002.mp4 above.
    WriteWholeFile((project_ / "Cam" / "001r002.Cam").string(), std::string(3 * 62, 'c'));
    WriteWholeFile((project_ / "C18" / "001r002.C18").string(), std::string(3 * 18, 'd'));
  }
  // Makes a real movie whose type follows from the ending of its name. It returns void because
  // ASSERT_TRUE needs that; a failure leaves only this helper, not its caller.
  void WriteMovieFile(const std::string& name, int frames) {
    std::vector<RunLengthFrame> runs;
    for (int f = 0; f < frames; ++f) {
      FrameImage image;
      image.Resize(8, 6);
      // Each frame gets a colour of its own: 0x203040, 0x203050, 0x203060 and so on.
      image.Clear(0x203040 + 0x10 * f);
      runs.push_back(CompressFrame(image));
    }
    MovieFormat format;
    format.width = 8;
    format.height = 6;
    std::string error;
    ASSERT_TRUE(WriteMovie((project_ / "Img" / name).string(), format, runs, &error)) << error;
  }
  // Takes the arguments after the command's name and puts "publish" in front. Both streams are
  // emptied first, so a test reads only the text of its latest call.
  int Publish(std::vector<std::string> args) {
    out_.str("");
    err_.str("");
    args.insert(args.begin(), "publish");
    return RunPublishCommand(args, out_, err_);
  }
  // The files below a folder, relative to it.
  static std::vector<std::string> Files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
      if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), folder).string());
    // Directory iteration has no set order, so the names are sorted to be comparable.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Must stay ahead of the two paths below: members are initialised in the order they are
  // declared, and both start from temp_.path().
  TempDir temp_;
  fs::path project_ = temp_.path() / "project";
  fs::path site_ = temp_.path() / "site";
  std::ostringstream out_, err_;
};

TEST_F(PublishTest, TheSiteHoldsThePageThePathListAndWhatItNames) {
  ASSERT_EQ(Publish({project_.string(), site_.string()}), 0) << err_.str();
  std::vector<std::string> expected = {".skelvane-site",
                                       "index.html",
                                       "movies.json",
                                       "project/C18/001r002.C18",
                                       "project/Cam/001r002.Cam",
                                       "project/Img/001r002.mp4",
                                       "project/Img/002r001.flc",
                                       "project/PathList.TXT"};
  // The page's own files are taken from the table built into the program, so a file added to the
  // player needs no change here. They are appended out of order, hence the second sort.
  for (size_t i = 0; i < kPlayerPage.count; ++i) expected.push_back(std::string("player/") + kPlayerPage.files[i].name);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Files(site_), expected);
  for (const char* name : {"PathList.TXT", "Img/001r002.mp4", "Img/002r001.flc", "Cam/001r002.Cam"})
    EXPECT_EQ(ReadWholeFile((site_ / "project" / name).string()), ReadWholeFile((project_ / name).string())) << name;
  EXPECT_EQ(ReadWholeFile((site_ / "movies.json").string()), "{\"movies\":[\"Img/001r002.mp4\",\"Img/002r001.flc\"]}");
  EXPECT_EQ(ReadWholeFile((site_ / "index.html").string()),
            std::string(reinterpret_cast<const char*>(kPlayerPage.Find("index.html")->bytes),
                        kPlayerPage.Find("index.html")->size));
  // Img holds three movies but two are named by the list; the two camera path files are the one in
  // Cam and the one in C18.
  EXPECT_NE(out_.str().find("published 2 movies and 2 camera path files"), std::string::npos) << out_.str();
  EXPECT_NE(out_.str().find("python3 -m http.server --directory " + site_.string()), std::string::npos);

  // Published again, the site is the production as it is now: a movie rendered anew in another type.
  fs::remove(project_ / "Img" / "002r001.flc");
  WriteMovieFile("002r001.webm", 4);
  ASSERT_EQ(Publish({project_.string(), site_.string()}), 0) << err_.str();
  // The new site replaces the old one instead of being written over it, or the earlier .flc would
  // still lie beside the .webm.
  EXPECT_FALSE(fs::exists(site_ / "project" / "Img" / "002r001.flc"));
  EXPECT_TRUE(fs::exists(site_ / "project" / "Img" / "002r001.webm"));
  // Only the project and the site may be left in the temporary folder, so any working folder used
  // while publishing must be gone.
  for (const auto& entry : fs::directory_iterator(temp_.path()))
    EXPECT_TRUE(entry.path() == project_ || entry.path() == site_) << entry.path() << " left behind";
}

TEST_F(PublishTest, AProductionWithFaultsIsPublishedOnlyWhenForced) {
  fs::remove(project_ / "Img" / "001r002.mp4");
  EXPECT_EQ(Publish({project_.string(), site_.string()}), 1);
  EXPECT_NE(out_.str().find("fault: no movie file for 001r002"), std::string::npos) << out_.str();
  // One fault, not two: 002r003 has no movie either, but its line is not counted as a fault.
  EXPECT_NE(err_.str().find("1 fault: nothing is published"), std::string::npos) << err_.str();
  EXPECT_FALSE(fs::exists(site_));
  // With --force the same production gives status 0, and the movie that does exist is copied.
  EXPECT_EQ(Publish({project_.string(), site_.string(), "--force"}), 0) << err_.str();
  EXPECT_TRUE(fs::exists(site_ / "project" / "Img" / "002r001.flc"));
}

TEST_F(PublishTest, NoFolderButANewAnEmptyOrAPublishedOneIsWritten) {
  const fs::path own = temp_.path() / "own";
  fs::create_directories(own);
  WriteWholeFile((own / "notes.txt").string(), "mine");
  const fs::path empty = temp_.path() / "empty";
  fs::create_directories(empty);
  // The refused targets are a folder with foreign files, one inside the project, one that contains
  // the project, and a file of the project itself. The empty folder is the one accepted.
  const struct {
    fs::path site;
    int status;
    const char* says;
  } cases[] = {
      {own, 1, "holds files of its own"},
      {project_ / "site", 1, "cannot hold the project folder or lie inside it"},
      {temp_.path(), 1, "cannot hold the project folder or lie inside it"},
      {project_ / "PathList.TXT", 1, "cannot hold the project folder"},
      {empty, 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.site);
    EXPECT_EQ(Publish({project_.string(), c.site.string()}), c.status);
    // For the accepted case the text looked for is empty, which is found in any string, so there
    // the status alone decides.
    EXPECT_NE(err_.str().find(c.says), std::string::npos) << err_.str();
  }
  // A refusal must also leave the disk as it was: the foreign file keeps its text and no site
  // appears inside the project.
  EXPECT_EQ(ReadWholeFile((own / "notes.txt").string()), "mine");
  EXPECT_FALSE(fs::exists(project_ / "site"));
  EXPECT_TRUE(fs::exists(empty / "movies.json"));
  // A missing site argument and a missing project folder give 2, unlike the refused targets above.
  EXPECT_EQ(Publish({project_.string()}), 2);
  EXPECT_EQ(Publish({(temp_.path() / "none").string(), site_.string()}), 2);
}

}  // namespace
}  // namespace host
