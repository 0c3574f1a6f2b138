// Registration of the shortcuts on the shortcut thread: what Windows is asked for, what the hook
// recognises, and a new registration after every configuration save.

#include <gtest/gtest.h>

#include "clipboard/snippet_table.h"
#include "hotkey_fixture.h"
#include "hotkeys/hotkey_actions.h"
#include "hotkeys/hotkey_registration.h"
#include "lib/config/shortcut_thread.h"
#include "message_loop_thread.h"
#include "platform/constants.h"
#include "platform/user32.h"

namespace qd::hotkeys {
namespace {

namespace sim = platform::sim;
using platform::WM_HOTKEY;
using testing::posted_to;
using testing::ShortcutThread;
using Registration = testing::HotkeyTest;
using Posted = std::vector<std::pair<std::uint32_t, std::uint64_t>>;

HotkeyTable published_table() { return **HOTKEY_TABLE.lock(); }

HotkeyEntry ctrl_alt(HotkeyId id, std::uint32_t vk) { return {id, vk, true, true, false, false}; }

TEST_F(Registration, RegistersTheDefaultsThenWhatEachSaveStores) {
  // A configuration without shortcuts registers the defaults.
  lib::testing::write_file(
      config_path(),
      R"({"theme":"glass","auto_hide":false,"bar_position":"bottom","workspaces":[]})");
  lib::testing::RunningDock dock;
  ShortcutThread thread(dock.app());
  EXPECT_EQ(published_table(), (HotkeyTable{ctrl_alt(1, 'V'),
                                            ctrl_alt(2, 'L'),
                                            ctrl_alt(3, 'P'),
                                            ctrl_alt(4, 'S'),
                                            ctrl_alt(5, platform::VK_SPACE),
                                            {6, platform::VK_SPACE, false, true, false, false}}));

  testing::foreign_window_in_front();
  sim::clear_log();
  ASSERT_TRUE(sim::type_keys("{Ctrl+Alt+V}{Alt+Space}"));
  thread.wait_until_idle();
  // The hook sees the press before Windows matches the registered combination.
  EXPECT_EQ(posted_to(thread.id()),
            (Posted{{WM_HOOK_HOTKEY, 1}, {WM_HOTKEY, 1}, {WM_HOOK_HOTKEY, 6}, {WM_HOTKEY, 6}}));

  const auto saved = dock.call("save_config", R"({"config":{
      "theme":"glass","auto_hide":false,"bar_position":"bottom","workspaces":[],
      "shortcuts":{"quick_paste":"Ctrl+Shift+Q","clipboard_library":"Ctrl+Alt+L",
                   "command_palette":"Ctrl+Alt+P","settings":"Ctrl+Alt+S",
                   "toggle_dock":"Ctrl+Alt"}}})");
  ASSERT_TRUE(saved.ok) << saved.body;
  thread.wait_until_idle();
  EXPECT_EQ(published_table(), (HotkeyTable{{1, 'Q', true, false, true, false},
                                            ctrl_alt(2, 'L'),
                                            ctrl_alt(3, 'P'),
                                            ctrl_alt(4, 'S'),
                                            {6, platform::VK_SPACE, false, true, false, false}}));

  sim::clear_log();
  ASSERT_TRUE(sim::type_keys("{Ctrl+Alt+V}{Ctrl+Alt+Space}{Ctrl+Shift+Q}"));
  thread.wait_until_idle();
  // The old combination and the text without a key are released; the new one is registered.
  EXPECT_EQ(posted_to(thread.id()), (Posted{{WM_HOOK_HOTKEY, 1}, {WM_HOTKEY, 1}}));
}

TEST_F(Registration, ARefusedCombinationStaysInTheTableAndTheHookStillActsOnIt) {
  lib::testing::write_file(config_path(),
                           R"({"theme":"glass","auto_hide":false,"bar_position":"bottom",
      "workspaces":[],"shortcuts":{"quick_paste":"Ctrl+Alt+K","clipboard_library":"Ctrl+Alt+L",
      "command_palette":"Ctrl+Alt+P","settings":"ctrl+alt+k","toggle_dock":"Ctrl+Alt+T"}})");
  // Another program holds the command palette's combination.
  platform::testing::MessageLoopThread other([] {
    ASSERT_TRUE(platform::RegisterHotKey(0, 1, platform::MOD_CONTROL | platform::MOD_ALT, 'P'));
  });
  lib::testing::RunningDock dock;
  ShortcutThread thread(dock.app());
  EXPECT_EQ(published_table(), (HotkeyTable{ctrl_alt(1, 'K'),
                                            ctrl_alt(2, 'L'),
                                            ctrl_alt(3, 'P'),
                                            ctrl_alt(4, 'K'),
                                            ctrl_alt(5, 'T'),
                                            {6, platform::VK_SPACE, false, true, false, false}}));

  auto events = testing::listen_to_shortcut_events(dock.app());
  testing::foreign_window_in_front();
  sim::clear_log();
  ASSERT_TRUE(sim::type_keys("{Ctrl+Alt+P}"));
  thread.wait_until_idle();
  EXPECT_EQ(posted_to(other.id()), (Posted{{WM_HOTKEY, 1}}));
  EXPECT_EQ(posted_to(thread.id()), (Posted{{WM_HOOK_HOTKEY, 3}}));
  EXPECT_EQ(
      testing::drain(*events),
      (std::vector<std::pair<std::string, std::string>>{{"global-hotkey", "\"command-palette\""}}));

  // Of the two equal combinations the lower identifier holds the registration and wins the
  // table; one press reported twice acts once.
  LAST_HOTKEY_TIME_MS = 0;
  sim::clear_log();
  ASSERT_TRUE(sim::type_keys("{Ctrl+Alt+K}"));
  thread.wait_until_idle();
  EXPECT_EQ(posted_to(thread.id()), (Posted{{WM_HOOK_HOTKEY, 1}, {WM_HOTKEY, 1}}));
  EXPECT_EQ(
      testing::drain(*events),
      (std::vector<std::pair<std::string, std::string>>{{"global-hotkey", "\"quick-paste\""}}));
}

TEST_F(Registration, StartUpLoadsTheLibraryThenStartsTheThreadThatServesShortcutsAndSnippets) {
  // The thread that the setup routine starts is detached and outlives the test; the desktop's
  // reset afterwards takes its hot keys and its hook.
  lib::testing::RunningDock dock({.run_setup = true});
  const std::uint32_t thread = lib::HOTKEY_THREAD_ID.load();
  ASSERT_NE(thread, 0u);
  EXPECT_EQ(clipboard::snippet_table().keys(),
            (std::vector<std::string>{";build", ";cyan", ";welcome"}));

  auto events = testing::listen_to_shortcut_events(dock.app());
  const platform::Hwnd editor = testing::foreign_window_in_front();
  ASSERT_TRUE(sim::type_keys(";cyan{Space}"));
  testing::settle_typing(thread);
  EXPECT_EQ(sim::window_info(editor)->typed_text, "#06B6D4");
  ASSERT_TRUE(sim::type_keys("{Ctrl+Alt+V}"));
  sim::wait_until_idle(thread);
  EXPECT_EQ(
      testing::drain(*events),
      (std::vector<std::pair<std::string, std::string>>{{"global-hotkey", "\"quick-paste\""}}));
}

}  // namespace
}  // namespace qd::hotkeys
