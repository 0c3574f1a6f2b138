#include "desktop/foreground_window.h"

#include <gtest/gtest.h>

#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/sim/control.h"
#include "platform/user32.h"

namespace qd::desktop {
namespace {

namespace sim = platform::sim;
using platform::Hwnd;

class ForegroundWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::reset();
    LAST_FOREGROUND_WINDOW = 0;
  }

  static std::vector<std::string> calls() {
    std::vector<std::string> out;
    for (const auto& call : sim::log().window_calls) {
      std::string text = call.function + "(";
      for (std::size_t i = 1; i < call.arguments.size(); ++i) {
        text += (i > 1 ? "," : "") + std::to_string(call.arguments[i]);
      }
      out.push_back(text + ")");
    }
    return out;
  }
};

TEST_F(ForegroundWindow, RemembersOnlyWindowsOfOtherProcesses) {
  remember_foreground_window();  // nothing in front
  EXPECT_EQ(LAST_FOREGROUND_WINDOW, 0);

  const Hwnd editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  remember_foreground_window();
  EXPECT_EQ(LAST_FOREGROUND_WINDOW, editor);

  const Hwnd dock =
      sim::add_window({.title = u"Quorin Dock", .process_id = platform::GetCurrentProcessId()});
  ASSERT_TRUE(sim::set_foreground(dock));
  remember_foreground_window();
  EXPECT_EQ(LAST_FOREGROUND_WINDOW, editor);

  // A recorded window that has closed stays recorded.
  ASSERT_TRUE(sim::remove_window(editor));
  remember_foreground_window();
  EXPECT_EQ(LAST_FOREGROUND_WINDOW, editor);
}

TEST_F(ForegroundWindow, TakesTheForegroundFromAnotherProgramThroughItsInput) {
  const Hwnd editor = sim::add_window({.title = u"Editor"});
  const Hwnd browser = sim::add_window({.title = u"Browser", .visible = false});
  ASSERT_TRUE(sim::set_foreground(editor));
  const std::uint32_t editor_thread = platform::GetWindowThreadProcessId(editor, nullptr);
  const std::uint32_t me = platform::GetCurrentThreadId();

  force_foreground(browser);

  EXPECT_EQ(platform::GetForegroundWindow(), browser);
  EXPECT_TRUE(platform::IsWindowVisible(browser));
  const std::string attach = "AttachThreadInput(" + std::to_string(editor_thread) + ",";
  EXPECT_EQ(calls(), (std::vector<std::string>{attach + "1)", "ShowWindow(5)", "BringWindowToTop()",
                                               "SetForegroundWindow()", attach + "0)"}));
  const auto first = sim::log().window_calls.front();
  EXPECT_EQ(first.arguments[0], me);
  EXPECT_TRUE(first.result);
}

TEST_F(ForegroundWindow, RestoresWithoutAttachingWhenThisThreadOwnsTheForeground) {
  const Hwnd own =
      sim::add_window({.title = u"Overlay", .process_id = platform::GetCurrentProcessId()});
  const Hwnd minimized = sim::add_window({.title = u"Editor", .minimized = true});
  ASSERT_TRUE(sim::set_foreground(own));

  force_foreground(minimized);

  EXPECT_EQ(calls(), (std::vector<std::string>{"ShowWindow(9)", "BringWindowToTop()",
                                               "SetForegroundWindow()"}));
  EXPECT_EQ(platform::GetForegroundWindow(), minimized);
  EXPECT_FALSE(sim::window_info(minimized)->minimized);
}

TEST_F(ForegroundWindow, ANullOrClosedWindowChangesNothing) {
  const Hwnd editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  force_foreground(0);
  EXPECT_TRUE(sim::log().window_calls.empty());

  const Hwnd closed = sim::add_window({.title = u"Closed"});
  ASSERT_TRUE(sim::remove_window(closed));
  force_foreground(closed);
  EXPECT_EQ(platform::GetForegroundWindow(), editor);
  EXPECT_EQ(sim::list_windows().size(), 1u);
}

}  // namespace
}  // namespace qd::desktop
