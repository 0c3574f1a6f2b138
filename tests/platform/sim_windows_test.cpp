// Top-level windows, the foreground and what the user sees typed in a window.

#include <thread>

#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/shell_window.h"
#include "platform/user32.h"
#include "sim_fixture.h"

namespace qd::platform {
namespace {

using SimWindows = testing::SimDesktopTest;

std::vector<Hwnd> enumerate() {
  std::vector<Hwnd> found;
  EnumWindows(
      [](Hwnd hwnd, LParam list) {
        reinterpret_cast<std::vector<Hwnd>*>(list)->push_back(hwnd);
        return true;
      },
      reinterpret_cast<LParam>(&found));
  return found;
}

TEST_F(SimWindows, EnumeratesInZOrderWithUtf16TitlesAndOwners) {
  const Hwnd back = sim::add_window({.title = u"Back", .visible = false});
  const Hwnd front = sim::add_window({.title = u"Caf\u00e9 \U0001F600"});
  const Hwnd pinned = sim::add_window({.title = u"Pinned", .always_on_top = true});
  const Hwnd mine = sim::add_window({.title = u"Mine", .process_id = GetCurrentProcessId()});
  EXPECT_EQ(enumerate(), (std::vector<Hwnd>{pinned, mine, front, back}));

  EXPECT_FALSE(IsWindowVisible(back));
  EXPECT_EQ(GetWindowTextLengthW(front), 7);  // the emoji is two UTF-16 units
  char16_t buffer[5];
  EXPECT_EQ(GetWindowTextW(front, buffer, 5), 4);
  EXPECT_EQ(std::u16string(buffer), u"Caf\u00e9");

  std::uint32_t process = 0;
  const std::uint32_t thread = GetWindowThreadProcessId(mine, &process);
  EXPECT_EQ(process, GetCurrentProcessId());
  EXPECT_EQ(thread, GetCurrentThreadId());
  GetWindowThreadProcessId(front, &process);
  EXPECT_NE(process, GetCurrentProcessId());
  EXPECT_NE(process, 0u);

  sim::fail_enum_windows(ERROR_ACCESS_DENIED);
  EXPECT_FALSE(EnumWindows([](Hwnd, LParam) { return true; }, 0));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(SimWindows, AnotherProgramInFrontRefusesTheForegroundUntilInputIsAttached) {
  const Hwnd other = sim::add_window({.title = u"Other"});
  const Hwnd target = sim::add_window({.title = u"Target"});
  ASSERT_TRUE(sim::set_foreground(other));

  EXPECT_FALSE(SetForegroundWindow(target));
  EXPECT_EQ(GetForegroundWindow(), other);

  const std::uint32_t other_thread = GetWindowThreadProcessId(other, nullptr);
  ASSERT_TRUE(AttachThreadInput(GetCurrentThreadId(), other_thread, true));
  EXPECT_TRUE(SetForegroundWindow(target));
  EXPECT_EQ(GetForegroundWindow(), target);
  EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), other_thread, false));
  EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), GetCurrentThreadId(), true));

  // With this program's own window in front, it may hand the foreground on freely.
  const Hwnd dock = sim::add_window({.title = u"Dock", .process_id = GetCurrentProcessId()});
  ASSERT_TRUE(sim::set_foreground(dock));
  EXPECT_TRUE(SetForegroundWindow(other));
  EXPECT_FALSE(SetForegroundWindow(0x7FFFFFF0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(SimWindows, HidingOrClosingTheForegroundWindowActivatesTheNextOne) {
  const Hwnd below = sim::add_window({.title = u"Below"});
  const Hwnd minimized = sim::add_window({.title = u"Minimised", .minimized = true});
  const Hwnd front = sim::add_window({.title = u"Front"});
  ASSERT_TRUE(sim::set_foreground(front));
  EXPECT_TRUE(ShowWindow(front, SW_HIDE));
  EXPECT_EQ(GetForegroundWindow(), below);

  EXPECT_TRUE(PostMessageW(below, WM_CLOSE, 0, 0));
  EXPECT_FALSE(sim::window_info(below));
  EXPECT_EQ(GetForegroundWindow(), 0);
  EXPECT_FALSE(PostMessageW(below, WM_CLOSE, 0, 0));  // handles are not reused
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);

  EXPECT_TRUE(ShowWindow(minimized, SW_RESTORE));  // a minimised window is still visible
  EXPECT_FALSE(sim::window_info(minimized)->minimized);
}

TEST_F(SimWindows, AShellWindowAsksItsOwnerWhenToldToClose) {
  int close_requests = 0;
  auto dock = create_shell_window({.title = "Quorin Dock",
                                   .rect = {280, 556, 1640, 1036},
                                   .always_on_top = true,
                                   .ignore_cursor = true,
                                   .on_close_requested = [&] { ++close_requests; }});
  ASSERT_TRUE(dock);
  EXPECT_EQ(GetForegroundWindow(), *dock);
  EXPECT_TRUE(PostMessageW(*dock, WM_CLOSE, 0, 0));
  EXPECT_EQ(close_requests, 1);
  ASSERT_TRUE(change_shell_window(*dock, {.title = "Quorin Dock 2", .ignore_cursor = false}));
  auto state = shell_window_state(*dock);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->title, "Quorin Dock 2");
  EXPECT_FALSE(state->ignore_cursor);
  EXPECT_TRUE(state->always_on_top);
  EXPECT_TRUE(destroy_shell_window(*dock));
  EXPECT_FALSE(shell_window_state(*dock));
  EXPECT_FALSE(destroy_shell_window(sim::add_window({.title = u"Not ours"})));
}

TEST_F(SimWindows, AShellWindowEndsWithItsThread) {
  Hwnd hwnd = 0;
  std::thread([&] { hwnd = *create_shell_window({.title = "Temporary"}); }).join();
  EXPECT_FALSE(sim::window_info(hwnd));
}

TEST_F(SimWindows, TheForegroundWindowShowsWhatTheUserTypesAndPastes) {
  const Hwnd editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  sim::set_clipboard_text("Olá, mundo");
  ASSERT_TRUE(sim::type_keys("Hi ;welcomx{Backspace}e{Enter}{Ctrl+V}ç\U0001F600{Ctrl+C}"));
  EXPECT_EQ(sim::window_info(editor)->typed_text, "Hi ;welcome\nOlá, mundoç\U0001F600");
  ASSERT_TRUE(sim::type_keys("{Backspace}"));  // one character, whatever its size
  EXPECT_EQ(sim::window_info(editor)->typed_text, "Hi ;welcome\nOlá, mundoç");
  EXPECT_EQ(sim::clipboard_text(), "Olá, mundo");
  EXPECT_FALSE(sim::type_keys("{Nope}"));
}

}  // namespace
}  // namespace qd::platform
