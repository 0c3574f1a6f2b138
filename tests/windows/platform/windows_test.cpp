// Windows of the desktop through the facade, against real windows the test creates: listing,
// titles, visibility, owner thread and process, rectangles, the foreground, and the shell's own
// windows.

#include <atomic>
#include <future>
#include <thread>

#include "wine_fixture.h"

namespace qd::platform {
namespace {

using wine_test::TestWindow;

std::vector<Hwnd> listed_windows() {
  std::vector<Hwnd> listed;
  EXPECT_TRUE(EnumWindows(
      [](Hwnd hwnd, LParam list) {
        reinterpret_cast<std::vector<Hwnd>*>(list)->push_back(hwnd);
        return true;
      },
      reinterpret_cast<LParam>(&listed)));
  return listed;
}

bool contains(const std::vector<Hwnd>& list, Hwnd hwnd) {
  return std::find(list.begin(), list.end(), hwnd) != list.end();
}

std::string title_of(Hwnd hwnd) {
  char16_t buffer[256];
  const int copied = GetWindowTextW(hwnd, buffer, 256);
  return utf8_from_utf16(std::u16string_view(buffer, static_cast<std::size_t>(copied)));
}

TEST(Windows, ListingFindsEachWindowWithItsTitleVisibilityAndOwner) {
  const std::wstring title = L"Relatório — ação ✓ \U0001F600";
  TestWindow shown(title);
  TestWindow hidden(L"escondida", false);
  // A window of another thread of this process.
  std::promise<HWND> created;
  std::promise<void> finish;
  std::uint32_t other_thread = 0;
  std::thread owner([&] {
    other_thread = GetCurrentThreadId();
    TestWindow window(L"outra thread");
    created.set_value(window.get());
    finish.get_future().wait();
  });
  const Hwnd other = win::from_hwnd(created.get_future().get());

  const auto listed = listed_windows();
  EXPECT_TRUE(contains(listed, shown.handle()));
  EXPECT_TRUE(contains(listed, hidden.handle()));
  EXPECT_TRUE(contains(listed, other));

  EXPECT_EQ(title_of(shown.handle()), "Relatório — ação ✓ \U0001F600");
  EXPECT_EQ(GetWindowTextLengthW(shown.handle()), static_cast<int>(title.size()));
  char16_t small[4];
  EXPECT_EQ(GetWindowTextW(shown.handle(), small, 4), 3);  // three units and the zero
  EXPECT_EQ(std::u16string_view(small), u"Rel");

  EXPECT_TRUE(IsWindowVisible(shown.handle()));
  EXPECT_FALSE(IsWindowVisible(hidden.handle()));

  std::uint32_t process = 0;
  EXPECT_EQ(GetWindowThreadProcessId(shown.handle(), &process), GetCurrentThreadId());
  EXPECT_EQ(process, GetCurrentProcessId());
  EXPECT_EQ(GetWindowThreadProcessId(other, nullptr), other_thread);

  Rect rect;
  ASSERT_TRUE(GetWindowRect(shown.handle(), &rect));
  EXPECT_EQ(rect, (Rect{120, 140, 520, 440}));

  finish.set_value();
  owner.join();
  // The window went with its thread; a handle of no window has no owner and no rectangle.
  EXPECT_EQ(GetWindowThreadProcessId(other, &process), 0u);
  EXPECT_FALSE(GetWindowRect(other, &rect));
}

TEST(Windows, ShowWindowAnswersWhetherTheWindowWasVisible) {
  TestWindow window(L"mostrar", false);
  EXPECT_FALSE(ShowWindow(window.handle(), SW_SHOW));
  EXPECT_TRUE(IsWindowVisible(window.handle()));
  EXPECT_TRUE(ShowWindow(window.handle(), SW_HIDE));
  EXPECT_FALSE(IsWindowVisible(window.handle()));
}

TEST(Windows, TheDesktopWindowCoversThePrimaryScreen) {
  Rect screen;
  ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &screen));
  EXPECT_EQ(screen, (Rect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}));
}

TEST(Foreground, AWindowBroughtToTheFrontIsTheForegroundWindow) {
  TestWindow first(L"primeira");
  TestWindow second(L"segunda");
  EXPECT_TRUE(SetForegroundWindow(first.handle()));
  EXPECT_EQ(GetForegroundWindow(), first.handle());
  EXPECT_TRUE(BringWindowToTop(second.handle()));
  EXPECT_TRUE(SetForegroundWindow(second.handle()));
  wine_test::pump_messages(std::chrono::milliseconds(50));
  EXPECT_EQ(GetForegroundWindow(), second.handle());
}

// Another program in front: the dock shares its input state for the moment it takes the
// foreground back, as the dock's foreground routine does.
TEST(Foreground, AttachingToTheForegroundThreadTakesTheForegroundFromAnotherProgram) {
  TestWindow ours(L"da doca");
  ASSERT_TRUE(start_child_process({.program = "notepad"}));
  HWND notepad = nullptr;
  ASSERT_TRUE(wine_test::pump_until([&] {
    notepad = ::FindWindowW(L"Notepad", nullptr);
    return notepad && ::GetForegroundWindow() == notepad;
  })) << "notepad did not come to the front";

  std::uint32_t notepad_process = 0;
  const std::uint32_t notepad_thread =
      GetWindowThreadProcessId(win::from_hwnd(notepad), &notepad_process);
  EXPECT_NE(notepad_process, GetCurrentProcessId());

  EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), notepad_thread, true));
  EXPECT_TRUE(BringWindowToTop(ours.handle()));
  EXPECT_TRUE(SetForegroundWindow(ours.handle()));
  EXPECT_EQ(GetForegroundWindow(), ours.handle());
  EXPECT_TRUE(AttachThreadInput(GetCurrentThreadId(), notepad_thread, false));
  const bool kept = wine_test::pump_until([&] { return GetForegroundWindow() == ours.handle(); },
                                          std::chrono::seconds(1));
  const Hwnd after_detaching = GetForegroundWindow();

  // The dock closes another program's window by asking it to close.
  EXPECT_TRUE(PostMessageW(win::from_hwnd(notepad), WM_CLOSE, 0, 0));
  EXPECT_TRUE(wine_test::pump_until([&] { return !::IsWindow(notepad); }));

  if (!kept && after_detaching == 0) {
    QD_SKIP_UNDER_WINE(
        "once AttachThreadInput is undone no window is in the foreground: it "
        "stays with the input of the other program's thread");
  }
  EXPECT_TRUE(kept);
}

TEST(ShellWindows, CreateChangeReadAndDestroy) {
  auto hwnd = create_shell_window(
      {.title = "Quorin Dock", .rect = {10, 20, 410, 80}, .visible = true, .always_on_top = true});
  ASSERT_TRUE(hwnd) << hwnd.error();
  auto state = shell_window_state(*hwnd);
  ASSERT_TRUE(state) << state.error();
  EXPECT_EQ(state->title, "Quorin Dock");
  EXPECT_EQ(state->rect, (Rect{10, 20, 410, 80}));
  EXPECT_TRUE(state->visible);
  EXPECT_TRUE(state->always_on_top);
  EXPECT_FALSE(state->ignore_cursor);

  ASSERT_TRUE(change_shell_window(*hwnd, {.title = "Configurações",
                                          .rect = Rect{0, 0, 300, 200},
                                          .always_on_top = false,
                                          .ignore_cursor = true}));
  state = shell_window_state(*hwnd);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->title, "Configurações");
  EXPECT_EQ(state->rect, (Rect{0, 0, 300, 200}));
  EXPECT_FALSE(state->always_on_top);
  EXPECT_TRUE(state->ignore_cursor);

  ShowWindow(*hwnd, SW_MINIMIZE);
  EXPECT_TRUE(shell_window_state(*hwnd)->minimized);
  ShowWindow(*hwnd, SW_RESTORE);
  EXPECT_FALSE(shell_window_state(*hwnd)->minimized);

  ASSERT_TRUE(destroy_shell_window(*hwnd));
  const auto gone = shell_window_state(*hwnd);
  ASSERT_FALSE(gone);
  EXPECT_NE(gone.error().find("(0x80070578)"), std::string::npos) << gone.error();
}

TEST(ShellWindows, ACloseRequestReachesTheOwnerInsteadOfDestroyingTheWindow) {
  std::atomic<int> requests = 0;
  auto kept = create_shell_window({.title = "mantida", .on_close_requested = [&] { ++requests; }});
  auto plain = create_shell_window({.title = "comum"});
  ASSERT_TRUE(kept && plain);
  EXPECT_TRUE(PostMessageW(*kept, WM_CLOSE, 0, 0));
  EXPECT_TRUE(PostMessageW(*plain, WM_CLOSE, 0, 0));
  EXPECT_TRUE(wine_test::pump_until([&] { return requests == 1 && !shell_window_state(*plain); }));
  EXPECT_TRUE(shell_window_state(*kept));
  EXPECT_TRUE(destroy_shell_window(*kept));
}

// The shell's thread waits for its work without handling window messages; its windows must still
// serve another thread that shows and focuses one, as the shortcut thread brings the dock
// forward over the application in front.
TEST(ShellWindows, AnotherThreadShowsAndFocusesAWindowWhileItsCreatorWaits) {
  auto hwnd = create_shell_window({.title = "barra", .rect = {0, 700, 800, 760}, .visible = false});
  ASSERT_TRUE(hwnd);
  auto surfaced = std::async(std::launch::async, [&] {
    const std::uint32_t owner = GetWindowThreadProcessId(*hwnd, nullptr);
    const bool attached = AttachThreadInput(GetCurrentThreadId(), owner, true);
    ShowWindow(*hwnd, SW_SHOW);
    BringWindowToTop(*hwnd);
    SetForegroundWindow(*hwnd);
    if (attached) AttachThreadInput(GetCurrentThreadId(), owner, false);
  });
  // This thread handles no messages meanwhile; afterwards it does, so that a blocked thread ends.
  const bool served = surfaced.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
  wine_test::pump_until(
      [&] { return surfaced.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  EXPECT_TRUE(served) << "the window's thread does not handle the messages of another thread";
  EXPECT_TRUE(IsWindowVisible(*hwnd));
  EXPECT_TRUE(destroy_shell_window(*hwnd));
}

}  // namespace
}  // namespace qd::platform
