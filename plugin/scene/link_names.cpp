/*
 * Marks unresolved names in a returned copy, leaving the slot itself unchanged.
 */
#include "plugin/scene/link_names.h"

std::string LinkDisplayName(const char* slot, bool resolves) {
  if (resolves) return slot;
  return std::string("< ") + slot + " >";
}
