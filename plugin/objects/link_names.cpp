/*
 * Formats link names for the rollups, marking those that do not resolve, and writes them into the
 * fields of the open rollup.
 */
#include "plugin/objects/link_names.h"

#include "host/sdk/window.h"

namespace skelvane {

std::string LinkDisplayName(const char* slot, bool resolves) {
  if (resolves) return slot;
  return std::string("< ") + slot + " >";
}

void ShowLinkNames(const LinkedClassState& cls, LinkedObject* object, std::span<const int> nameFields,
                   bool (*resolves)(const char* name, int slot)) {
  // Only the object whose rollup is open has its names there.
  if (!cls.ip || !cls.rollup || cls.editing != object) return;
  WindowHandle page = cls.rollup->GetHWnd();
  for (size_t slot = 0; slot < nameFields.size(); ++slot) {
    // One index selects both field and slot, so nameFields must not be longer than the object's
    // slots.
    const char* name = object->LinkSlot(static_cast<int>(slot));
    SetDlgItemText(page, nameFields[slot], LinkDisplayName(name, resolves(name, static_cast<int>(slot))).c_str());
  }
}

}  // namespace skelvane
