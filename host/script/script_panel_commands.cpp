// The panel lines: a control of one of the plug-in's two utility panels (a button pressed, an edit set,
// a box ticked) operated as the author would, the panel opened first when another one (or none) is
// showing.
#include "host/hosting/panel_press.h"
#include "host/script/standard_language.h"

namespace host::app {
namespace {

bool Press(ScriptContext& context, const ScriptLine& line) {
  const std::string& panel = line.words[1];
  if (panel != "modeling" && panel != "rendering")
    return context.Fail("unknown panel \"" + panel + "\": the panels are modeling and rendering");
  std::optional<int> button = context.Int(2);
  if (!button) return false;
  const std::string name = panel == "modeling" ? kModelingPanelName : kRenderingPanelName;
  std::string why;
  bool refused = false;
  if (PressPanelButton(context.GetHost(), name, *button, &why, &refused)) return true;
  return context.Fail(refused ? "press " + panel + " " + std::to_string(*button) + ": " + why : why);
}

// utility modeling|rendering set CONTROL VALUE | check CONTROL 0|1
bool Utility(ScriptContext& context, const ScriptLine& line) {
  const std::string& panel = line.words[1];
  if (panel != "modeling" && panel != "rendering")
    return context.Fail("unknown panel \"" + panel + "\": the panels are modeling and rendering");
  const std::string& verb = line.words[2];
  std::optional<int> control = context.Int(3);
  if (!control) return false;
  DialogAction action;
  if (verb == "set") {
    action = SetTextAction(*control, line.words[4]);
  } else if (verb == "check") {
    if (line.words[4] != "0" && line.words[4] != "1") return context.Fail(CheckNotUnderstood(line.words[4]));
    action = CheckAction(*control, line.words[4] == "1");
  } else {
    return context.Fail("not understood: " + line.code + " (a panel's control is set or checked)");
  }
  const std::string name = panel == "modeling" ? kModelingPanelName : kRenderingPanelName;
  std::string why;
  bool refused = false;
  if (OperatePanel(context.GetHost(), name, action, &why, &refused)) return true;
  return context.Fail(refused ? "utility " + panel + " " + DescribeAction(action) + ": " + why : why);
}

}  // namespace

void AddPanelLines(ScriptLanguage& language) {
  language.Add("press", {"press modeling|rendering BUTTON", 3, 3}, Press);
  language.Add("utility", {"utility modeling|rendering set|check CONTROL VALUE", 5, 5}, Utility);
}

}  // namespace host::app
