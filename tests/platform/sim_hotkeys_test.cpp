// Global hot keys of the simulated desktop.

#include "message_loop_thread.h"
#include "sim_fixture.h"

namespace qd::platform {
namespace {

using testing::MessageLoopThread;
using SimHotKeys = testing::SimDesktopTest;

std::vector<WParam> hot_key_ids(const std::vector<Msg>& messages) {
  std::vector<WParam> ids;
  for (const Msg& msg : messages) {
    if (msg.message == WM_HOTKEY) ids.push_back(msg.wParam);
  }
  return ids;
}

TEST_F(SimHotKeys, APressedCombinationPostsWmHotkeyToTheRegisteringThreadOnly) {
  const Hwnd editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  MessageLoopThread owner([] {
    ASSERT_TRUE(RegisterHotKey(0, 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'V'));
    ASSERT_TRUE(RegisterHotKey(0, 6, MOD_ALT | MOD_NOREPEAT, VK_SPACE));
  });
  MessageLoopThread bystander;

  ASSERT_TRUE(sim::type_keys("{Ctrl+Alt+V}{Alt+Space}v{Ctrl+Alt+Shift+V}"));
  owner.stop();
  bystander.stop();

  const auto messages = owner.messages();
  EXPECT_EQ(hot_key_ids(messages), (std::vector<WParam>{1, 6}));
  EXPECT_EQ(messages.front().lParam, static_cast<LParam>(('V' << 16) | MOD_CONTROL | MOD_ALT));
  EXPECT_TRUE(hot_key_ids(bystander.messages()).empty());
  // Hot keys never reach the window; the plain v does, an extra modifier prevents the match.
  EXPECT_EQ(sim::window_info(editor)->typed_text, "v");
}

TEST_F(SimHotKeys, ACombinationHeldByAnyThreadIsRefused) {
  MessageLoopThread first([] { ASSERT_TRUE(RegisterHotKey(0, 1, MOD_CONTROL | MOD_ALT, 'L')); });
  // The same combination, with or without MOD_NOREPEAT, from another thread or the same one.
  EXPECT_FALSE(RegisterHotKey(0, 2, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'L'));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_ALREADY_REGISTERED);
  EXPECT_TRUE(RegisterHotKey(0, 3, MOD_CONTROL | MOD_SHIFT, 'L'));
  // Unregistering belongs to the owner thread: this thread holds no id 1.
  EXPECT_FALSE(UnregisterHotKey(0, 1));
  EXPECT_EQ(GetLastError(), ERROR_HOTKEY_NOT_REGISTERED);
  // A thread's hot keys end with it.
  first.stop();
  EXPECT_TRUE(RegisterHotKey(0, 2, MOD_CONTROL | MOD_ALT, 'L'));
  EXPECT_TRUE(UnregisterHotKey(0, 2));
  EXPECT_TRUE(UnregisterHotKey(0, 3));
}

TEST_F(SimHotKeys, NoRepeatIgnoresTheAutoRepeatOfAHeldKey) {
  MessageLoopThread owner([] {
    ASSERT_TRUE(RegisterHotKey(0, 4, MOD_CONTROL | MOD_NOREPEAT, 'S'));
    ASSERT_TRUE(RegisterHotKey(0, 5, MOD_CONTROL, 'R'));
  });
  sim::key_down(VK_LCONTROL);
  for (std::uint32_t vk : {std::uint32_t{'S'}, std::uint32_t{'R'}}) {
    sim::key_down(vk);
    sim::key_down(vk);  // auto-repeat
    sim::key_up(vk);
  }
  sim::key_up(VK_LCONTROL);
  owner.stop();
  EXPECT_EQ(hot_key_ids(owner.messages()), (std::vector<WParam>{4, 5, 5}));
}

}  // namespace
}  // namespace qd::platform
