// How the rollups show the names in a Rail's or Vista Point's link slots.
#pragma once

#include <span>
#include <string>

#include "plugin/objects/linked_class_state.h"

namespace skelvane {

// The name as it stands when it resolves, else "< name >" (an empty slot shows "<  >").
std::string LinkDisplayName(const char* slot, bool resolves);

// Writes the object's slot names into the name fields of its class's rollup, one field a slot, while that
// rollup is open on this object; resolves tells whether a slot's name names a node of the slot's kind.
void ShowLinkNames(const LinkedClassState& cls, LinkedObject* object, std::span<const int> nameFields,
                   bool (*resolves)(const char* name, int slot));

}  // namespace skelvane
