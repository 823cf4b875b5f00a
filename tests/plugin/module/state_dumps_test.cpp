/*
 * Fills a settings record by hand and compares the text lines dumped from it, one for a field or a
 * listed shape point.
 */
#include "plugin/module/state_dumps.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace skelvane;

TEST(StateDumps, EveryFieldByItsNameInRecordOrder) {
  Settings s;
  std::strcpy(s.projectFolder, "/work/My Project");
  s.railSides = 8;
  std::vector<std::string> lines = DumpSettings(s);
  // The count holds for a record without shape points; each listed point adds a line after
  // railShape.pointCount and moves the later ones down.
  ASSERT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines.front(), "gatePassSpeed 100");
  EXPECT_EQ(lines[5], "railSides 8");
  EXPECT_EQ(lines[8], "gravitation 9.80000019");
  // Nine significant digits are enough to get the same float back, so 9.8f shows its rounding.
  EXPECT_EQ(lines[25], "projectFolder \"/work/My Project\"");
  EXPECT_EQ(lines.back(), "railShapeOffset 0");
}

TEST(StateDumps, OnlyTheShapePointsThatExistAreListed) {
  Settings s;
  std::strcpy(s.railShape.name, "Oval");
  s.railShape.pointCount = 2;
  s.railShape.points[0] = {1, 2, 0};
  s.railShape.points[1] = {-1, 2.5f, 0.5f};
  std::vector<std::string> lines = DumpSettings(s);
  auto at = std::find(lines.begin(), lines.end(), "railShape.name \"Oval\"");
  ASSERT_NE(at, lines.end());
  EXPECT_EQ(std::vector<std::string>(at, at + 5),
            (std::vector<std::string>{"railShape.name \"Oval\"", "railShape.pointCount 2", "railShape.points[0] 1 2 0",
                                      "railShape.points[1] -1 2.5 0.5", "railShape.textureLength 0"}));

  // A count outside the array is limited to it: -3 lists no point, 1000 lists kRailShapeMaxPoints.
  for (int damaged : {-3, 1000}) {
    s.railShape.pointCount = damaged;
    std::vector<std::string> shown = DumpSettings(s);
    long points = std::count_if(shown.begin(), shown.end(),
                                [](const std::string& l) { return l.starts_with("railShape.points"); });
    EXPECT_EQ(points, damaged < 0 ? 0 : kRailShapeMaxPoints);
  }
  // A name without its terminator stops at the field's end.
  std::memset(s.railShape.name, 'a', sizeof s.railShape.name);
  // The count is still 1000 here, but the name stands before the points, so its index stays 30.
  EXPECT_EQ(DumpSettings(s)[30], "railShape.name \"" + std::string(256, 'a') + "\"");
}

}  // namespace
