// A scripted operator that also keeps the select-by-name dialogs and picks it was shown.
#pragma once

#include <vector>

#include "host/ui/scripted_operator.h"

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
  std::vector<host::ByNameRequest> byName;
  int picks = 0;
};

}  // namespace testing_support
