// The shortcut actions on a running dock: which windows come forward or go, which events the
// pages receive, and the debounce between shortcuts.

#include "hotkeys/hotkey_actions.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "desktop/foreground_window.h"
#include "hotkey_fixture.h"
#include "shell/fronts/browser/page_desktop.h"
#include "shell/platform_desktop.h"

namespace qd::hotkeys {
namespace {

namespace sim = platform::sim;
using namespace std::chrono_literals;
using Events = std::vector<std::pair<std::string, std::string>>;

class HotkeyActions : public testing::HotkeyTest {
 protected:
  void SetUp() override {
    testing::HotkeyTest::SetUp();
    dock_.emplace();
    events_ = testing::listen_to_shortcut_events(app());
    editor_ = testing::foreign_window_in_front();
  }
  void TearDown() override {
    dock_.reset();
    testing::HotkeyTest::TearDown();
  }

  const shell::AppHandle& app() const { return dock_->app(); }
  shell::Window window(std::string_view label) const { return *app().get_window(label); }
  platform::Hwnd native(std::string_view label) const { return *window(label).native_handle(); }
  bool visible(std::string_view label) const { return *window(label).is_visible(); }

  // One shortcut, as if it came long after the one before.
  void press(HotkeyId id) {
    LAST_HOTKEY_TIME_MS = 0;
    handle_hotkey(app(), id);
  }

  std::optional<lib::testing::RunningDock> dock_;
  std::shared_ptr<shell::EventStream> events_;
  platform::Hwnd editor_ = 0;
};

TEST(HotkeyDebounce, AcceptsAShortcutOnce320MillisecondsHavePassedSinceTheLastAccepted) {
  LAST_HOTKEY_TIME_MS = 0;
  const struct {
    std::uint64_t at;
    bool accepted;
  } presses[] = {{5, true},    {325, true},  {644, false}, {645, true},
                 {700, false}, {600, false}, {964, false}, {965, true}};
  for (const auto& press : presses) {
    EXPECT_EQ(accept_hotkey_at(press.at), press.accepted) << press.at;
  }
  EXPECT_EQ(LAST_HOTKEY_TIME_MS, 965u);
}

TEST_F(HotkeyActions, QuickPasteHidesTheLibraryAndBringsTheDockForward) {
  ASSERT_TRUE(window("clipboard-library").show());
  ASSERT_TRUE(sim::set_foreground(editor_));

  press(1);
  EXPECT_FALSE(visible("clipboard-library"));
  EXPECT_TRUE(visible("main"));
  EXPECT_EQ(sim::foreground_window(), native("main"));
  EXPECT_EQ(desktop::LAST_FOREGROUND_WINDOW, editor_);
  EXPECT_EQ(testing::drain(*events_), (Events{{"global-hotkey", "\"quick-paste\""}}));
}

TEST_F(HotkeyActions, EachShortcutSurfacesItsWindowAndTellsThePages) {
  const struct {
    HotkeyId id;
    const char* window;
    Events events;
  } cases[] = {
      {2, "clipboard-library", {{"clipboard-library-opened", "null"}}},
      {3, "main", {{"global-hotkey", "\"command-palette\""}}},
      {4, "settings", {{"settings-opened", "null"}}},
      {6, "main", {{"global-hotkey", "\"command-palette\""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    ASSERT_TRUE(window(c.window).hide());
    ASSERT_TRUE(sim::set_foreground(editor_));
    press(c.id);
    EXPECT_TRUE(visible(c.window));
    EXPECT_EQ(sim::foreground_window(), native(c.window));
    EXPECT_EQ(desktop::LAST_FOREGROUND_WINDOW, editor_);
    EXPECT_EQ(testing::drain(*events_), c.events);
  }
}

TEST_F(HotkeyActions, ToggleHidesAVisibleDockAndShowsAHiddenOne) {
  ASSERT_TRUE(visible("main"));
  press(5);
  EXPECT_FALSE(visible("main"));
  press(5);
  EXPECT_TRUE(visible("main"));
  EXPECT_EQ(testing::drain(*events_),
            (Events{{"global-hotkey", "\"toggle-dock\""}, {"global-hotkey", "\"toggle-dock\""}}));
}

TEST_F(HotkeyActions, AShortcutWithin320MillisecondsOfTheLastDoesNothing) {
  press(3);
  const platform::Hwnd other = testing::foreign_window_in_front(u"Outro programa");
  handle_hotkey(app(), 5);  // at once after the first
  EXPECT_TRUE(visible("main"));
  EXPECT_EQ(desktop::LAST_FOREGROUND_WINDOW, editor_);
  EXPECT_EQ(testing::drain(*events_), (Events{{"global-hotkey", "\"command-palette\""}}));

  // An unknown identifier counts for the debounce and the foreground record, nothing more.
  press(9);
  EXPECT_EQ(desktop::LAST_FOREGROUND_WINDOW, other);
  EXPECT_EQ(sim::foreground_window(), other);
  EXPECT_TRUE(testing::drain(*events_).empty());
  EXPECT_NE(LAST_HOTKEY_TIME_MS, 0u);
}

TEST_F(HotkeyActions, AWallClockSetBeforeNineteenSeventySilencesNothing) {
  sim::set_clock(std::chrono::system_clock::time_point{} - 24h);
  press(3);
  std::this_thread::sleep_for(kHotkeyDebounce);
  handle_hotkey(app(), 3);
  EXPECT_EQ(testing::drain(*events_), (Events{{"global-hotkey", "\"command-palette\""},
                                              {"global-hotkey", "\"command-palette\""}}));
}

// With the browser front on Windows the shell's windows are pages, numbered 1, 2, 3 by the shell
// itself: those numbers may name another program's window, so no shortcut hands one to the
// platform's window functions. Showing the window is what asks its page to come forward.
TEST_F(HotkeyActions, AShortcutHandsNoPageWindowsNumberToThePlatform) {
  dock_.reset();
  lib::testing::DockOptions pages;
  pages.desktop =
      std::make_shared<shell::PageDesktop>(std::make_shared<shell::PlatformDesktop>());
  dock_.emplace(pages);
  EXPECT_FALSE(window("main").native_handle());
  // Windows of other programs under the numbers the shell gave its own.
  for (int i = 0; i < 4; ++i) (void)testing::foreign_window_in_front(u"Outro programa");
  editor_ = testing::foreign_window_in_front();
  sim::clear_log();

  for (const HotkeyId id : {1, 2, 3, 4, 6}) {
    SCOPED_TRACE(id);
    press(id);
  }
  ASSERT_TRUE(window("settings").hide());
  press(4);
  EXPECT_TRUE(visible("settings"));
  for (const auto& call : sim::log().window_calls) ADD_FAILURE() << call.function;
  EXPECT_EQ(sim::foreground_window(), editor_);
  EXPECT_EQ(desktop::LAST_FOREGROUND_WINDOW, editor_);
}

TEST_F(HotkeyActions, AMissingSettingsWindowIsBuiltAgainWithoutTheEvent) {
  ASSERT_TRUE(window("settings").destroy());
  press(4);
  for (int i = 0; i < 500 && !app().get_window("settings"); ++i) std::this_thread::sleep_for(2ms);
  ASSERT_TRUE(app().get_window("settings"));
  EXPECT_TRUE(visible("settings"));
  EXPECT_TRUE(testing::drain(*events_).empty());
}

}  // namespace
}  // namespace qd::hotkeys
