#include "desktop/open_windows.h"

#include <gtest/gtest.h>

#include "desktop/foreground_window.h"
#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/kernel32.h"
#include "platform/sim/control.h"
#include "platform/user32.h"

namespace qd::desktop {
namespace {

namespace sim = platform::sim;
using platform::Hwnd;

class OpenWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    LAST_FOREGROUND_WINDOW = 0;
  }
  void TearDown() override { sim::reset(); }

  static std::string pid(Hwnd hwnd) {
    std::uint32_t process = 0;
    platform::GetWindowThreadProcessId(hwnd, &process);
    return "pid:" + std::to_string(process);
  }
};

TEST_F(OpenWindows, ListsVisibleTitledWindowsButTheThreeExactTitles) {
  const std::uint32_t me = platform::GetCurrentProcessId();
  const Hwnd editor = sim::add_window({.title = u"Editor"});
  sim::add_window({.title = u"Escondida", .visible = false});
  sim::add_window({.title = u""});
  sim::add_window({.title = u"Settings"});
  sim::add_window({.title = u"Program Manager"});
  sim::add_window({.title = u"Quorin Dock", .process_id = me});
  const Hwnd lower = sim::add_window({.title = u"settings"});
  const Hwnd longer = sim::add_window({.title = u"Settings - Chrome"});
  const Hwnd own = sim::add_window({.title = u"Ajustes do Quorin Dock", .process_id = me});
  const Hwnd minimized = sim::add_window({.title = u"Minimizada", .minimized = true});
  const Hwnd broken = sim::add_window({.title = std::u16string(u"a\xD800"
                                                               u"b")});

  auto listed = list_open_windows();
  ASSERT_TRUE(listed);
  std::vector<std::tuple<std::uint64_t, std::string, std::string, bool>> got;
  for (const auto& w : *listed) got.emplace_back(w.id, w.title, w.process_name, w.is_minimized);
  // Front first: the order of the system's enumeration.
  const std::vector<std::tuple<std::uint64_t, std::string, std::string, bool>> expected{
      {broken,
       "a\xEF\xBF\xBD"
       "b",
       pid(broken), false},
      {minimized, "Minimizada", pid(minimized), false},
      {own, "Ajustes do Quorin Dock", "pid:" + std::to_string(me), false},
      {longer, "Settings - Chrome", pid(longer), false},
      {lower, "settings", pid(lower), false},
      {editor, "Editor", pid(editor), false},
  };
  EXPECT_EQ(got, expected);
}

TEST_F(OpenWindows, ListingAndTheFullScreenQueryRememberOnlyOtherProgramsInFront) {
  const Hwnd editor = sim::add_window({.title = u"Editor"});
  const Hwnd mine =
      sim::add_window({.title = u"Dock", .process_id = platform::GetCurrentProcessId()});
  ASSERT_TRUE(sim::set_foreground(mine));
  ASSERT_TRUE(list_open_windows());
  EXPECT_FALSE(check_fullscreen_app());
  EXPECT_EQ(LAST_FOREGROUND_WINDOW, 0);

  ASSERT_TRUE(sim::set_foreground(editor));
  EXPECT_FALSE(check_fullscreen_app());
  EXPECT_EQ(LAST_FOREGROUND_WINDOW, editor);
  ASSERT_TRUE(sim::set_foreground(0));
  ASSERT_TRUE(list_open_windows());
  EXPECT_EQ(LAST_FOREGROUND_WINDOW, editor);
}

TEST_F(OpenWindows, AFailedEnumerationAnswersTheWindowsErrorAndNothingElse) {
  sim::add_window({.title = u"Editor"});
  sim::fail_enum_windows(platform::ERROR_ACCESS_DENIED);
  const auto listed = list_open_windows();
  ASSERT_FALSE(listed);
  EXPECT_EQ(listed.error(), "Falha ao listar janelas: " +
                                platform::windows_error_text(platform::ERROR_ACCESS_DENIED));
}

TEST_F(OpenWindows, FocusRestoresAndCloseAsksTheWindowToClose) {
  const Hwnd editor = sim::add_window({.title = u"Editor", .minimized = true});
  focus_window(editor);
  EXPECT_FALSE(sim::window_info(editor)->minimized);
  EXPECT_EQ(sim::foreground_window(), editor);
  focus_window(987654);  // names no window: nothing to report

  EXPECT_TRUE(close_window(editor));
  EXPECT_FALSE(sim::window_info(editor));
  const Status gone = close_window(editor);
  EXPECT_EQ(gone.error(), "Falha ao fechar janela: " +
                              platform::windows_error_text(platform::ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(OpenWindows, FullScreenMeansCoveringThePrimaryScreenOnEverySide) {
  sim::set_monitors(
      {{"\\\\.\\DISPLAY1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0, true},
       {"\\\\.\\DISPLAY2", {1920, 0, 3840, 1080}, {1920, 0, 3840, 1080}, 1.0, false}});
  const struct {
    const char* name;
    platform::Rect rect;
    bool fullscreen;
  } cases[] = {
      {"exactly the screen", {0, 0, 1920, 1080}, true},
      {"beyond it on every side", {-8, -8, 1928, 1088}, true},
      {"maximised above the task bar", {0, 0, 1920, 1040}, false},
      {"full screen on the second monitor", {1920, 0, 3840, 1080}, false},
  };
  for (const auto& c : cases) {
    const Hwnd window = sim::add_window({.title = u"Jogo", .rect = c.rect});
    ASSERT_TRUE(sim::set_foreground(window));
    EXPECT_EQ(is_foreground_fullscreen(), c.fullscreen) << c.name;
    ASSERT_TRUE(sim::remove_window(window));
  }
  ASSERT_TRUE(sim::set_foreground(0));
  EXPECT_FALSE(is_foreground_fullscreen());
}

}  // namespace
}  // namespace qd::desktop
