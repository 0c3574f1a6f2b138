#include "lib/dock_window.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/shell_window.h"
#include "platform/sim/control.h"
#include "platform/text_encoding.h"
#include "running_dock.h"

namespace qd::lib {
namespace {

using shell::PhysicalPosition;
using shell::PhysicalRect;
using shell::PhysicalSize;
using testing::RunningDock;
namespace sim = platform::sim;

TEST(DockWindowPosition, CentresOnTheWorkAreaInSigned32BitArithmetic) {
  const struct {
    const char* name;
    PhysicalRect work_area;
    PhysicalSize window;
    std::optional<std::string> position;
    PhysicalPosition expected;
  } cases[] = {
      {"top", {{0, 0}, {1920, 1040}}, {1360, 480}, "top", {280, 6}},
      {"bottom", {{0, 0}, {1920, 1040}}, {1360, 480}, "bottom", {280, 556}},
      {"no position", {{0, 0}, {1920, 1040}}, {1360, 480}, std::nullopt, {280, 556}},
      {"TOP is not top", {{0, 0}, {1920, 1040}}, {1360, 480}, "TOP", {280, 556}},
      {"empty", {{0, 0}, {1920, 1040}}, {1360, 480}, "", {280, 556}},
      {"left of the primary", {{-1920, 0}, {1920, 1040}}, {1360, 480}, "top", {-1640, 6}},
      {"above the primary", {{0, -1080}, {1920, 1040}}, {1360, 480}, "bottom", {280, -524}},
      {"wider than the work area", {{100, 0}, {1280, 1040}}, {1361, 480}, "top", {60, 6}},
      {"wraps instead of overflowing",
       {{INT_MAX, INT_MAX}, {UINT_MAX, 10}},
       {0, 0},
       std::nullopt,
       {INT_MAX, INT_MIN + 5}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(dock_window_position(c.work_area, c.window, c.position), c.expected) << c.name;
  }
}

TEST(MonitorLabel, DropsTheDevicePrefixesAtTheStartOnly) {
  EXPECT_EQ(monitor_label(2, "\\\\.\\DISPLAY2"), "Tela 2 (DISPLAY2)");
  EXPECT_EQ(monitor_label(2, "\\\\.\\\\\\.\\DISPLAY2\\\\.\\"), "Tela 2 (DISPLAY2\\\\.\\)");
  EXPECT_EQ(monitor_label(2, "\\\\.\\"), "Tela 2 ()");
  EXPECT_EQ(monitor_label(1, std::nullopt), "Tela 1 (Tela 1)");
}

class DockWindow : public testing::DockTest {
 protected:
  // The primary monitor at the origin and a second one to its left, as Windows reports them.
  void SetUp() override {
    DockTest::SetUp();
    sim::set_monitors({
        {"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0, true},
        {"\\\\.\\DISPLAY2", {-2560, -360, 0, 1080}, {-2560, -360, 0, 1040}, 1.0, false},
    });
  }

  static platform::Rect dock_rect() {
    for (const auto& w : sim::list_windows()) {
      if (w.title == u"Quorin Dock") return w.rect;
    }
    ADD_FAILURE() << "no dock window";
    return {};
  }
  static bool dock_ignores_cursor() {
    for (const auto& w : sim::list_windows()) {
      if (w.title == u"Quorin Dock") return w.ignore_cursor;
    }
    return false;
  }
};

TEST_F(DockWindow, IsPlacedOnTheChosenMonitorOrLeftWhereItIs) {
  RunningDock dock;
  const auto size = *dock.app().get_window("main")->outer_size();
  ASSERT_EQ(size, (PhysicalSize{1360, 480}));

  EXPECT_EQ(dock.call("position_dock_window", R"({"position":"top","monitorIndex":1})").body,
            "null");
  EXPECT_EQ(dock_rect(), (platform::Rect{-1960, -354, -600, 126}));
  // Without an index the window stays on its current monitor.
  dock.call("position_dock_window", R"({"position":"bottom"})");
  EXPECT_EQ(dock_rect(), (platform::Rect{-1960, 556, -600, 1036}));
  // An index past the end moves nothing and still answers null.
  EXPECT_EQ(dock.call("position_dock_window", R"({"position":"top","monitorIndex":2})").body,
            "null");
  EXPECT_EQ(dock_rect(), (platform::Rect{-1960, 556, -600, 1036}));
  dock.call("position_dock_window", R"({"monitorIndex":0})");
  EXPECT_EQ(dock_rect(), (platform::Rect{280, 556, 1640, 1036}));

  // Off every monitor, the window goes to the primary one.
  ASSERT_TRUE(dock.app().get_window("main")->set_position({10000, 10000}));
  dock.call("position_dock_window", R"({"position":"top"})");
  EXPECT_EQ(dock_rect(), (platform::Rect{280, 6, 1640, 486}));
}

TEST_F(DockWindow, ListsTheMonitorsWithTheDocksOwnMarkedCurrent) {
  RunningDock dock;
  EXPECT_EQ(
      dock.call("list_monitors").body,
      R"j([{"index":0,"name":"Tela 1 (DISPLAY1)","width":1920,"height":1080,"is_current":true},)j"
      R"j({"index":1,"name":"Tela 2 (DISPLAY2)","width":2560,"height":1440,"is_current":false}])j");
  dock.call("position_dock_window", R"({"monitorIndex":1})");
  EXPECT_EQ(
      dock.call("list_monitors").body,
      R"j([{"index":0,"name":"Tela 1 (DISPLAY1)","width":1920,"height":1080,"is_current":false},)j"
      R"j({"index":1,"name":"Tela 2 (DISPLAY2)","width":2560,"height":1440,"is_current":true}])j");

  // Where the shell cannot tell the window's monitor, the first entry is marked.
  ASSERT_TRUE(dock.app().get_window("main")->set_position({10000, 10000}));
  sim::set_monitors({{std::nullopt, {0, 0, 800, 600}, {0, 0, 800, 600}, 1.0, true},
                     {std::nullopt, {800, 0, 1600, 600}, {800, 0, 1600, 600}, 1.0, false},
                     {std::nullopt, {1600, 0, 2400, 600}, {1600, 0, 2400, 600}, 1.0, false}});
  EXPECT_EQ(
      dock.call("list_monitors").body,
      R"j([{"index":0,"name":"Tela 1 (Tela 1)","width":800,"height":600,"is_current":true},)j"
      R"j({"index":1,"name":"Tela 2 (Tela 2)","width":800,"height":600,"is_current":false},)j"
      R"j({"index":2,"name":"Tela 3 (Tela 3)","width":800,"height":600,"is_current":false}])j");
}

TEST_F(DockWindow, WithoutTheDockWindowNothingFailsAndNothingMoves) {
  RunningDock dock({.without_dock_window = true});
  EXPECT_EQ(dock.call("list_monitors").body, "[]");
  EXPECT_EQ(dock.call("position_dock_window", R"({"position":"top"})").body, "null");
  EXPECT_EQ(dock.call("get_cursor_in_window").body, "null");
  EXPECT_EQ(dock.call("start_drag_window").body, "null");
  // The flag follows the request even without a window to apply it to.
  EXPECT_EQ(dock.call("set_ignore_cursor_events", R"({"ignore":true})").body, "null");
  EXPECT_TRUE(CLICK_THROUGH);
}

// Counts the click-through changes that reach the desktop.
class CountingDesktop : public shell::PlatformDesktop {
 public:
  Status set_ignore_cursor(shell::NativeWindow window, bool ignore) override {
    ++changes;
    return PlatformDesktop::set_ignore_cursor(window, ignore);
  }
  std::atomic<int> changes{0};
};

TEST_F(DockWindow, ClickThroughReachesTheWindowOnlyWhenTheRequestedStateChanges) {
  auto desktop = std::make_shared<CountingDesktop>();
  RunningDock dock({.desktop = desktop});
  EXPECT_EQ(dock.call("set_ignore_cursor_events", R"({"ignore":true})").body, "null");
  EXPECT_EQ(dock.call("set_ignore_cursor_events", R"({"ignore":true})").body, "null");
  EXPECT_EQ(desktop->changes, 1);
  EXPECT_TRUE(dock_ignores_cursor());
  EXPECT_TRUE(CLICK_THROUGH);

  // Dragging makes the window clickable without touching the flag, so a request for the state
  // the flag already holds does not reach the window.
  EXPECT_EQ(dock.call("start_drag_window").body, "null");
  EXPECT_FALSE(dock_ignores_cursor());
  EXPECT_TRUE(CLICK_THROUGH);
  dock.call("set_ignore_cursor_events", R"({"ignore":true})");
  EXPECT_FALSE(dock_ignores_cursor());
  dock.call("set_ignore_cursor_events", R"({"ignore":false})");
  dock.call("set_ignore_cursor_events", R"({"ignore":true})");
  EXPECT_TRUE(dock_ignores_cursor());
}

TEST_F(DockWindow, WindowOperationFailuresAreAnsweredWithTheirTexts) {
  RunningDock dock;
  const platform::Hwnd native = *dock.app().get_window("main")->native_handle();
  // The native window goes away under the shell's record: every operation on it fails.
  ASSERT_TRUE(platform::destroy_shell_window(native));
  const shell::Answer click = dock.call("set_ignore_cursor_events", R"({"ignore":true})");
  EXPECT_EQ(click.body, "Falha ao atualizar click-through: " +
                            platform::windows_error_text(platform::ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_TRUE(CLICK_THROUGH);  // kept, so the same request is not retried
  EXPECT_EQ(dock.call("set_ignore_cursor_events", R"({"ignore":true})").body, "null");
  EXPECT_EQ(dock.call("start_drag_window").body,
            "Falha ao arrastar janela: " +
                platform::windows_error_text(platform::ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(DockWindow, TheCursorIsAnsweredInLogicalPixelsInsideTheClientAreaOnly) {
  sim::set_monitors({{"\\\\.\\DISPLAY1", {0, 0, 2880, 1620}, {0, 0, 2880, 1560}, 1.5, true}});
  RunningDock dock;
  const auto window = *dock.app().get_window("main");
  ASSERT_TRUE(window.set_position({100, 200}));
  const PhysicalSize size = *window.inner_size();

  const struct {
    platform::Point cursor;
    const char* answer;
  } cases[] = {
      {{100, 200}, "[0.0,0.0]"},
      {{250, 230}, "[100.0,20.0]"},
      {{400, 200}, "[200.0,0.0]"},
      {{100 + static_cast<std::int32_t>(size.width), 200 + static_cast<std::int32_t>(size.height)},
       nullptr},  // filled below: the far corner is still inside
      {{99, 200}, "null"},
      {{101 + static_cast<std::int32_t>(size.width), 200}, "null"},
      {{100, 201 + static_cast<std::int32_t>(size.height)}, "null"},
  };
  for (const auto& c : cases) {
    sim::set_cursor(c.cursor);
    const std::string answer = dock.call("get_cursor_in_window").body;
    if (c.answer) {
      EXPECT_EQ(answer, c.answer) << c.cursor.x << "," << c.cursor.y;
    } else {
      EXPECT_NE(answer, "null") << "the far corner";
    }
  }
}

}  // namespace
}  // namespace qd::lib
