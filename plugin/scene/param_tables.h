// The parameters of Gates and Passes, Rails and Vista Points: index, field, host name, type, default,
// spinner range and step. One table per class, shared by the rollups, the text file and the engine.
#pragma once

#include <span>

#include "host/sdk/param_block.h"
#include "host/sdk/param_map.h"

namespace skelvane {

enum class ParamControl { FloatSpinner, IntSpinner, CheckBox, RadioButtons };

// The Settings field a default is taken from; None for a fixed default.
enum class SettingsDefault {
  None,
  GatePassSpeed,
  GatePassSize,
  RailRadius,
  RailSides,
  SegmentationType,
  SegmentationValue,
  VpFrames
};

struct ParamDescription {
  int index;
  const char* field;  // the record's field
  const char* name;   // the name given to the host; empty for none
  ParamType type;
  ParamControl control;
  double builtInDefault;  // the fixed default, or the built-in Settings value
  SettingsDefault settingsDefault;
  // Spinner range and step; a check box runs 0 to 1 and radio buttons 0 to 2, both with step 0.
  double minimum, maximum, step;
  bool worldUnits;  // a world distance rather than a plain number
};

std::span<const ParamDescription> GatePassParamTable();
std::span<const ParamDescription> RailParamTable();
std::span<const ParamDescription> VistaPointParamTable();

// The default of a new object: from theSettings where the default names them.
double ParamDefault(const ParamDescription& param);
// The host name of that index; "" for an index the table does not have.
const char* ParamName(std::span<const ParamDescription> table, int index);
// The parameter block layout: one constant entry of the table's type per index, id = index.
void MakeParamBlockEntries(std::span<const ParamDescription> table, ParamBlockEntry* entries);
// A new parameter block of that layout; its values are the block's own until the defaults are set.
IParamBlock* CreateTableBlock(std::span<const ParamDescription> table, int version);
// Every parameter of the block at its default, the Settings ones as they are now.
void SetTableDefaults(IParamBlock* block, std::span<const ParamDescription> table);

// A spinner of the parameter's type, range and step; world distances measure in world units.
ParamUIDesc TableSpinner(const ParamDescription& param, int editId, int spinnerId);

}  // namespace skelvane
