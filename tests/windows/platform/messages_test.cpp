// Messages between threads, global hot keys, the low-level keyboard hook and the key state,
// through the facade against the system's own services. Keys are sent as input of the desktop.

#include <atomic>
#include <future>
#include <thread>

#include "wine_fixture.h"

namespace qd::platform {
namespace {

using wine_test::pump_messages;
using wine_test::tap_keys;

// A thread that waits in GetMessageW and hands each message to the test.
class MessageThread {
 public:
  MessageThread() {
    std::promise<std::uint32_t> started;
    auto id = started.get_future();
    thread_ = std::thread([this, &started] {
      Msg msg;
      ::PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE);  // the thread's queue exists now
      started.set_value(GetCurrentThreadId());
      int result;
      while ((result = GetMessageW(&msg, 0, 0, 0)) > 0) received_.push_back(msg);
      last_result_ = result;
    });
    id_ = id.get();
  }
  ~MessageThread() {
    if (thread_.joinable()) {
      PostThreadMessageW(id_, WM_QUIT, 0, 0);
      thread_.join();
    }
  }
  std::uint32_t id() const { return id_; }
  // Ends the thread with WM_QUIT and answers what it received before.
  std::vector<Msg> finish() {
    EXPECT_TRUE(PostThreadMessageW(id_, WM_QUIT, 0, 0));
    thread_.join();
    EXPECT_EQ(last_result_, 0);  // WM_QUIT ends GetMessageW with 0
    return received_;
  }

 private:
  std::thread thread_;
  std::uint32_t id_ = 0;
  std::vector<Msg> received_;
  int last_result_ = -1;
};

TEST(ThreadMessages, APostedMessageReachesTheOtherThreadWithItsParameters) {
  MessageThread receiver;
  EXPECT_TRUE(PostThreadMessageW(receiver.id(), WM_USER + 7, 0xFFFFFFFF'00000001ull, -42));
  EXPECT_TRUE(PostThreadMessageW(receiver.id(), WM_USER + 8, 2, 3));
  const auto received = receiver.finish();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].message, WM_USER + 7);
  EXPECT_EQ(received[0].hwnd, 0);
  EXPECT_EQ(received[0].wParam, 0xFFFFFFFF'00000001ull);
  EXPECT_EQ(received[0].lParam, -42);
  EXPECT_EQ(received[1].message, WM_USER + 8);
}

TEST(ThreadMessages, APostToAThreadThatIsGoneFails) {
  std::uint32_t gone = 0;
  std::thread([&] { gone = GetCurrentThreadId(); }).join();
  EXPECT_FALSE(PostThreadMessageW(gone, WM_USER, 0, 0));
}

TEST(ThreadMessages, AMessagePostedToAWindowIsDispatchedToIt) {
  wine_test::TestWindow window(L"mensagens");
  EXPECT_TRUE(PostMessageW(window.handle(), WM_USER + 3, 5, 6));
  Msg msg;
  ASSERT_GT(GetMessageW(&msg, window.handle(), WM_USER + 3, WM_USER + 3), 0);
  EXPECT_EQ(msg.hwnd, window.handle());
  EXPECT_EQ(msg.wParam, 5u);
  EXPECT_FALSE(TranslateMessage(&msg));  // not a key message
  EXPECT_EQ(DispatchMessageW(&msg), 0);
}

// Ctrl+Alt+F9 stands in for the dock's shortcuts; nothing else of the session uses it.
constexpr std::uint32_t kShortcut = MOD_CONTROL | MOD_ALT;
constexpr WORD kKey = VK_F1 + 8;

int count_hotkeys(int id, std::chrono::milliseconds time) {
  int count = 0;
  pump_messages(time, [&](const MSG& msg) {
    if (msg.message == WM_HOTKEY && static_cast<int>(msg.wParam) == id) ++count;
  });
  return count;
}

TEST(HotKeys, ARegisteredCombinationPostsWmHotkeyToItsThreadAndConflictsElsewhere) {
  ASSERT_TRUE(RegisterHotKey(0, 41, kShortcut | MOD_NOREPEAT, kKey));
  // The same combination, from this thread or another one, is taken.
  EXPECT_FALSE(RegisterHotKey(0, 42, kShortcut, kKey));
  bool other_thread_got_it = true;
  std::thread([&] { other_thread_got_it = RegisterHotKey(0, 43, kShortcut, kKey); }).join();
  EXPECT_FALSE(other_thread_got_it);

  tap_keys({VK_CONTROL, VK_MENU, kKey});
  EXPECT_EQ(count_hotkeys(41, std::chrono::milliseconds(300)), 1);

  EXPECT_TRUE(UnregisterHotKey(0, 41));
  EXPECT_FALSE(UnregisterHotKey(0, 41));
  std::thread([&] {
    other_thread_got_it = RegisterHotKey(0, 43, kShortcut, kKey);
    if (other_thread_got_it) UnregisterHotKey(0, 43);
  }).join();
  EXPECT_TRUE(other_thread_got_it);
}

// The dock's shortcut thread registers the shortcuts while its window thread owns the windows.
TEST(HotKeys, AShortcutOfAThreadBesideTheWindowsThreadReachesIt) {
  QD_SKIP_UNDER_WINE(
      "a WM_HOTKEY for a thread that registered it without a window crashes "
      "wineserver once another thread of the process has registered a window "
      "class (measured with SendInput and with xdotool); the end-to-end run takes "
      "the shortcut from the dock's keyboard hook instead");
  wine_test::TestWindow window(L"janelas");  // this thread registers a window class
  std::promise<std::uint32_t> registered;
  std::atomic<int> fired = 0;
  std::thread shortcuts([&] {
    ::PeekMessageW(nullptr, nullptr, 0, 0, PM_NOREMOVE);
    registered.set_value(
        RegisterHotKey(0, 45, kShortcut | MOD_NOREPEAT, kKey) ? GetCurrentThreadId() : 0);
    Msg msg;
    while (GetMessageW(&msg, 0, 0, 0) > 0) {
      if (msg.message == WM_HOTKEY && msg.wParam == 45) ++fired;
    }
    UnregisterHotKey(0, 45);
  });
  const std::uint32_t thread = registered.get_future().get();
  ASSERT_NE(thread, 0u);
  tap_keys({VK_CONTROL, VK_MENU, kKey});
  EXPECT_TRUE(wine_test::pump_until([&] { return fired == 1; }));
  PostThreadMessageW(thread, WM_QUIT, 0, 0);
  shortcuts.join();
}

// The dock registers every shortcut with MOD_NOREPEAT so that a held key fires it once.
TEST(HotKeys, AHeldKeyFiresANoRepeatShortcutOnce) {
  ASSERT_TRUE(RegisterHotKey(0, 44, kShortcut | MOD_NOREPEAT, kKey));
  wine_test::send_key(VK_CONTROL, true);
  wine_test::send_key(VK_MENU, true);
  for (int repeat = 0; repeat < 3; ++repeat) wine_test::send_key(kKey, true);
  wine_test::send_key(kKey, false);
  wine_test::send_key(VK_MENU, false);
  wine_test::send_key(VK_CONTROL, false);
  const int fired = count_hotkeys(44, std::chrono::milliseconds(300));
  EXPECT_TRUE(UnregisterHotKey(0, 44));
  if (fired == 3) {
    QD_SKIP_UNDER_WINE(
        "RegisterHotKey ignores MOD_NOREPEAT: each repeated key-down posts "
        "WM_HOTKEY");
  }
  EXPECT_EQ(fired, 1);
}

std::atomic<int> hook_calls{0};
std::vector<KbdLlHookStruct> hooked_keys;

LResult record_key(int code, WParam message, LParam event) {
  if (code == HC_ACTION && message == WM_KEYDOWN) {
    hooked_keys.push_back(*reinterpret_cast<const KbdLlHookStruct*>(event));
  }
  ++hook_calls;
  return CallNextHookEx(0, code, message, event);
}

TEST(KeyboardHook, TheInstallingThreadSeesEachKeyMarkedInjected) {
  hooked_keys.clear();
  const HHook hook = SetWindowsHookExW(WH_KEYBOARD_LL, record_key, 0, 0);
  ASSERT_NE(hook, 0);
  tap_keys({VK_SHIFT, 'Q'});
  EXPECT_TRUE(wine_test::pump_until([] { return hook_calls >= 4; }));
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  ASSERT_EQ(hooked_keys.size(), 2u);
  EXPECT_EQ(hooked_keys[1].vkCode, static_cast<std::uint32_t>('Q'));
  EXPECT_NE(hooked_keys[1].flags & LLKHF_INJECTED, 0u);
  EXPECT_NE(hooked_keys[1].scanCode, 0u);

  const int calls = hook_calls;
  tap_keys({'Q'});
  pump_messages(std::chrono::milliseconds(100));
  EXPECT_EQ(hook_calls, calls);  // unhooked
}

// The dock asks for each modifier as VK_CONTROL, VK_LCONTROL and VK_RCONTROL (and so on).
TEST(KeyState, AKeyHeldDownReadsAsDownUntilReleased) {
  const auto down = [](int vk) {
    return (static_cast<std::uint16_t>(GetAsyncKeyState(vk)) & 0x8000) != 0;
  };
  wine_test::send_key(VK_CONTROL, true);
  pump_messages(std::chrono::milliseconds(30));
  EXPECT_TRUE(down(VK_CONTROL));
  EXPECT_FALSE(down(VK_SHIFT));
  wine_test::send_key(VK_CONTROL, false);
  pump_messages(std::chrono::milliseconds(30));
  EXPECT_FALSE(down(VK_CONTROL));
  EXPECT_FALSE(down(VK_LCONTROL));
  EXPECT_FALSE(down(VK_RCONTROL));
}

// The snippet triggers read keys through the layout: the session's keyboard is the US one.
TEST(KeyState, KeysMapToTheirUnshiftedCharacters) {
  const struct {
    std::uint32_t vk;
    std::uint32_t character;
  } cases[] = {{'A', 'A'},      {'7', '7'}, {VK_OEM_1, ';'}, {VK_OEM_MINUS, '-'},
               {VK_SPACE, ' '}, {VK_F1, 0}, {VK_SHIFT, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(MapVirtualKeyW(c.vk, MAPVK_VK_TO_CHAR) & 0x7FFF, c.character) << c.vk;
  }
}

}  // namespace
}  // namespace qd::platform
