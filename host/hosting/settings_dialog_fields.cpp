/*
 * Turns a field name and a value into the single dialog action that sets it, by way of a table
 * that ties each name to a control and to how that control is operated. The list of names comes
 * from the same table, so the error for an unknown field stays in step with what is accepted.
 * Nothing here touches a dialog or keeps state: the caller gets the action and has it played.
 */
#include "host/hosting/settings_dialog_fields.h"

namespace host::app {
namespace {

enum class FieldKind { Text, Box, Radio };

struct DialogField {
  const char* name;
  FieldKind kind;
  int control;  // a radio field: the button of value 0, the others follow
  int choices;  // a radio field: how many values
};

// The row order is the order SettingsDialogFieldNames gives, and so that of the list in the
// unknown-field message.
constexpr DialogField kFields[] = {
    {"gatePassSize", FieldKind::Text, 1171, 0},      {"gatePassSpeed", FieldKind::Text, 1172, 0},
    {"railRadius", FieldKind::Text, 1177, 0},        {"railSides", FieldKind::Text, 1180, 0},
    {"segmentationValue", FieldKind::Text, 1182, 0}, {"segmentationType", FieldKind::Radio, 1186, 3},
    {"vpFrames", FieldKind::Text, 1184, 0},          {"heightAboveRailAxis", FieldKind::Text, 1196, 0},
    {"framesPerSecond", FieldKind::Text, 1197, 0},   {"minimalSpeed", FieldKind::Text, 1199, 0},
    {"bitmapWidth", FieldKind::Text, 1201, 0},       {"bitmapHeight", FieldKind::Text, 1203, 0},
    {"aspectRatio", FieldKind::Text, 1207, 0},       {"fieldOfView", FieldKind::Text, 1205, 0},
    {"showCone", FieldKind::Box, 1208, 0},           {"showHorizon", FieldKind::Box, 1209, 0},
    {"clipManually", FieldKind::Box, 1211, 0},       {"clipNear", FieldKind::Text, 1214, 0},
    {"clipFar", FieldKind::Text, 1216, 0},           {"envRanges", FieldKind::Box, 1212, 0},
    {"envNear", FieldKind::Text, 1219, 0},           {"envFar", FieldKind::Text, 1221, 0},
};

}  // namespace

std::optional<DialogAction> SettingsDialogAction(const std::string& field, const std::string& value, std::string* why) {
  for (const DialogField& f : kFields) {
    if (field != f.name) continue;
    switch (f.kind) {
      case FieldKind::Text:
        // The dialog's own validation judges the number, with the message an author would see.
        return SetTextAction(f.control, value);
      case FieldKind::Box:
        // Compared as text, so "true", "01" or an empty value is refused rather than read as a
        // number.
        if (value == "0" || value == "1") return CheckAction(f.control, value == "1");
        *why = field + " is a check box: 0 or 1, not \"" + value + "\"";
        return std::nullopt;
      case FieldKind::Radio:
        // The buttons of one field must have consecutive control numbers: segmentationType "2"
        // ticks 1186 + 2 = 1188, while "3" matches no choice and gets "takes 0 to 2".
        for (int choice = 0; choice < f.choices; ++choice)
          if (value == std::to_string(choice)) return CheckAction(f.control + choice, true);
        *why = field + " takes 0 to " + std::to_string(f.choices - 1) + ", not \"" + value + "\"";
        return std::nullopt;
    }
  }
  // Reached only when no row has the name, since each kind returns from inside the switch.
  std::string names;
  for (const std::string& name : SettingsDialogFieldNames()) names += (names.empty() ? "" : ", ") + name;
  *why = "\"" + field + "\" is not a field of the settings dialog; it has " + names;
  return std::nullopt;
}

std::vector<std::string> SettingsDialogFieldNames() {
  std::vector<std::string> names;
  for (const DialogField& f : kFields) names.push_back(f.name);
  return names;
}

}  // namespace host::app
