// docs/script-reference.md is made from the code's own tables: the parameter tables, the rollups' control
// bindings, the dialog templates and the panel pages. This test makes it again and fails when the file
// differs, so the reference cannot drift from the program.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "host/hosting/settings_dialog_fields.h"
#include "plugin/objects/gate_pass_rollups.h"
#include "plugin/objects/rail_rollup.h"
#include "plugin/objects/vista_point_rollup.h"
#include "plugin/panels/panel_buttons.h"
#include "plugin/resources/plugin_resources.h"
#include "plugin/scene/network_model.h"
#include "plugin/scene/param_tables.h"
#include "tests/support/temp_dir.h"

namespace skelvane {
namespace {

// "%g" keeps six significant digits and drops trailing zeros: 1.0 gives "1" and 0.5 gives "0.5".
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// The settings field (as `dump settings` names it) a default comes from.
const char* SettingsField(SettingsDefault from) {
  switch (from) {
    case SettingsDefault::GatePassSpeed:
      return "gatePassSpeed";
    case SettingsDefault::GatePassSize:
      return "gatePassSize";
    case SettingsDefault::RailRadius:
      return "railRadius";
    case SettingsDefault::RailSides:
      return "railSides";
    case SettingsDefault::SegmentationType:
      return "segmentationType";
    case SettingsDefault::SegmentationValue:
      return "segmentationValue";
    case SettingsDefault::VpFrames:
      return "vpFrames";
    case SettingsDefault::None:
      // Falls through to the null below, which tells ParameterTables to print the built-in default
      // alone.
      break;
  }
  return nullptr;
}

// A table cell: the pipe would end the cell.
std::string Cell(const std::string& text) {
  std::string cell;
  // "a|b" becomes "a\|b"; the doubled backslash is the C++ escape for a single one.
  for (char c : text) cell += c == '|' ? std::string("\\|") : std::string(1, c);
  return cell;
}

// One rollup section of the reference: its dialog template, its title and the tables its controls
// are bound to. The spans own nothing, so those tables must outlive the Rollup.
struct Rollup {
  int dialog;
  const char* heading;
  std::span<const ParamUIDesc> controls;
  std::span<const ParamDescription> params;  // empty: the keyboard values, no parameters
};

std::vector<Rollup> Rollups() {
  return {
      {kGatePassParameterDialog, "Gate and Pass parameters", GatePassParameterControls(), GatePassParamTable()},
      {kGatePassKeyboardDialog, "Gate and Pass keyboard entry (create panel)", GatePassKeyboardControls(), {}},
      {kRailDialog, "Rail parameters", RailRollupControls(), RailParamTable()},
      {kVistaPointDialog, "Vista Point parameters", VistaPointRollupControls(), VistaPointParamTable()},
  };
}

// Prints the index stored in the description, the one `set` takes, and not the description's place
// in its table.
std::string ParamLabel(const ParamDescription& param) {
  return "parameter " + std::to_string(param.index) + " `" + param.field + "`";
}

// What each control of a rollup shows: its parameter, its link slot, ...
std::map<int, std::string> RollupBindings(const Rollup& rollup) {
  std::map<int, std::string> holds;
  static const char* const kAxes[] = {"x", "y", "z"};
  for (const ParamUIDesc& desc : rollup.controls) {
    // For a parameter rollup desc.index is used as a position in params without a check, so it
    // must be below the table's size. For the keyboard rollup, whose params are empty, it is
    // merely printed.
    const std::string what = rollup.params.empty() ? "keyboard value " + std::to_string(desc.index)
                                                   : ParamLabel(rollup.params[static_cast<size_t>(desc.index)]);
    switch (desc.kind) {
      case ParamControlKind::Spinner:
        // The edit and its spinner are two controls with ids of their own that show the same
        // value, so each gets an entry.
        holds[desc.editIds[0]] = what;
        holds[desc.spinnerIds[0]] = what + " (its spinner)";
        break;
      case ParamControlKind::PointSpinners:
        // A point parameter has an edit and a spinner for each axis, in the order of kAxes:
        // element 0 is x, 1 is y and 2 is z.
        for (int axis = 0; axis < 3; ++axis) {
          holds[desc.editIds[axis]] = what + " " + kAxes[axis];
          holds[desc.spinnerIds[axis]] = what + " " + kAxes[axis] + " (its spinner)";
        }
        break;
      case ParamControlKind::CheckBox:
        holds[desc.controlId] = what + ": 1 ticked, 0 not";
        break;
      case ParamControlKind::RadioButtons:
        // Each button stands for one value of the parameter, taken from the same place in
        // radioValues, which must be at least as long as radioIds. Values 0, 1 and 2 give three
        // entries ending in " = 0", " = 1" and " = 2".
        for (size_t i = 0; i < desc.radioIds.size(); ++i)
          holds[desc.radioIds[i]] = what + " = " + std::to_string(desc.radioValues[i]);
        break;
    }
  }
  // In the order of the link slots: the gates are slots 0 and 1, the passes 2 to 7. The loop below
  // indexes this array up to kRailLinkSlots, so a new slot needs a name here as well.
  static const char* const kRailSlotNames[] = {"start gate", "end gate", "Pass 1", "Pass 2",
                                               "Pass 3",     "Pass 4",   "Pass 5", "Pass 6"};
  // The name fields, pick buttons and command buttons do not come from the rollup's parameter
  // controls, so they are entered by their ids. An id already in the map would be overwritten.
  if (rollup.dialog == kRailDialog) {
    for (int slot = 0; slot < kRailLinkSlots; ++slot) {
      const std::string name = "link slot " + std::to_string(slot) + " (" + kRailSlotNames[slot] + ")";
      holds[kRailNameFields[slot]] = "the name in " + name;
      holds[kRailPickButtons[slot]] = "picks the node of " + name + "; with ctrl held, by name";
    }
    holds[kRailRefreshButton] = "refreshes the Rail";
    holds[kRailAttributesButton] = "shows whether the Rail is valid and its frames";
    holds[kRailAboutButton] = "the About box";
  }
  if (rollup.dialog == kVistaPointDialog) {
    for (int slot = 0; slot < kVistaLinkSlots; ++slot) {
      const std::string name = "link slot " + std::to_string(slot) + (slot == 0 ? " (start gate)" : " (end gate)");
      holds[kVistaNameFields[slot]] = "the name in " + name;
      holds[kVistaPickButtons[slot]] = "picks the node of " + name + "; with ctrl held, by name";
    }
    holds[kVistaRefreshButton] = "refreshes the Vista Point";
    holds[kVistaAttributesButton] = "shows whether the Vista Point is valid, its frames and exits";
    holds[kVistaAboutButton] = "the About box";
  }
  if (rollup.dialog == kGatePassParameterDialog) holds[kGatePassAboutButton] = "the About box";
  if (rollup.dialog == kGatePassKeyboardDialog) holds[kGatePassCreateButton] = "creates the object at the values";
  return holds;
}

// The word for the Kind column. An edit or a button is told apart further by its flags, and a
// picture button, which has an image for its face, is given with its bitmap number.
std::string KindName(const ControlTemplate& control) {
  switch (control.kind) {
    case ControlKind::Static:
      return "label";
    case ControlKind::Edit:
      return control.readOnly ? "read-only edit" : "edit";
    case ControlKind::Button:
      return control.isDefault ? "default button" : "button";
    case ControlKind::PictureButton:
      return "picture button " + std::to_string(control.bitmap);
    case ControlKind::CheckBox:
      return "check box";
    case ControlKind::RadioButton:
      return "radio button";
    case ControlKind::Spinner:
      return "spinner";
    case ControlKind::Group:
      return "group";
  }
  return "?";
}

// Writes the section on parameters, one table for each object class. The literals here and in the
// functions below go word for word into docs/script-reference.md, so even a change of wording
// makes the test fail until that file is made anew.
void ParameterTables(std::ostringstream& out) {
  out << "## Parameters\n\n"
         "`set NAME INDEX VALUE` writes parameter INDEX of the node's object at time 0 (a whole number for an\n"
         "integer), as written: the range is the one its rollup spinner keeps to (`rollup set`). `dump node NAME`\n"
         "prints them as `param INDEX VALUE`. A default taken from the settings is the settings' value when the\n"
         "object is made (built in: the value of a fresh settings file).\n";
  struct Class {
    const char* heading;
    std::span<const ParamDescription> params;
  };
  const Class classes[] = {
      {"Gate and Pass", GatePassParamTable()}, {"Rail", RailParamTable()}, {"Vista Point", VistaPointParamTable()}};
  for (const Class& c : classes) {
    out << "\n### " << c.heading << "\n\n"
        << "| Index | Name | Shown as | Type | Range | Default |\n|---|---|---|---|---|---|\n";
    for (const ParamDescription& p : c.params) {
      std::string type = p.type == ParamType::Int ? "integer" : "float";
      std::string range;
      // Check boxes and radio buttons add their control to the type. The remaining kinds fall to
      // the default case and are described as a number with a step, since they have no fixed
      // choice of values.
      switch (p.control) {
        case ParamControl::CheckBox:
          type += ", check box";
          range = "0 or 1";
          break;
        case ParamControl::RadioButtons:
          type += ", radio buttons";
          range = Number(p.minimum) + " to " + Number(p.maximum);
          break;
        default:
          range = Number(p.minimum) + " to " + Number(p.maximum) + ", step " + Number(p.step);
          if (p.worldUnits) range += ", world units";
      }
      std::string value = Number(p.builtInDefault);
      // A field name from SettingsField wraps the built-in value: with gatePassSpeed the cell
      // reads "settings `gatePassSpeed` (built in ...)". A null pointer leaves the number as it
      // stands.
      if (const char* field = SettingsField(p.settingsDefault))
        value = std::string("settings `") + field + "` (built in " + value + ")";
      // An empty name is shown as "-", so the cell is not left blank.
      out << "| " << p.index << " | `" << p.field << "` | " << Cell(p.name[0] ? p.name : "-") << " | " << type << " | "
          << range << " | " << value << " |\n";
    }
  }
  out << "\nThe segmentation type is 0 Number, 1 Length, 2 Angle.\n";
}

// The controls of one dialog template; holds gives what a control shows where the code says so, and
// elsewhere the text before a control without a text of its own names it.
void ControlTable(std::ostringstream& out, const DialogTemplate& dialog, const std::map<int, std::string>& holds,
                  const char* column) {
  out << "| Control | Kind | Text | " << column << " |\n|---|---|---|---|\n";
  std::string before;
  for (const ControlTemplate& control : dialog.controls) {
    // A control without an id cannot be addressed by a script, and a group only frames others, so
    // neither gets a row. Their text still reaches the assignment to before at the end of the loop
    // and can name the controls after them.
    if (control.id != kNoControlId && control.kind != ControlKind::Group) {
      std::string what;
      auto it = holds.find(control.id);
      // A binding from holds wins. Otherwise a control without text is placed by the last text
      // seen: an edit after the label "Width" gets: after "Width". A static control is left out of
      // this, and with no earlier text the cell stays empty.
      if (it != holds.end())
        what = it->second;
      else if (control.text.empty() && control.kind != ControlKind::Static && !before.empty())
        what = "after \"" + before + "\"";
      // Added last, so it joins whichever description was found: "disabled" alone, or "; disabled"
      // behind it.
      if (control.disabled) what += what.empty() ? "disabled" : "; disabled";
      out << "| " << control.id << " | " << KindName(control) << " | " << Cell(control.text) << " | " << Cell(what)
          << " |\n";
    }
    // Set after the row is written, so a control is not described by its own text. A control
    // without text leaves it unchanged, and several such controls in a row all refer to the same
    // one.
    if (!control.text.empty()) before = control.text;
  }
}

// The settings dialog's controls by the `dump settings` field each changes, from the table that
// `produce --set` works the dialog with.
std::map<int, std::string> SettingsBindings() {
  std::map<int, std::string> holds;
  for (const std::string& field : host::app::SettingsDialogFieldNames()) {
    const std::string name = "settings `" + field + "`";
    std::string why;
    // Finds a field's controls by asking which action each value 0, 1, 2 and so on would take. It
    // stops at a text field, at a control met before, or at the first value that gives no action.
    // A field with three radio buttons gets " = 0", " = 1" and " = 2" on three controls and ends
    // when 3 is refused.
    for (int value = 0;; ++value) {
      std::optional<host::DialogAction> action = host::app::SettingsDialogAction(field, std::to_string(value), &why);
      if (!action) break;
      // A text field is settled by its first value. Without the break, the value 1 would meet the
      // same control again and the field would be taken for a check box.
      if (action->kind == host::DialogActionKind::SetText) {
        holds[action->control] = name;
        break;
      }
      // A check box takes 0 and 1 on the same control; a radio button stands for one value.
      if (holds.count(action->control)) {
        holds[action->control] = name + ": 1 ticked, 0 not";
        break;
      }
      holds[action->control] = name + " = " + std::to_string(value);
    }
  }
  holds[host::app::kSettingsFolderButton] = "chooses the project folder in a folder browser";
  return holds;
}

// Writes the rollups first, each with its own bindings, then the remaining dialogs. A rollup whose
// template is absent makes at() throw, which fails the test instead of leaving a gap in the
// reference.
void DialogTables(std::ostringstream& out) {
  const ResourceTable& resources = PluginResources();
  out << "\n## Rollups\n\n"
         "The rollups open with `modify NAME` (the modify panel) or `create-panel CLASS` (the create panel);\n"
         "`rollup set|check|press CONTROL` works their controls and `dump rollup CONTROL` shows one.\n";
  for (const Rollup& rollup : Rollups()) {
    out << "\n### " << rollup.dialog << ": " << rollup.heading << "\n\n";
    ControlTable(out, resources.dialogs.at(rollup.dialog), RollupBindings(rollup), "Holds");
  }
  out << "\n## Dialogs\n\n"
         "A dialog the system shows is answered with `answer dialog ID set|check|press CONTROL ...` or\n"
         "`answer dialog ID close`, queued before the line that makes it open. A control without a text of its\n"
         "own is placed by the text that comes before it in the dialog (a label, a check box, a group).\n";
  for (const auto& [id, dialog] : resources.dialogs) {
    // Templates shown as rollups have been written above, and the two panel pages belong to
    // PanelTables; listing them here would repeat them as dialogs that `answer dialog` could work.
    bool rollup = false;
    for (const Rollup& r : Rollups()) rollup = rollup || r.dialog == id;
    if (rollup || id == kDialogModelingPage || id == kDialogRenderingPage) continue;
    out << "\n### " << id << ": " << Cell(dialog.caption) << "\n\n";
    // Only the settings dialog has bindings. The others get an empty map, so ControlTable
    // describes their controls by the text before them, hence the wider column title.
    ControlTable(out, dialog, id == host::app::kSettingsDialog ? SettingsBindings() : std::map<int, std::string>{},
                 "Holds, or where it is");
  }
}

// Writes one table for each panel page. The page's template decides which buttons appear and in
// what order, while FindPanelButton supplies the command and its three marks.
void PanelTables(std::ostringstream& out) {
  out << "\n## Panels\n\n"
         "`press modeling|rendering BUTTON` presses a button of the utility panel, as the author clicks it. Around\n"
         "the command the panel switches animate mode off first (A), makes the command's selection changes one\n"
         "undo step \"Select\" (U), and saves the settings into the plug-in folder afterwards (S), whatever the\n"
         "command gave.\n";
  for (Panel panel : {Panel::Modeling, Panel::Rendering}) {
    const int page = panel == Panel::Modeling ? kDialogModelingPage : kDialogRenderingPage;
    out << "\n### " << (panel == Panel::Modeling ? "modeling" : "rendering") << ": "
        << PluginResources().dialogs.at(page).caption << "\n\n"
        << "| Button | Command | A | U | S |\n|---|---|---|---|---|\n";
    auto mark = [](bool on) { return on ? "yes" : ""; };
    // In the order the page shows them.
    for (const ControlTemplate& control : PluginResources().dialogs.at(page).controls) {
      if (control.kind != ControlKind::PictureButton) continue;
      // Null for a picture button that has no command. Such a button still gets a row, with
      // "nothing" as its command and empty marks, which is why each flag below is read behind a
      // test of the pointer.
      const PanelButton* button = FindPanelButton(panel, control.id);
      out << "| " << control.id << " | " << Cell(button ? button->what : "nothing") << " | "
          << mark(button && button->animateOff) << " | " << mark(button && button->undoStep) << " | "
          << mark(button && button->saveSettings) << " |\n";
    }
  }
}

// Builds the whole document in memory in the order of its sections. Since the test compares it as
// text, nothing that changes from run to run, such as a time or a local path, may go into it.
std::string ScriptReference() {
  std::ostringstream out;
  out << "# Script reference\n\n"
         "The numbers a host script needs: parameter indices for `set`, control ids for `rollup` and\n"
         "`answer dialog`, button numbers for `press`. [host-scripts.md](host-scripts.md) gives the lines. This file "
         "is made\n"
         "from the code's tables; a test fails when it differs from them (its message says how to make it\n"
         "anew).\n\n";
  ParameterTables(out);
  DialogTables(out);
  PanelTables(out);
  return out.str();
}

TEST(ScriptReference, TheFileIsTheOneTheCodesTablesMake) {
  const std::string expected = ScriptReference();
  const std::string path = std::string(SKELVANE_SOURCE_DIR) + "/docs/script-reference.md";
  // The comparison is exact, so a difference in blanks or line ends counts too.
  if (ReadWholeFile(path) == expected) return;
  // The new text goes to the build folder and not over the document, so running the test leaves
  // the sources as they are. The failure message then gives the command that copies it into place.
  const std::string fresh = std::string(SKELVANE_BINARY_DIR) + "/script-reference.md";
  WriteWholeFile(fresh, expected);
  ADD_FAILURE() << path << " differs from the code's tables; the one they make is " << fresh << ": cp " << fresh << " "
                << path;
}

}  // namespace
}  // namespace skelvane
