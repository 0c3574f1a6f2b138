#pragma once
// Every test of the simulated desktop starts from a fresh desktop.

#include <gtest/gtest.h>

#include "platform/sim/control.h"

namespace qd::platform::testing {

class SimDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }
};

}  // namespace qd::platform::testing
