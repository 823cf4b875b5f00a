/*
 * Turns one row of a parameter table into a spinner: an Int parameter gets an integer field, any
 * other type a float one.
 */
#include "plugin/objects/rollup_controls.h"

namespace skelvane {

ParamUIDesc TableSpinner(const ParamDescription& param, int editId, int spinnerId) {
  EditSpinnerType type = param.type == ParamType::Int ? EDITTYPE_INT : EDITTYPE_FLOAT;
  return ParamUIDesc(param.index, type, editId, spinnerId, static_cast<float>(param.minimum),
                     static_cast<float>(param.maximum), static_cast<float>(param.step),
                     param.worldUnits ? stdWorldDim : defaultDim);
}

}  // namespace skelvane
