// A fresh host, installed as the current interface for the length of a test.
#pragma once

#include <gtest/gtest.h>

#include "host/core/host_interface.h"

namespace testing_support {

class FreshHostTest : public ::testing::Test {
 protected:
  host::Host host;
  host::ScopedHost installed{&host};
  host::Scene& scene = host.GetScene();
};

}  // namespace testing_support
