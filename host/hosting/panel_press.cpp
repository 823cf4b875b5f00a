/*
 * Finds a utility by class and name, opens its panel and passes it one dialog action.
 * PressPanelButton is OperatePanel with a press. The steps stop at the first failure, which is
 * written to *why; why must not be null, while refused may be.
 */
#include "host/hosting/panel_press.h"

#include "host/ui/command_panel.h"

namespace host::app {
namespace {

// The utility the host lists under that name in its utility panel, or null.
ClassDesc* UtilityNamed(Host& host, const std::string& name) {
  // The name must match exactly, and the first match in the class list wins.
  for (ClassDesc* desc : host.Classes().All())
    if (desc->SuperClassID() == UTILITY_CLASS_ID && desc->ClassName() == name) return desc;
  return nullptr;
}

}  // namespace

bool PressPanelButton(Host& host, const std::string& panelName, int button, std::string* why, bool* refused) {
  return OperatePanel(host, panelName, PressAction(button), why, refused);
}

bool OperatePanel(Host& host, const std::string& panelName, const DialogAction& action, std::string* why,
                  bool* refused) {
  // Cleared first, so that true afterwards means the panel did open and the action itself was
  // turned down.
  if (refused) *refused = false;
  ClassDesc* desc = UtilityNamed(host, panelName);
  if (!desc) {
    *why = "the host lists no utility \"" + panelName + "\"";
    return false;
  }
  if (!Panels().OpenUtility(desc)) {
    *why = "the utility \"" + panelName + "\" did not open";
    return false;
  }
  if (Panels().Operate(action, why)) return true;
  if (refused) *refused = true;
  return false;
}

}  // namespace host::app
