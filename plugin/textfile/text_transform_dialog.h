// The dialog "World <-> Text Coordinate Transform" (114) over the shared text transform.
#pragma once

namespace skelvane {

// Shows the six values with "%g". True for "Save", which stores what the edits hold, each scale below
// the system's zero taken as 1 (so never 0 nor negative); false for "Cancel", which stores nothing.
bool EditTextTransform();

}  // namespace skelvane
