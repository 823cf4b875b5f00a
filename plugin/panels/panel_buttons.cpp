#include "plugin/panels/panel_buttons.h"

#include "host/sdk/interface.h"
#include "plugin/common/about_box.h"
#include "plugin/common/load_text.h"
#include "plugin/resources/text_ids.h"
#include "plugin/settings/settings_file.h"

namespace skelvane {

namespace {

bool About() {
  HostInterface* ip = GetCOREInterface();
  ShowAboutBox(ip ? ip->GetMainWindow() : nullptr);
  return true;
}

// The framing columns: animate mode off, undo step, settings saved.
constexpr bool A = true, U = true, S = true, no = false;

// Buttons that are not here do nothing.
constexpr PanelButton kButtons[] = {
    {Panel::Modeling, 1090, About, no, no, no},
    {Panel::Rendering, 1109, About, no, no, no},
};

}  // namespace

const PanelButton* FindPanelButton(Panel panel, int id) {
  for (const PanelButton& button : kButtons)
    if (button.panel == panel && button.id == id) return &button;
  return nullptr;
}

bool RunFramed(const PanelButton& button) {
  HostInterface* ip = GetCOREInterface();
  if (button.animateOff && ip) ip->SetAnimateMode(false);
  if (button.undoStep) theHold.Begin();
  bool result = button.command();
  if (button.undoStep) theHold.Accept(LoadText(kTextSelectUndo));
  // Before the start-up there is no folder to save into.
  if (button.saveSettings && !pluginFolder.empty()) SaveSettings(pluginFolder.c_str());
  return result;
}

void PressPanelButton(Panel panel, int id) {
  if (const PanelButton* button = FindPanelButton(panel, id)) RunFramed(*button);
}

}  // namespace skelvane
