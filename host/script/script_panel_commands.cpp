// The panel lines: a button of one of the plug-in's two utility panels, pressed as the author would,
// the panel opened first when another one (or none) is showing.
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

}  // namespace

void AddPanelLines(ScriptLanguage& language) {
  language.Add("press", {"press modeling|rendering BUTTON", 3, 3}, Press);
}

}  // namespace host::app
