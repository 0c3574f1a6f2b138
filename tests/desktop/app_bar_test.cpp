#include "desktop/app_bar.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/constants.h"
#include "platform/sim/control.h"

namespace qd::desktop {
namespace {

namespace sim = platform::sim;
using platform::Rect;

class AppBar : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  void TearDown() override { sim::reset(); }
};

TEST_F(AppBar, ReservesTheTopOrBottomBandOfThePrimaryScreen) {
  sim::set_monitors({{"\\\\.\\DISPLAY1", {0, 0, 1440, 900}, {0, 0, 1440, 860}, 1.0, true}});
  const struct {
    const char* position;
    std::int32_t height;
    std::uint32_t edge;
    Rect band;
  } cases[] = {
      {"top", 40, platform::ABE_TOP, {0, 0, 1440, 40}},
      {"bottom", 40, platform::ABE_BOTTOM, {0, 860, 1440, 900}},
      {"TOP", 40, platform::ABE_BOTTOM, {0, 860, 1440, 900}},
      {"left", 40, platform::ABE_BOTTOM, {0, 860, 1440, 900}},
      {"bottom", INT_MIN, platform::ABE_BOTTOM, {0, INT_MIN + 900, 1440, 900}},  // wraps
  };
  for (const auto& c : cases) {
    sim::clear_log();
    reserve_app_bar_edge(77, c.position, c.height);
    const auto messages = sim::log().app_bar_messages;
    ASSERT_EQ(messages.size(), 2u) << c.position;
    EXPECT_EQ(messages[0].message, platform::ABM_NEW);
    EXPECT_EQ(messages[0].data.cbSize, 48u);
    EXPECT_EQ(messages[0].data.hWnd, 77);
    EXPECT_EQ(messages[0].data.uEdge, c.edge) << c.position;
    EXPECT_EQ(messages[0].data.rc, Rect{});
    EXPECT_EQ(messages[1].message, platform::ABM_SETPOS);
    EXPECT_EQ(messages[1].data.uEdge, c.edge);
    EXPECT_EQ(messages[1].data.rc, c.band) << c.position << " " << c.height;
    EXPECT_EQ(messages[1].data.uCallbackMessage, 0u);
    EXPECT_EQ(messages[1].data.lParam, 0);
  }
}

TEST_F(AppBar, RemovalSendsOnlyTheWindow) {
  remove_app_bar(77);
  const auto messages = sim::log().app_bar_messages;
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].message, platform::ABM_REMOVE);
  EXPECT_EQ(messages[0].data.cbSize, 48u);
  EXPECT_EQ(messages[0].data.hWnd, 77);
  EXPECT_EQ(messages[0].data.uEdge, 0u);
  EXPECT_EQ(messages[0].data.rc, Rect{});
}

}  // namespace
}  // namespace qd::desktop
