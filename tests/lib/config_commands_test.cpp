#include <gtest/gtest.h>

#include <chrono>

#include "../platform/message_loop_thread.h"
#include "lib/config/config_store.h"
#include "lib/config/shortcut_thread.h"
#include "platform/sim/control.h"
#include "records/record.h"
#include "running_dock.h"

namespace qd::lib {
namespace {

using testing::read_file;
using testing::RunningDock;
using testing::write_file;
using namespace std::chrono_literals;

class ConfigCommands : public testing::DockTest {};

// The configuration a settings page sends: ten of the twelve members.
constexpr const char* kSentConfig =
    R"({"theme":"neon","auto_hide":true,"bar_position":"top","icon_size":56,"autostart":false,)"
    R"("github_username":"octo","weather_city":"Recife","pomodoro_minutes":50,)"
    R"("shortcuts":{"quick_paste":"Ctrl+Shift+V","clipboard_library":"Ctrl+Alt+L",)"
    R"("command_palette":"Ctrl+Alt+P","settings":"Ctrl+Alt+S","toggle_dock":"Ctrl+Alt+Space"},)"
    R"("workspaces":[{"id":"w","name":"W","color":"#000000","pinned_apps":[],"widgets":[]}]})";

constexpr const char* kStoredConfig =
    R"({"theme":"neon","auto_hide":true,"bar_position":"top","icon_size":56,"autostart":false,)"
    R"("github_username":"octo","weather_city":"Recife","pomodoro_minutes":50,)"
    R"("pause_in_fullscreen":null,"auto_update_on_restart":null,)"
    R"("shortcuts":{"quick_paste":"Ctrl+Shift+V","clipboard_library":"Ctrl+Alt+L",)"
    R"("command_palette":"Ctrl+Alt+P","settings":"Ctrl+Alt+S","toggle_dock":"Ctrl+Alt+Space"},)"
    R"("workspaces":[{"id":"w","name":"W","color":"#000000","pinned_apps":[],"widgets":[]}]})";

TEST_F(ConfigCommands, ReadingCommandsAnswerTheStoredOrDefaultConfiguration) {
  RunningDock dock;
  EXPECT_EQ(dock.call("get_workspaces").body, records::to_json(default_app_config().workspaces));
  EXPECT_TRUE(std::filesystem::exists(config_path()));  // the first load stored the defaults
  EXPECT_EQ(dock.call("load_config").body, records::to_json(default_app_config()));

  write_file(config_path(), R"({"theme":"glass","auto_hide":false,"bar_position":"bottom",)"
                            R"("workspaces":[]})");
  EXPECT_EQ(dock.call("load_config").body,
            R"({"theme":"glass","auto_hide":false,"bar_position":"bottom","icon_size":null,)"
            R"("autostart":null,"github_username":null,"weather_city":null,)"
            R"("pomodoro_minutes":null,"pause_in_fullscreen":null,)"
            R"("auto_update_on_restart":null,"shortcuts":null,"workspaces":[]})");
  EXPECT_EQ(dock.call("get_workspaces").body, "[]");
}

TEST_F(ConfigCommands, SaveStoresWhatWasSentTellsTheShortcutThreadAndEveryWindowThenAnswers) {
  RunningDock dock;
  auto event = dock.listen("config-updated");
  platform::testing::MessageLoopThread shortcut_thread;  // plays the global-shortcut thread
  HOTKEY_THREAD_ID = shortcut_thread.id();

  const shell::Answer answer =
      dock.call("save_config", std::string(R"({"config":)") + kSentConfig + "}");
  EXPECT_TRUE(answer.ok);
  EXPECT_EQ(answer.body, "null");
  auto first = event->next(0ms);  // already there when the call was answered
  ASSERT_TRUE(first && *first);
  EXPECT_EQ((*first)->payload, kStoredConfig);

  // Stored whole, in the pretty form, the two members the page does not know as null.
  const auto stored = records::from_json<records::AppConfig>(read_file(config_path()));
  ASSERT_TRUE(stored);
  EXPECT_EQ(records::to_json(*stored), kStoredConfig);
  EXPECT_EQ(read_file(config_path()), records::to_json_pretty(*stored));

  shortcut_thread.stop();
  const auto received = shortcut_thread.messages();
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].message, 0x464u);
  EXPECT_EQ(received[0].wParam, 0u);
  EXPECT_EQ(received[0].lParam, 0);
}

TEST_F(ConfigCommands, AFailedWriteStillReachesTheWindowsAndIsAnswered) {
  RunningDock dock;
  auto event = dock.listen("config-updated");
  write_file(config_path() / "inside", "");  // config.json cannot be replaced

  const shell::Answer answer =
      dock.call("save_config", std::string(R"({"config":)") + kSentConfig + "}");
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(answer.body.starts_with("Falha ao salvar arquivo de configuração: ")) << answer.body;
  auto sent = event->next(0ms);
  ASSERT_TRUE(sent && *sent);
  EXPECT_EQ((*sent)->payload, kStoredConfig);
  // No shortcut thread has started yet: nothing is posted.
  EXPECT_TRUE(platform::sim::log().posted_messages.empty());
}

}  // namespace
}  // namespace qd::lib
