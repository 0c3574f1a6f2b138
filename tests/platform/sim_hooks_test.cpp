// The low-level keyboard hook of the simulated desktop: called on the installing thread inside
// its GetMessageW, in chain order, with the injected flag on keys the program sends itself.

#include <atomic>
#include <mutex>

#include "message_loop_thread.h"
#include "platform/powershell.h"
#include "sim_fixture.h"

namespace qd::platform {
namespace {

using testing::MessageLoopThread;

struct Seen {
  char hook;
  std::uint32_t thread;
  WParam message;
  std::uint32_t vk;
  std::uint32_t flags;
  bool ctrl_down;  // GetAsyncKeyState of Ctrl inside the hook
};

std::mutex seen_mutex;
std::vector<Seen> seen;
std::atomic<bool> swallow_x{false};

void record(char hook, WParam message, LParam lParam) {
  const auto* event = reinterpret_cast<const KbdLlHookStruct*>(lParam);
  std::lock_guard lock(seen_mutex);
  seen.push_back({hook, GetCurrentThreadId(), message, event->vkCode, event->flags,
                  (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0});
}

LResult first_hook(int code, WParam message, LParam lParam) {
  record('A', message, lParam);
  return CallNextHookEx(0, code, message, lParam);
}

LResult second_hook(int code, WParam message, LParam lParam) {
  record('B', message, lParam);
  const auto* event = reinterpret_cast<const KbdLlHookStruct*>(lParam);
  if (swallow_x && event->vkCode == 'X') return 1;
  return CallNextHookEx(0, code, message, lParam);
}

class SimHooks : public testing::SimDesktopTest {
 protected:
  void SetUp() override {
    testing::SimDesktopTest::SetUp();
    seen.clear();
    swallow_x = false;
  }
  std::vector<Seen> seen_downs() {
    std::lock_guard lock(seen_mutex);
    std::vector<Seen> downs;
    for (const auto& s : seen) {
      if (!(s.flags & LLKHF_UP)) downs.push_back(s);
    }
    return downs;
  }
};

TEST_F(SimHooks, EachHookRunsOnItsInstallingThreadLastInstalledFirst) {
  MessageLoopThread a([] { ASSERT_NE(SetWindowsHookExW(WH_KEYBOARD_LL, first_hook, 0, 0), 0); });
  MessageLoopThread b([] { ASSERT_NE(SetWindowsHookExW(WH_KEYBOARD_LL, second_hook, 0, 0), 0); });

  // type_keys returns only after every hook has seen every event: no waiting needed.
  ASSERT_TRUE(sim::type_keys("{Ctrl+C}"));
  const auto downs = seen_downs();
  ASSERT_EQ(downs.size(), 4u);  // Ctrl and C, each seen by B then A
  EXPECT_EQ(downs[0].hook, 'B');
  EXPECT_EQ(downs[0].thread, b.id());
  EXPECT_EQ(downs[0].vk, VK_LCONTROL);
  EXPECT_FALSE(downs[0].ctrl_down);  // the key state changes after the hooks
  EXPECT_EQ(downs[1].hook, 'A');
  EXPECT_EQ(downs[1].thread, a.id());
  EXPECT_EQ(downs[2].vk, 'C');
  EXPECT_EQ(downs[2].message, WM_KEYDOWN);
  EXPECT_TRUE(downs[2].ctrl_down);
  EXPECT_EQ(downs[2].flags & LLKHF_INJECTED, 0u);
}

TEST_F(SimHooks, AHookThatAnswersNonZeroSwallowsTheKey) {
  const Hwnd editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  MessageLoopThread a([] { SetWindowsHookExW(WH_KEYBOARD_LL, first_hook, 0, 0); });
  MessageLoopThread b([] { SetWindowsHookExW(WH_KEYBOARD_LL, second_hook, 0, 0); });
  swallow_x = true;
  ASSERT_TRUE(sim::type_keys("axb"));
  std::string chain;
  for (const auto& s : seen_downs()) chain += s.hook;
  EXPECT_EQ(chain, "BABBA");  // x stops at B
  EXPECT_EQ(sim::window_info(editor)->typed_text, "ab");
}

TEST_F(SimHooks, KeysTheProgramSendsCarryTheInjectedFlag) {
  MessageLoopThread a([] { SetWindowsHookExW(WH_KEYBOARD_LL, first_hook, 0, 0); });
  ASSERT_TRUE(sim::send_injected_keys("{BS 2}^v"));
  const auto downs = seen_downs();
  ASSERT_EQ(downs.size(), 4u);
  for (const auto& s : downs) EXPECT_NE(s.flags & LLKHF_INJECTED, 0u);
  EXPECT_EQ(downs[0].vk, VK_BACK);
  EXPECT_EQ(downs[1].vk, VK_BACK);
  EXPECT_EQ(downs[2].vk, VK_LCONTROL);
  EXPECT_EQ(downs[3].vk, 'V');
}

TEST_F(SimHooks, AltCombinationsArriveAsSystemKeys) {
  MessageLoopThread a([] { SetWindowsHookExW(WH_KEYBOARD_LL, first_hook, 0, 0); });
  ASSERT_TRUE(sim::type_keys("{Alt+Space}{Ctrl+Alt+V}"));
  const auto downs = seen_downs();
  ASSERT_EQ(downs.size(), 5u);
  EXPECT_EQ(downs[1].message, WM_SYSKEYDOWN);  // Space with Alt
  EXPECT_NE(downs[1].flags & LLKHF_ALTDOWN, 0u);
  EXPECT_EQ(downs[4].message, WM_KEYDOWN);  // V with Ctrl and Alt
}

TEST_F(SimHooks, UnhookedAndEndedHooksAreNoLongerCalled) {
  HHook hook = 0;
  MessageLoopThread a([&] { hook = SetWindowsHookExW(WH_KEYBOARD_LL, first_hook, 0, 0); });
  {
    MessageLoopThread b([] { SetWindowsHookExW(WH_KEYBOARD_LL, second_hook, 0, 0); });
  }
  EXPECT_TRUE(UnhookWindowsHookEx(hook));
  EXPECT_FALSE(UnhookWindowsHookEx(hook));
  ASSERT_TRUE(sim::type_keys("q"));
  EXPECT_TRUE(seen_downs().empty());
  EXPECT_EQ(SetWindowsHookExW(2 /* WH_KEYBOARD */, first_hook, 0, 0), 0);
}

// A hook that, like the snippet expansion, has a child replace the word the Space completed.
constexpr std::string_view kReplaceScript = "test: replace the word before the Space";

LResult replacing_hook(int code, WParam message, LParam lParam) {
  const auto* event = reinterpret_cast<const KbdLlHookStruct*>(lParam);
  if (message == WM_KEYDOWN && event->vkCode == VK_SPACE && !(event->flags & LLKHF_INJECTED)) {
    start_powershell(kReplaceScript, {.sta = true,
                                      .environment = {{"QUORIN_BS_SEQ", "{BS 4}"},
                                                      {"QUORIN_CLIP_TEXT", "replaced"}}});
  }
  return CallNextHookEx(0, code, message, lParam);
}

TEST_F(SimHooks, KeysSentByAChildThatAHookStartedFollowTheKeyThatStartedIt) {
  sim::register_script_handler(kReplaceScript, [](const sim::ScriptRun& run) {
    sim::set_clipboard_text(run.env("QUORIN_CLIP_TEXT").value_or(""));
    EXPECT_TRUE(sim::send_injected_keys(run.env("QUORIN_BS_SEQ").value_or("")));
    EXPECT_TRUE(sim::send_injected_keys("^v"));
    return sim::ScriptOutcome{};
  });
  const Hwnd editor = sim::add_window({.title = u"Editor"});
  ASSERT_TRUE(sim::set_foreground(editor));
  MessageLoopThread hook([] { SetWindowsHookExW(WH_KEYBOARD_LL, replacing_hook, 0, 0); });

  ASSERT_TRUE(sim::type_keys("abc "));
  sim::wait_for_children();
  // The Space reached the window before the child's Backspaces, which removed it with the word.
  EXPECT_EQ(sim::window_info(editor)->typed_text, "replaced");
}

TEST(SimKeyboardLayout, MapsKeysToTheirUnshiftedUsCharacters) {
  EXPECT_EQ(MapVirtualKeyW('W', MAPVK_VK_TO_CHAR), static_cast<std::uint32_t>('W'));
  EXPECT_EQ(MapVirtualKeyW('1', MAPVK_VK_TO_CHAR), static_cast<std::uint32_t>('1'));
  EXPECT_EQ(MapVirtualKeyW(VK_OEM_1, MAPVK_VK_TO_CHAR), static_cast<std::uint32_t>(';'));
  EXPECT_EQ(MapVirtualKeyW(VK_OEM_MINUS, MAPVK_VK_TO_CHAR), static_cast<std::uint32_t>('-'));
  EXPECT_EQ(MapVirtualKeyW(VK_OEM_PERIOD, MAPVK_VK_TO_CHAR), static_cast<std::uint32_t>('.'));
  EXPECT_EQ(MapVirtualKeyW(VK_LEFT, MAPVK_VK_TO_CHAR), 0u);
  EXPECT_EQ(MapVirtualKeyW(VK_TAB, MAPVK_VK_TO_CHAR), static_cast<std::uint32_t>('\t'));
}

TEST(SimKeyScripts, ParsesCharactersAndTokens) {
  using sim::KeyStroke;
  auto strokes = sim::parse_key_script(";W{Space}{Ctrl+Alt+V}{{ç");
  ASSERT_TRUE(strokes);
  EXPECT_EQ(*strokes, (std::vector<KeyStroke>{{{}, VK_OEM_1, 0},
                                              {{VK_LSHIFT}, 'W', 0},
                                              {{}, VK_SPACE, 0},
                                              {{VK_LCONTROL, VK_LMENU}, 'V', 0},
                                              {{VK_LSHIFT}, VK_OEM_4, 0},
                                              {{}, VK_PACKET, U'ç'}}));
  EXPECT_FALSE(sim::parse_key_script("{Ctrl+Hyper+V}"));
  EXPECT_FALSE(sim::parse_key_script("{V+Ctrl}"));
  EXPECT_FALSE(sim::parse_key_script("{Enter"));
  auto send_keys = sim::parse_send_keys("{BS 3}^v");
  ASSERT_TRUE(send_keys);
  EXPECT_EQ(send_keys->size(), 4u);
  EXPECT_EQ(send_keys->back(), (KeyStroke{{VK_LCONTROL}, 'V', 0}));
}

}  // namespace
}  // namespace qd::platform
