#pragma once
// Every desktop test starts from, and leaves behind, a fresh simulated desktop.

#include <gtest/gtest.h>

#include "platform/sim/control.h"

namespace qd::desktop::testing {

class SimDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { platform::sim::reset(); }
  void TearDown() override { platform::sim::reset(); }
};

}  // namespace qd::desktop::testing
