#include "shell/platform_desktop.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/sim/control.h"
#include "platform/text_encoding.h"
#include "platform/user32.h"
#include "shell/app.h"
#include "shell/fronts/browser/page_desktop.h"

namespace qd::shell {
namespace {

namespace sim = platform::sim;

class PlatformDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override { sim::reset(); }
  PlatformDesktop desktop;
};

TEST_F(PlatformDesktopTest, TheShellsWindowsAreWindowsOfThisProcessOnTheDesktop) {
  std::atomic<int> close_requests = 0;
  NativeWindowSpec spec;
  spec.title = "Quorin Dock";
  spec.outer = {{32, 32}, {1360, 480}};
  spec.on_close_requested = [&] { ++close_requests; };
  auto window = desktop.create_window(spec);
  ASSERT_TRUE(window);

  auto info = sim::window_info(*window);
  ASSERT_TRUE(info.has_value());
  EXPECT_TRUE(info->shell_window);
  EXPECT_EQ(info->process_id, platform::GetCurrentProcessId());
  EXPECT_FALSE(info->visible);

  ASSERT_TRUE(desktop.set_visible(*window, true));
  ASSERT_TRUE(desktop.set_position(*window, {280, 556}));
  ASSERT_TRUE(desktop.set_ignore_cursor(*window, true));
  info = sim::window_info(*window);
  EXPECT_TRUE(info->visible);
  EXPECT_TRUE(info->ignore_cursor);
  EXPECT_EQ(info->rect, (platform::Rect{280, 556, 1640, 1036}));
  EXPECT_EQ(desktop.window_state(*window)->outer, (PhysicalRect{{280, 556}, {1360, 480}}));

  // Another program closes it: the request goes to the shell, which decides.
  EXPECT_TRUE(platform::PostMessageW(*window, platform::WM_CLOSE, 0, 0));
  EXPECT_EQ(close_requests, 1);
  EXPECT_TRUE(sim::window_info(*window).has_value());

  ASSERT_TRUE(desktop.destroy_window(*window));
  EXPECT_FALSE(sim::window_info(*window).has_value());
  EXPECT_FALSE(desktop.set_visible(*window, true));
}

TEST_F(PlatformDesktopTest, MonitorsAndTheCursorComeFromTheDesktop) {
  auto monitors = desktop.monitors();
  ASSERT_TRUE(monitors);
  ASSERT_EQ(monitors->size(), 1u);
  EXPECT_EQ(monitors->front().size, (PhysicalSize{1920, 1080}));
  EXPECT_EQ(monitors->front().work_area, (PhysicalRect{{0, 0}, {1920, 1040}}));
  EXPECT_EQ(desktop.primary_monitor()->value().scale_factor, 1.0);

  platform::MonitorInfo left;
  left.device_name = "\\\\.\\DISPLAY2";
  left.bounds = {-1920, 0, 0, 1080};
  left.work_area = {-1920, 0, 0, 1040};
  left.scale_factor = 1.5;
  platform::MonitorInfo primary = {"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0, true};
  sim::set_monitors({left, primary});
  sim::set_cursor({-100, 40});

  NativeWindowSpec spec;
  spec.outer = {{-1800, 100}, {800, 600}};
  auto window = desktop.create_window(spec);
  ASSERT_TRUE(window);
  auto holder = desktop.monitor_of(*window);
  ASSERT_TRUE(holder && holder->has_value());
  EXPECT_EQ((*holder)->position, (PhysicalPosition{-1920, 0}));
  EXPECT_EQ((*holder)->scale_factor, 1.5);
  EXPECT_EQ(desktop.cursor_position()->x, -100.0);
}

// With the browser showing the pages, the shell's windows are records only: nothing of the dock's
// own appears on the desktop, while their places still fall on the desktop's monitors.
TEST_F(PlatformDesktopTest, PagesShownByABrowserLeaveNoWindowOnTheDesktop) {
  sim::set_monitors({{"DISPLAY2", {-1920, 0, 0, 1080}, {-1920, 0, 0, 1040}, 1.5, false},
                     {"DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0, true}});
  PageDesktop pages(std::make_shared<PlatformDesktop>());

  NativeWindowSpec spec;
  spec.title = "Quorin Dock";
  spec.outer = {{-1000, 100}, {1360, 480}};  // more of it on the left monitor
  spec.always_on_top = true;
  auto window = pages.create_window(spec);
  ASSERT_TRUE(window);
  ASSERT_TRUE(pages.set_visible(*window, true));
  ASSERT_TRUE(pages.set_ignore_cursor(*window, true));
  EXPECT_TRUE(sim::list_windows().empty());

  const auto state = pages.window_state(*window);
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->visible);
  EXPECT_TRUE(state->ignore_cursor);
  EXPECT_EQ((*pages.monitor_of(*window))->position, (PhysicalPosition{-1920, 0}));
  ASSERT_TRUE(pages.set_position(*window, {400, 500}));
  EXPECT_EQ((*pages.monitor_of(*window))->position, (PhysicalPosition{0, 0}));
  ASSERT_TRUE(pages.set_position(*window, {5000, 5000}));
  EXPECT_FALSE(pages.monitor_of(*window)->has_value());

  ASSERT_TRUE(pages.destroy_window(*window));
  EXPECT_FALSE(pages.window_state(*window));
  EXPECT_FALSE(pages.set_visible(*window, true));
}

}  // namespace
}  // namespace qd::shell

namespace qd::shell {
namespace {

TEST_F(PlatformDesktopTest, TheApplicationsWindowsAppearOnTheSimulatedDesktop) {
  auto app = AppBuilder()
                 .setup([](const AppHandle& handle) {
                   handle.exit(0);
                   return Status{};
                 })
                 .build(manifest::build_app_manifest({}), std::make_shared<PlatformDesktop>(), nullptr);
  ASSERT_TRUE(app);
  ASSERT_EQ(app->run(), 0);
  std::vector<std::pair<std::string, bool>> shown;
  for (const sim::WindowInfo& w : sim::list_windows()) {
    if (w.shell_window) shown.emplace_back(platform::utf8_from_utf16(w.title), w.visible);
  }
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, bool>>{
                       {"Ajustes do Quorin Dock", false},
                       {"Biblioteca de Clipboard & OCR \u2014 Quorin Dock", false},
                       {"Quorin Dock", true}}));
}

}  // namespace
}  // namespace qd::shell
