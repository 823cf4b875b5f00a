// The path list written for small networks and compared byte for byte with lists worked out by hand from
// the link, exit and branch rules; the camera path files of every listed movie; the refusals, which keep an
// earlier list as it was.
#include "plugin/production/path_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "host/ui/dialog_actions.h"
#include "tests/plugin/production/movie_network.h"

namespace skelvane {

namespace {

namespace fs = std::filesystem;
using testing_support::CameraViews;

const std::string kDirectSection = "\n; ---- Flics approaching directly to vista point center ---\n\n";
const std::string kVistaSection = "\n; ---- Vista Flics ???v??? ---\n\n";
// A line that ends where no movie departs within a right angle of its last view.
const std::string kDeadEnd = " +Exit    N Exit    Exit    Exit    1 100    Exit";

// A float of a camera path record, little-endian.
float FloatAt(const std::string& bytes, size_t offset) {
  uint32_t bits = 0;
  for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The header as it stands once the count went over its first blanks.
std::string Header(const std::string& count) {
  return count + std::string(20 - count.size(), ' ') + "; total number of cameras/movies \n\n";
}

class PathListTest : public testing_support::MovieNetworkTest {
 protected:
  std::string List() const { return ReadWholeFile(ProjectFile("PathList.TXT")); }

  // Every movie line's two camera path files, one record per frame 0 to frames, each from the camera
  // that the line's identifier names.
  void ExpectCameraPathFiles(const std::string& list) {
    std::istringstream lines(list);
    std::string line;
    int movies = 0;
    while (std::getline(lines, line)) {
      std::istringstream fields(line);
      std::string number, id;
      int frames = 0;
      if (!(fields >> number >> id >> frames) || number[0] == ';') continue;
      ++movies;
      EXPECT_EQ(fs::file_size(ProjectFile("Cam/" + id + ".Cam")), (frames + 1u) * 62u) << id;
      EXPECT_EQ(fs::file_size(ProjectFile("C18/" + id + ".C18")), (frames + 1u) * 18u) << id;
      const std::string camera = std::string(id[3] == 'v' ? "CamV" : "CamR") + id.substr(0, 3) + "to" + id.substr(4);
      SceneNode* node = host.GetNodeByName(camera.c_str());
      ASSERT_NE(node, nullptr) << camera;
      const std::string records = ReadWholeFile(ProjectFile("Cam/" + id + ".Cam"));
      for (int frame : {0, 1, frames}) {
        Matrix3 tm = node->GetNodeTM(frame * GetTicksPerFrame());
        tm.NoScale();
        const size_t forward = static_cast<size_t>(frame) * 62 + 18;
        const Point3 view(FloatAt(records, forward), FloatAt(records, forward + 4), FloatAt(records, forward + 8));
        EXPECT_EQ(view, -tm.GetRow(2)) << id << " frame " << frame;
      }
    }
    EXPECT_GT(movies, 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(ProjectFile("Cam")), fs::directory_iterator()), movies);
  }

  // A Vista Point VP901to902 whose exits 3, 2, 1, 4 lie east, north, west and south of it, with its four
  // radial Rails (both cameras each), every production camera, and the turns: from each exit to the next
  // one counter-clockwise is a left turn, back again a right turn.
  void VistaNetwork() {
    Gates({1, 2, 3, 4, 901, 902});
    struct Radial {
      int outer, centre;
      int inward;  // degrees
    };
    for (const Radial& r : {Radial{1, 901, 0}, Radial{3, 901, 180}, Radial{2, 902, 270}, Radial{4, 902, 90}}) {
      Rail(r.outer, r.centre, true, true, 12);
      Camera(CameraName('R', r.outer, r.centre).c_str(), 12, r.inward);
      Camera(CameraName('R', r.centre, r.outer).c_str(), 12, r.inward + 180);
    }
    VistaPoint(901, 902, {3, 2, 1, 4}, 9);
    const int heading[5] = {0, 180, 90, 0, 270};  // of exits 1 to 4
    for (int from = 1; from <= 4; ++from) {
      for (int to = 1; to <= 4; ++to) {
        const int turn = ((heading[to] - heading[from]) + 360) % 360;
        if (turn != 90 && turn != 270) continue;
        const int sense = turn == 90 ? 10 : -10;  // left, counter-clockwise, is a larger angle
        Camera(CameraName('V', from, to).c_str(), 9, {heading[from], heading[from] + sense, heading[from] + turn});
      }
    }
  }
  static std::string CameraName(char kind, int from, int to) {
    char name[16];
    std::snprintf(name, sizeof name, "Cam%c%03dto%03d", kind, from, to);
    return name;
  }
};

TEST_F(PathListTest, RailsWithoutJunctionsEndInExitsAndLinkTheirOtherDirection) {
  struct Case {
    const char* what;
    std::function<void()> build;
    std::string expected;
  };
  const Case cases[] = {
      {"one camera of one Rail",
       [this] {
         Gates({1, 2});
         Rail(1, 2, true, false, 10);
         Camera("CamR001to002", 10, 0);
       },
       Header("1") + "   1 001r002    10 +*      " + kDeadEnd + "\n" + kDirectSection + kVistaSection},
      // 002r001 begins where 003r002 ends, looking the same way; 003r002 ends where 002r001 begins, its
      // only exit, so links back to itself.
      {"two Rails in a row, both directions",
       [this] {
         Gates({1, 2, 3});
         Rail(1, 2, true, true, 10);
         Rail(2, 3, true, true, 10);
         Camera("CamR001to002", 10, 0);
         Camera("CamR002to001", 10, 180);
         Camera("CamR002to003", 10, 0);
         Camera("CamR003to002", 10, 180);
       },
       Header("4") + "   1 001r002    10 +*       +002r003 N 002r003 002r003 002r003 1 100 002r003\n" +
           "   2 002r001    10 -003r002" + kDeadEnd + "\n" + "   3 002r003    10 +*      " + kDeadEnd + "\n" +
           "   4 003r002    10 +*       -*       N 002r001 002r001 002r001 1 100 002r001\n" + kDirectSection +
           kVistaSection},
  };
  for (const Case& c : cases) {
    host.Reset();
    fs::remove_all(project.path());
    fs::create_directory(project.path());
    c.build();
    ASSERT_TRUE(WritePathList()) << c.what << ": " << LastMessage();
    EXPECT_EQ(List(), c.expected) << c.what;
    ExpectCameraPathFiles(c.expected);
  }
}

TEST_F(PathListTest, AJunctionBranchesLeftForwardAndRightByTheTurnsOfItsExits) {
  struct Departure {
    int to;
    CameraViews views;
  };
  struct Case {
    const char* what;
    std::vector<Departure> departures;
    std::string expected;
  };
  const Case cases[] = {
      // Turns 0, left and right; the end link is the departure to the highest number.
      {"three exits",
       {{6, {0, 0, 0}}, {7, {40, 50, 40}}, {8, {320, 310, 320}}},
       Header("4") +
           "   1 001r005    10 +*       +005r008 N 005r007 005r006 005r008 3  33 005r007 34 005r006 33 005r008\n" +
           "   2 005r006    10 +005r008" + kDeadEnd + "\n" + "   3 005r007    10 +*      " + kDeadEnd + "\n" +
           "   4 005r008    10 +*      " + kDeadEnd + "\n" + kDirectSection + kVistaSection},
      // Left is the smaller turn, forward the one of smaller size, here the same exit.
      {"two exits",
       {{6, {0, 20, 0}}, {7, {320, 310, 320}}},
       Header("3") + "   1 001r005    10 +*       +005r007 N 005r006 005r007 005r007 2  50 005r006 50 005r007\n" +
           "   2 005r006    10 +005r007" + kDeadEnd + "\n" + "   3 005r007    10 +*      " + kDeadEnd + "\n" +
           kDirectSection + kVistaSection},
      // Both exits at right angles, turning left alike: the second found is left and forward. Neither
      // looks close enough to the arrival's end to be its end link.
      {"two exits with equal turns",
       {{6, {90, 180, 90}}, {7, {270, 0, 270}}},
       Header("3") + "   1 001r005    10 +*       -*       N 005r007 005r007 005r006 2  50 005r007 50 005r006\n" +
           "   2 005r006    10 +*      " + kDeadEnd + "\n" + "   3 005r007    10 +*      " + kDeadEnd + "\n" +
           kDirectSection + kVistaSection},
  };
  for (const Case& c : cases) {
    host.Reset();
    fs::remove_all(project.path());
    fs::create_directory(project.path());
    Gates({1, 5, 6, 7, 8});
    Rail(1, 5, true, false, 10);
    Camera("CamR001to005", 10, 0);
    for (const Departure& d : c.departures) {
      Rail(5, d.to, true, false, 10);
      Camera(CameraName('R', 5, d.to).c_str(), 10, d.views);
    }
    ASSERT_TRUE(WritePathList()) << c.what << ": " << LastMessage();
    EXPECT_EQ(List(), c.expected) << c.what;
  }
}

TEST_F(PathListTest, AVistaPointGivesEachApproachItsTurnsAndEachTurnItsEntriesAndBranches) {
  VistaNetwork();
  ASSERT_TRUE(WritePathList()) << LastMessage();
  const std::string expected =
      Header("16") + "   1 901r001    12 -003r901" + kDeadEnd + "\n" + "   2 901r003    12 +*      " + kDeadEnd + "\n" +
      "   3 902r002    12 -004r902" + kDeadEnd + "\n" + "   4 902r004    12 +*      " + kDeadEnd + "\n" +
      kDirectSection +
      "   5 001r901    12 +*       +901r003 N 003v002 901r003 003v004 1 0\n"
      "   6 002r902    12 +*       +902r004 N 004v003 902r004 004v001 1 0\n"
      "   7 003r901    12 +*       -*       N 001v004 901r001 001v002 1 0\n"
      "   8 004r902    12 +*       -*       N 002v001 902r002 002v003 1 0\n" +
      kVistaSection +
      "   9 001v002     9 -003r901 -004r902 V 002v001 902r002 002v003 3  33 002v001 33 001v002 34 002v003\n"
      "  10 001v004     9 -003r901 +902r004 V 004v003 902r004 004v001 3  33 001v004 33 004v001 34 004v003\n"
      "  11 002v001     9 -004r902 -003r901 V 001v004 901r001 001v002 3  33 002v001 33 001v002 34 001v004\n"
      "  12 002v003     9 -004r902 +901r003 V 003v002 901r003 003v004 3  33 003v002 33 002v003 34 003v004\n"
      "  13 003v002     9 +901r003 -004r902 V 002v001 902r002 002v003 3  33 003v002 33 002v003 34 002v001\n"
      "  14 003v004     9 +901r003 +902r004 V 004v003 902r004 004v001 3  33 004v003 33 003v004 34 004v001\n"
      "  15 004v001     9 +902r004 -003r901 V 001v004 901r001 001v002 3  33 001v004 33 004v001 34 001v002\n"
      "  16 004v003     9 +902r004 +901r003 V 003v002 901r003 003v004 3  33 004v003 33 003v004 34 003v002\n";
  EXPECT_EQ(List(), expected);
  ExpectCameraPathFiles(expected);
}

TEST_F(PathListTest, AFailingLineStopsTheListAndKeepsTheEarlierOne) {
  struct Case {
    const char* what;
    std::function<void()> build;
    const char* message;
  };
  const Case cases[] = {
      {"no cameras yet",
       [this] {
         Gates({1, 2});
         Rail(1, 2, true, true, 10);
       },
       "Camera is invalid|Name=<CamR001to002>\\n\\r\\n\\rCheck if your scene is consistent"},
      {"a Rail without frames",
       [this] {
         Gates({1, 2});
         Rail(1, 2, true, false, 0);
         Camera("CamR001to002", 10, 0);
       },
       "Camera is invalid|Name=<CamR001to002>\\n\\r\\n\\rCheck if your scene is consistent"},
      {"four exits",
       [this] {
         Gates({1, 5, 6, 7, 8, 9});
         Rail(1, 5, true, false, 10);
         Camera("CamR001to005", 10, 0);
         for (int to : {6, 7, 8, 9}) {
           Rail(5, to, true, false, 10);
           Camera(CameraName('R', 5, to).c_str(), 10, 0);
         }
       },
       "Camera has more than 3 exits|Camera name: <CamR001to005>"},
      {"no way on from the centre",
       [this] {
         VistaNetwork();
         host.DeleteNode(host.GetNodeByName("CamR901to003"));
         IParamBlock* block = host.GetNodeByName("Rail003to901")->GetObjectRef()->GetParamBlock();
         block->SetValue(kRailBackwardCamera, 0, 0);
         Redraw();
       },
       "Forward branch not found for|Camera <CamR001to901>"},
      {"both turns from the far exit to the right",
       [this] {
         VistaNetwork();
         host.DeleteNode(host.GetNodeByName("CamV003to002"));
         Camera("CamV003to002", 9, {0, 350, 90});
       },
       "Left branch not found for|Camera <CamR001to901>"},
      {"both turns from the far exit to the left",
       [this] {
         VistaNetwork();
         host.DeleteNode(host.GetNodeByName("CamV003to004"));
         Camera("CamV003to004", 9, {0, 10, 270});
       },
       "Right branch not found for|Camera <CamR001to901>"},
      {"no movie out of the centre to an exit",
       [this] {
         VistaNetwork();
         for (const char* name : {"CamR902to002", "CamR004to902"}) host.DeleteNode(host.GetNodeByName(name));
         host.GetNodeByName("Rail002to902")->GetObjectRef()->GetParamBlock()->SetValue(kRailBackwardCamera, 0, 0);
         host.GetNodeByName("Rail004to902")->GetObjectRef()->GetParamBlock()->SetValue(kRailForwardCamera, 0, 0);
         Redraw();
       },
       "Entrance/Exit missing|For VP 902v901"},
  };
  const std::string earlier = "1 an earlier list\n";
  for (const Case& c : cases) {
    host.Reset();
    fs::remove_all(project.path());
    fs::create_directory(project.path());
    c.build();
    WriteWholeFile(ProjectFile("PathList.TXT"), earlier);
    EXPECT_FALSE(WritePathList()) << c.what;
    EXPECT_EQ(LastMessage(), c.message) << c.what;
    EXPECT_EQ(List(), earlier) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(project.path()), fs::directory_iterator()), 6) << c.what;
  }
}

TEST_F(PathListTest, TheAuthorCanStopBeforeAnythingIsWritten) {
  Gates({1, 2});
  Rail(1, 2, true, false, 10);
  Camera("CamR001to002", 10, 0);
  theSettings.bitmapWidth = 512;
  theSettings.aspectRatio = 1.25f;
  const std::string earlier = "1 an earlier list\n";
  fs::create_directories(ProjectFile("Cam"));
  WriteWholeFile(ProjectFile("PathList.TXT"), earlier);

  // Cancel in the check's summary, in the confirmation dialog, and No to overwriting.
  person.QueueMessageAnswer(IDCANCEL);
  EXPECT_FALSE(WritePathList());
  person.QueueDialogAction(kDialogPrepareRendering, host::PressAction(1131));
  EXPECT_FALSE(WritePathList());
  EXPECT_EQ(person.shownTexts[kDialogPrepareRendering][kPrepareProjectFolder], project.path().string());
  EXPECT_EQ(person.shownTexts[kDialogPrepareRendering][kPrepareWidth], "512");
  EXPECT_EQ(person.shownTexts[kDialogPrepareRendering][kPrepareAspectRatio], "1.25");
  person.QueueMessageAnswer(IDOK);
  person.QueueMessageAnswer(IDNO);
  EXPECT_FALSE(WritePathList());
  EXPECT_EQ(LastMessage(), "File already exists|" + ProjectFile("PathList.TXT") + "\\n\\r\\n\\rOwerwrite it?");
  EXPECT_EQ(List(), earlier);
  EXPECT_TRUE(fs::is_empty(ProjectFile("Cam")));

  // Yes replaces it; a trailing separator of the project folder is dropped for good.
  std::snprintf(theSettings.projectFolder, sizeof theSettings.projectFolder, "%s", project.folder().c_str());
  EXPECT_TRUE(WritePathList());
  EXPECT_EQ(theSettings.projectFolder, project.path().string());
  EXPECT_EQ(List().substr(0, 4), "1   ");
}

}  // namespace

}  // namespace skelvane
