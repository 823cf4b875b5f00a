/*
 * Checks the parameter tables for gates and Passes, rails and vista points: order, host names,
 * value types and defaults. Other code subscripts these tables with enumerators such as
 * kRailSides, so an entry's position has to equal its index. Defaults are asked for through
 * ParamDefault, which follows the global theSettings at the time of the call. Tests that change
 * theSettings therefore save it first and put it back at the end.
 */
#include "plugin/scene/param_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "plugin/scene/network_model.h"
#include "plugin/settings/settings.h"

namespace skelvane {

namespace {

// Runs from -1 to the table size inclusive, so the first and last names come from indices just
// outside the table and are expected to be empty. A table of 5 entries gives 7 names.
std::vector<std::string> Names(std::span<const ParamDescription> table) {
  std::vector<std::string> names;
  for (int i = -1; i <= static_cast<int>(table.size()); ++i) names.push_back(ParamName(table, i));
  return names;
}

TEST(ParamTables, EntriesSitAtTheirIndicesWithTheirHostNames) {
  for (auto table : {GatePassParamTable(), RailParamTable(), VistaPointParamTable()})
    for (size_t i = 0; i < table.size(); ++i) EXPECT_EQ(table[i].index, static_cast<int>(i));

  EXPECT_EQ(Names(GatePassParamTable()), (std::vector<std::string>{"", "Speed", "Forced Pitch", "Tension Backward",
                                                                   "Tension Forward", "Display size", ""}));
  // The first empty string belongs to index -1, the second to entry 0, which has no host name of
  // its own. The comparison is exact, capitals and spelling included, and the 20 entries run from
  // index 0 to 19.
  EXPECT_EQ(Names(RailParamTable()), (std::vector<std::string>{"",
                                                               "",
                                                               "From-Forward",
                                                               "From-Cap",
                                                               "From-Tension",
                                                               "To-Forward",
                                                               "To-Cap",
                                                               "To-Tension",
                                                               "Radius",
                                                               "Sides",
                                                               "Segmentation type",
                                                               "Segmetation parameter",
                                                               "Default Tension",
                                                               "Gravitation excluded",
                                                               "Create Forward camera",
                                                               "Create Backward Camera",
                                                               "Use Forced Roll",
                                                               "Forced Roll starts",
                                                               "Forced Roll ends",
                                                               "Forced Roll Peak location",
                                                               "Forced Roll Peak angle",
                                                               ""}));
  EXPECT_EQ(Names(VistaPointParamTable()), (std::vector<std::string>{"", "", "Frames", ""}));
}

TEST(ParamTables, RailIntegersAreWhereTheBlockHasThem) {
  // Indices of the whole-number rail parameters; the comparison below works both ways, so an Int
  // outside this set fails just as a listed index of another type does.
  const std::set<int> integers = {0, 1, 2, 4, 5, 8, 9, 12, 13, 14, 15};
  for (const ParamDescription& p : RailParamTable())
    EXPECT_EQ(p.type == ParamType::Int, integers.count(p.index) == 1) << p.field;
  for (const ParamDescription& p : GatePassParamTable()) EXPECT_EQ(p.type, ParamType::Float) << p.field;
  for (const ParamDescription& p : VistaPointParamTable()) EXPECT_EQ(p.type, ParamType::Int) << p.field;

  ParamBlockEntry entries[kRailParamCount];
  // The entries array must have room for the whole table, here kRailParamCount entries.
  MakeParamBlockEntries(RailParamTable(), entries);
  EXPECT_EQ(entries[8].type, ParamType::Int);
  EXPECT_EQ(entries[19].type, ParamType::Float);
  EXPECT_EQ(entries[19].id, 19);
  EXPECT_FALSE(entries[3].animatable);
}

TEST(ParamTables, SettingsBasedDefaultsFollowTheSettings) {
  const Settings saved = theSettings;
  // The tables are fetched before the settings change. The new values seen below show that a
  // default is worked out when asked for and not fixed in the table.
  auto rail = RailParamTable();
  auto gate = GatePassParamTable();
  auto vista = VistaPointParamTable();
  // These first checks rely on the settings as they stand when the test starts.
  EXPECT_EQ(ParamDefault(rail[kRailSides]), 6);
  EXPECT_EQ(ParamDefault(rail[kRailForcedRollPeakAngle]), 30);
  EXPECT_FLOAT_EQ(ParamDefault(rail[kRailForcedRollEnd]), 0.9);

  theSettings.gatePassSpeed = 55;
  theSettings.gatePassSize = 4;
  theSettings.railRadius = 3;
  theSettings.railSides = 9;
  theSettings.segmentationType = 0;
  theSettings.segmentationValue = 7;
  theSettings.vpFrames = 40;
  EXPECT_EQ(ParamDefault(gate[kGatePassSpeed]), 55);
  EXPECT_EQ(ParamDefault(gate[kGatePassDisplaySize]), 4);
  // No setting was changed for this one; it stays 0, as the refresh flag further down stays 1.
  EXPECT_EQ(ParamDefault(gate[kGatePassForcedPitch]), 0);
  EXPECT_EQ(ParamDefault(rail[kRailRadius]), 3);
  EXPECT_EQ(ParamDefault(rail[kRailSides]), 9);
  EXPECT_EQ(ParamDefault(rail[kRailSegmentationType]), 0);
  EXPECT_EQ(ParamDefault(rail[kRailSegmentationValue]), 7);
  EXPECT_EQ(ParamDefault(vista[kVistaFrames]), 40);
  EXPECT_EQ(ParamDefault(vista[kVistaRefreshSelected]), 1);
  theSettings = saved;
}

TEST(ParamTables, ANewBlockHoldsEveryDefaultInTheTablesType) {
  const Settings saved = theSettings;
  // Values set just before the block is made, so a block filled from older defaults would fail on
  // 11 sides or 48 frames.
  theSettings.railSides = 11;
  theSettings.vpFrames = 48;
  for (auto table : {RailParamTable(), VistaPointParamTable()}) {
    IParamBlock* block = CreateTableBlock(table, 1);
    ASSERT_NE(block, nullptr);
    SetTableDefaults(block, table);
    for (const ParamDescription& p : table) {
      // The type of the variable picks the GetValue overload, so each parameter is read in its
      // table type. Starting from -1 keeps a value that was never written from passing as a
      // default of 0.
      if (p.type == ParamType::Int) {
        int value = -1;
        ASSERT_TRUE(block->GetValue(p.index, 0, value)) << p.field;
        EXPECT_EQ(value, static_cast<int>(ParamDefault(p))) << p.field;
      } else {
        float value = -1;
        ASSERT_TRUE(block->GetValue(p.index, 0, value)) << p.field;
        EXPECT_FLOAT_EQ(value, static_cast<float>(ParamDefault(p))) << p.field;
      }
    }
    // The test owns the block it created and has to release it before the next table's turn.
    block->DeleteThis();
  }
  EXPECT_EQ(ParamDefault(RailParamTable()[kRailSides]), 11);
  theSettings = saved;
}

}  // namespace

}  // namespace skelvane
