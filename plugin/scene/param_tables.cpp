/*
 * Describes the parameters of the scene objects in constant tables and turns a table into what the
 * host needs: a block layout, starting values and spinners. A new object's block comes from
 * CreateTableBlock and is then filled by SetTableDefaults, in that order and with the same table,
 * because both address entries by the row's index. ParamDefault sits between the tables and
 * theSettings and picks the source of each starting value. The tables themselves are fixed at
 * compile time, so theSettings is the only changing state read here.
 */
#include "plugin/scene/param_tables.h"

#include <vector>

#include "plugin/scene/network_model.h"
#include "plugin/settings/settings.h"

namespace skelvane {

namespace {

constexpr ParamType F = ParamType::Float;
constexpr ParamType I = ParamType::Int;
constexpr ParamControl kSpinF = ParamControl::FloatSpinner;
constexpr ParamControl kSpinI = ParamControl::IntSpinner;
constexpr ParamControl kCheck = ParamControl::CheckBox;
constexpr ParamControl kRadio = ParamControl::RadioButtons;
// Marks a row whose starting value is its own built-in number; in the other rows ParamDefault
// passes over that number and reads theSettings.
constexpr SettingsDefault kFixed = SettingsDefault::None;

// Rows have to stand in index order, since ParamName uses the index as a row position while the
// block functions use the index stored in the row. The lower limit of speed is 1e-8 rather than 0,
// which keeps zero out of the spinner's range. Display size is the one row here measured in world
// units.
constexpr ParamDescription kGatePass[] = {
    {kGatePassSpeed, "speed", "Speed", F, kSpinF, 100, SettingsDefault::GatePassSpeed, 1e-8, 1e8, 10, false},
    {kGatePassForcedPitch, "forcedPitch", "Forced Pitch", F, kSpinF, 0, kFixed, 0, 180, 5, false},
    {kGatePassTensionBackward, "tensionBackward", "Tension Backward", F, kSpinF, 0, kFixed, 0, 100, 0.2, false},
    {kGatePassTensionForward, "tensionForward", "Tension Forward", F, kSpinF, 0, kFixed, 0, 100, 0.2, false},
    {kGatePassDisplaySize, "displaySize", "Display size", F, kSpinF, 10, SettingsDefault::GatePassSize, 0, 1e8, 10,
     true},
};

// The refresh row has an empty name, so ParamName gives the same "" for it as for an index outside
// the table. The three forced roll positions share the range 0 to 1 and start in rising order,
// 0.1, 0.5 and 0.9 for start, peak and end, but nothing here holds them in that order later. The
// peak angle is signed, from -180 to 180.
constexpr ParamDescription kRail[] = {
    {kRailRefreshSelected, "refreshSelected", "", I, kCheck, 1, kFixed, 0, 1, 0, false},
    {kRailFromForward, "fromForward", "From-Forward", I, kCheck, 1, kFixed, 0, 1, 0, false},
    {kRailFromCap, "fromCap", "From-Cap", I, kCheck, 0, kFixed, 0, 1, 0, false},
    {kRailFromTension, "fromTension", "From-Tension", F, kSpinF, 0, kFixed, 0, 10, 0.5, false},
    {kRailToForward, "toForward", "To-Forward", I, kCheck, 0, kFixed, 0, 1, 0, false},
    {kRailToCap, "toCap", "To-Cap", I, kCheck, 0, kFixed, 0, 1, 0, false},
    {kRailToTension, "toTension", "To-Tension", F, kSpinF, 0, kFixed, 0, 10, 0.5, false},
    {kRailRadius, "radius", "Radius", F, kSpinF, 10, SettingsDefault::RailRadius, 0, 10000, 1, false},
    {kRailSides, "sides", "Sides", I, kSpinI, 6, SettingsDefault::RailSides, 3, 16, 1, false},
    {kRailSegmentationType, "segmentationType", "Segmentation type", I, kRadio, 2, SettingsDefault::SegmentationType, 0,
     2, 0, false},
    {kRailSegmentationValue, "segmentationValue", "Segmetation parameter", F, kSpinF, 1,
     SettingsDefault::SegmentationValue, 0, 10000, 1, false},
    {kRailDefaultTension, "defaultTension", "Default Tension", F, kSpinF, 1, kFixed, 0, 10, 0.5, false},
    {kRailGravitationExcluded, "gravitationExcluded", "Gravitation excluded", I, kCheck, 0, kFixed, 0, 1, 0, false},
    {kRailForwardCamera, "forwardCamera", "Create Forward camera", I, kCheck, 1, kFixed, 0, 1, 0, false},
    {kRailBackwardCamera, "backwardCamera", "Create Backward Camera", I, kCheck, 1, kFixed, 0, 1, 0, false},
    {kRailForcedRollOn, "forcedRollOn", "Use Forced Roll", I, kCheck, 0, kFixed, 0, 1, 0, false},
    {kRailForcedRollStart, "forcedRollStart", "Forced Roll starts", F, kSpinF, 0.1, kFixed, 0, 1, 0.1, false},
    {kRailForcedRollEnd, "forcedRollEnd", "Forced Roll ends", F, kSpinF, 0.9, kFixed, 0, 1, 0.1, false},
    {kRailForcedRollPeakAt, "forcedRollPeakAt", "Forced Roll Peak location", F, kSpinF, 0.5, kFixed, 0, 1, 0.1, false},
    {kRailForcedRollPeakAngle, "forcedRollPeakAngle", "Forced Roll Peak angle", F, kSpinF, 30, kFixed, -180, 180, 1,
     false},
};

constexpr ParamDescription kVistaPoint[] = {
    {kVistaRefreshSelected, "refreshSelected", "", I, kCheck, 1, kFixed, 0, 1, 0, false},
    {kVistaFrames, "frames", "Frames", I, kSpinI, 32, SettingsDefault::VpFrames, 6, 120, 2, false},
};

// A row added without raising the count, or the reverse, stops the build here. Two rows in the
// wrong order are not noticed.
static_assert(std::size(kGatePass) == kGatePassParamCount);
static_assert(std::size(kRail) == kRailParamCount);
static_assert(std::size(kVistaPoint) == kVistaParamCount);

}  // namespace

// The spans view arrays that last as long as the program, so callers may keep them and have
// nothing to free.
std::span<const ParamDescription> GatePassParamTable() { return kGatePass; }
std::span<const ParamDescription> RailParamTable() { return kRail; }
std::span<const ParamDescription> VistaPointParamTable() { return kVistaPoint; }

// Reads theSettings at the moment of the call, so a changed setting reaches the objects given
// their defaults afterwards. Whole numbers travel as double too and are cast back by
// SetTableDefaults.
double ParamDefault(const ParamDescription& param) {
  const Settings& s = theSettings;
  switch (param.settingsDefault) {
    case SettingsDefault::None:
      return param.builtInDefault;
    case SettingsDefault::GatePassSpeed:
      return s.gatePassSpeed;
    case SettingsDefault::GatePassSize:
      return s.gatePassSize;
    case SettingsDefault::RailRadius:
      return s.railRadius;
    case SettingsDefault::RailSides:
      return s.railSides;
    case SettingsDefault::SegmentationType:
      return s.segmentationType;
    case SettingsDefault::SegmentationValue:
      return s.segmentationValue;
    case SettingsDefault::VpFrames:
      return s.vpFrames;
  }
  // Each enumerator returns above, so this only serves a value without a case. A new Settings
  // default needs its own case, or it quietly gets the built-in number.
  return param.builtInDefault;
}

const char* ParamName(std::span<const ParamDescription> table, int index) {
  if (index < 0 || static_cast<size_t>(index) >= table.size()) return "";
  return table[index].name;
}

// The caller provides room for table.size() entries. Position i and the id agree only while the
// rows are in index order.
void MakeParamBlockEntries(std::span<const ParamDescription> table, ParamBlockEntry* entries) {
  for (size_t i = 0; i < table.size(); ++i) {
    entries[i].type = table[i].type;
    entries[i].animatable = false;
    entries[i].id = table[i].index;
  }
}

IParamBlock* CreateTableBlock(std::span<const ParamDescription> table, int version) {
  // The entries live until this function returns; CreateParameterBlock gets them for the length of
  // the call only.
  std::vector<ParamBlockEntry> entries(table.size());
  MakeParamBlockEntries(table, entries.data());
  return CreateParameterBlock(entries.data(), static_cast<int>(entries.size()), version);
}

void SetTableDefaults(IParamBlock* block, std::span<const ParamDescription> table) {
  for (const ParamDescription& param : table) {
    // The cast picks the SetValue overload, which has to match the entry type laid out by
    // MakeParamBlockEntries. The int cast drops any fraction, and the row's minimum and maximum
    // are not applied, so a setting outside the spinner range is stored as it is.
    if (param.type == ParamType::Int)
      block->SetValue(param.index, 0, static_cast<int>(ParamDefault(param)));
    else
      block->SetValue(param.index, 0, static_cast<float>(ParamDefault(param)));
  }
}

// Looks at the type but not at the control, so it is up to the caller to pass a spinner row; a
// check box row would come out as an integer spinner from 0 to 1. The limits narrow to float,
// which holds 1e8 exactly and 1e-8 to the nearest value.
ParamUIDesc TableSpinner(const ParamDescription& param, int editId, int spinnerId) {
  EditSpinnerType type = param.type == ParamType::Int ? EDITTYPE_INT : EDITTYPE_FLOAT;
  return ParamUIDesc(param.index, type, editId, spinnerId, static_cast<float>(param.minimum),
                     static_cast<float>(param.maximum), static_cast<float>(param.step),
                     param.worldUnits ? stdWorldDim : defaultDim);
}

}  // namespace skelvane
