// The panel lines: a button of one of the plug-in's two utility panels, pressed as the author would,
// the panel opened first when another one (or none) is showing.
#include "host/app/standard_language.h"
#include "host/ui/command_panel.h"

namespace host::app {
namespace {

// The utility the host lists under that name in its utility panel, or null.
ClassDesc* UtilityNamed(Host& host, const std::string& name) {
  for (ClassDesc* desc : host.Classes().All())
    if (desc->SuperClassID() == UTILITY_CLASS_ID && desc->ClassName() == name) return desc;
  return nullptr;
}

bool Press(ScriptContext& context, const ScriptLine& line) {
  const std::string& panel = line.words[1];
  if (panel != "modeling" && panel != "rendering")
    return context.Fail("unknown panel \"" + panel + "\": the panels are modeling and rendering");
  std::optional<int> button = context.Int(2);
  if (!button) return false;
  const std::string name = panel == "modeling" ? kModelingPanelName : kRenderingPanelName;
  ClassDesc* desc = UtilityNamed(context.GetHost(), name);
  if (!desc) return context.Fail("the host lists no utility \"" + name + "\"");
  if (!Panels().OpenUtility(desc)) return context.Fail("the utility \"" + name + "\" did not open");
  std::string why;
  if (!Panels().Operate(PressAction(*button), &why))
    return context.Fail("press " + panel + " " + std::to_string(*button) + ": " + why);
  return true;
}

}  // namespace

void AddPanelLines(ScriptLanguage& language) {
  language.Add("press", {"press modeling|rendering BUTTON", 3, 3}, Press);
}

}  // namespace host::app
