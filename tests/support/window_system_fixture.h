// A clean window system with a scripted operator in charge, for tests that open dialogs and boxes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/ui/module_registry.h"
#include "host/ui/operator.h"
#include "host/ui/scripted_operator.h"
#include "host/ui/window_system.h"

namespace testing_support {

class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host::ResetWindowSystem();
    host::SetOperator(&op);
  }
  void TearDown() override {
    host::SetOperator(nullptr);
    for (ModuleHandle module : modules_) host::UnregisterModule(module);
    host::ResetWindowSystem();
  }
  ModuleHandle Register(ResourceTable resources, const std::string& path = "/plugins/test.dlu") {
    modules_.push_back(host::RegisterModule(path, std::move(resources)));
    return modules_.back();
  }
  const std::vector<std::string>& Transcript() const { return op.Transcript(); }

  host::ScriptedOperator op;

 private:
  std::vector<ModuleHandle> modules_;
};

}  // namespace testing_support
