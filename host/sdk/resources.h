// A module's resources: its string table, dialog templates and cursors. A module handle names a
// loaded module; the window system finds the module's resources through it.
#pragma once

#include <map>
#include <string>
#include <vector>

enum class ControlKind {
  Static,
  Edit,
  Button,
  PictureButton,
  CheckBox,
  RadioButton,
  Spinner,
  Group,
};

struct ControlTemplate {
  int id = 0;
  ControlKind kind = ControlKind::Static;
  std::string text;
  bool readOnly = false;
  bool disabled = false;
  bool isDefault = false;  // the button an Enter press gives
  int bitmap = 0;
};

struct DialogTemplate {
  int id = 0;
  std::string caption;
  int width = 0;  // dialog units
  int height = 0;
  std::vector<ControlTemplate> controls;
};

struct ResourceTable {
  std::map<int, std::string> strings;
  std::map<int, DialogTemplate> dialogs;
  std::vector<int> cursors;
  std::vector<int> bitmaps;
};

struct Module;
using ModuleHandle = Module*;

// Implemented by the host. The module's file path and its resources.
std::string GetModuleFileName(ModuleHandle module);
// The text of that number; empty when the module or the number has none.
std::string LoadString(ModuleHandle module, int id);
const DialogTemplate* FindDialogTemplate(ModuleHandle module, int id);
