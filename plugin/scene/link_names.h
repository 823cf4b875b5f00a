// How the rollups show the names in a Rail's or Vista Point's link slots.
#pragma once

#include <string>

// The name as it stands when it resolves, else "< name >" (an empty slot shows "<  >").
std::string LinkDisplayName(const char* slot, bool resolves);
