// A scripted operator that also keeps the select-by-name dialogs and picks it was shown.
#pragma once

#include <map>
#include <vector>

#include "host/ui/scripted_operator.h"
#include "host/ui/window_registry.h"

namespace testing_support {

class RecordingOperator : public host::ScriptedOperator {
 public:
  std::optional<std::string> ChooseByName(const host::ByNameRequest& request) override {
    byName.push_back(request);
    return ScriptedOperator::ChooseByName(request);
  }
  host::PickAnswer PickNode(const host::PickRequest& request) override {
    ++picks;
    return ScriptedOperator::PickNode(request);
  }
  // The control texts of a dialog as it stood when the person was first asked to act in it.
  std::optional<host::DialogAction> NextDialogAction(const host::DialogView& dialog) override {
    if (!shownTexts.count(dialog.dialogId)) {
      std::map<int, std::string>& texts = shownTexts[dialog.dialogId];
      for (const host::ControlInfo& control : host::ListControls(dialog.window)) texts[control.id] = control.text;
    }
    return ScriptedOperator::NextDialogAction(dialog);
  }
  std::vector<host::ByNameRequest> byName;
  int picks = 0;
  std::map<int, std::map<int, std::string>> shownTexts;
};

}  // namespace testing_support
