// The host's select-by-name dialog, answered by the Operator.
#include <vector>

#include "host/core/host_interface.h"
#include "host/ui/command_panel.h"

namespace host {

bool CommandPanel::DoSelectByName(SelectByNameRequest& request) {
  Host* core = CurrentHost();
  if (!core) return false;
  std::vector<SceneNode*> offered;
  ByNameRequest shown;
  shown.title = request.Title();
  shown.buttonText = request.ButtonText();
  shown.singleSelection = request.SingleSelection();
  for (Node* node : core->GetScene().NodeList()) {
    if (!request.Accepts(node)) continue;
    offered.push_back(node);
    shown.names.push_back(node->GetName());
    if (request.Highlighted(node)) shown.highlighted.push_back(node->GetName());
  }
  std::optional<std::string> choice = CurrentOperator().ChooseByName(shown);
  lastByName_ = SelectByNameShown{shown, std::nullopt};
  if (!choice) return false;
  for (SceneNode* node : offered) {
    if (*choice == node->GetName()) {
      lastByName_->chosen = choice;
      request.Chosen({node});
      return true;
    }
  }
  // The dialog lists only what it offers; a name from outside the list chooses nothing.
  CurrentOperator().Note("byname " + *choice + ": not offered");
  return false;
}

}  // namespace host
