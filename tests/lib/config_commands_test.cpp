#include <gtest/gtest.h>

#include <chrono>

#include "../platform/message_loop_thread.h"
#include "lib/config/config_store.h"
#include "lib/config/shortcut_thread.h"
#include "platform/sim/control.h"
#include "records/record.h"
#include "revision_in.h"
#include "running_dock.h"

namespace qd::lib {
namespace {

using test_support::revision_in;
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

// A load's answer or an event's payload without the revision that ends it.
std::string without_revision(const std::string& text) {
  const auto at = text.rfind(R"(,"revision":)");
  EXPECT_NE(at, std::string::npos) << text;
  return at == std::string::npos ? text : text.substr(0, at) + "}";
}

std::string save_args(const char* config, std::optional<std::uint64_t> revision = std::nullopt) {
  std::string args = std::string(R"({"config":)") + config;
  if (revision) args += R"(,"revision":)" + std::to_string(*revision);
  return args + "}";
}

TEST_F(ConfigCommands, ReadingCommandsAnswerTheStoredOrDefaultConfiguration) {
  RunningDock dock;
  EXPECT_EQ(dock.call("get_workspaces").body, records::to_json(default_app_config().workspaces));
  EXPECT_TRUE(std::filesystem::exists(config_path()));  // the first load stored the defaults
  EXPECT_EQ(without_revision(dock.call("load_config").body),
            records::to_json(default_app_config()));

  write_file(config_path(), R"({"theme":"glass","auto_hide":false,"bar_position":"bottom",)"
                            R"("workspaces":[]})");
  EXPECT_EQ(without_revision(dock.call("load_config").body),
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

  const std::uint64_t loaded = revision_in(dock.call("load_config").body);
  const shell::Answer answer = dock.call("save_config", save_args(kSentConfig, loaded));
  ASSERT_TRUE(answer.ok) << answer.body;
  const std::uint64_t saved = std::stoull(answer.body);
  EXPECT_GT(saved, loaded);
  auto first = event->next(0ms);  // already there when the call was answered
  ASSERT_TRUE(first && *first);
  EXPECT_EQ(without_revision((*first)->payload), kStoredConfig);
  EXPECT_EQ(revision_in((*first)->payload), saved);
  EXPECT_EQ(dock.call("load_config").body, (*first)->payload);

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
  const std::uint64_t loaded = revision_in(dock.call("load_config").body);
  std::filesystem::remove(config_path());
  write_file(config_path() / "inside", "");  // config.json cannot be replaced

  const shell::Answer answer = dock.call("save_config", save_args(kSentConfig));
  EXPECT_FALSE(answer.ok);
  EXPECT_TRUE(answer.body.starts_with("Falha ao salvar arquivo de configuração: ")) << answer.body;
  auto sent = event->next(0ms);
  ASSERT_TRUE(sent && *sent);
  EXPECT_EQ(without_revision((*sent)->payload), kStoredConfig);
  EXPECT_GE(revision_in((*sent)->payload), loaded);  // of what is stored, not of what was sent
  // No shortcut thread has started yet: nothing is posted.
  EXPECT_TRUE(platform::sim::log().posted_messages.empty());
}

// The settings window and the bar change the configuration at the same moment: each lays its
// change over the revision it loaded, and the second to arrive is refused before anything
// happens, to lay its change again over the first.
TEST_F(ConfigCommands, ASaveLaidOverAnOlderRevisionIsRefusedBeforeAnythingHappens) {
  RunningDock dock;
  auto event = dock.listen("config-updated");
  const std::uint64_t loaded = revision_in(dock.call("load_config").body);
  const shell::Answer first = dock.call("save_config", save_args(kSentConfig, loaded), "settings");
  ASSERT_TRUE(first.ok) << first.body;
  ASSERT_TRUE(event->next(0ms).value().has_value());
  platform::testing::MessageLoopThread shortcut_thread;
  HOTKEY_THREAD_ID = shortcut_thread.id();
  const std::string stored_before = read_file(config_path());

  const shell::Answer second = dock.call("save_config", save_args(kStoredConfig, loaded), "main");

  EXPECT_FALSE(second.ok);
  EXPECT_EQ(second.body, "As configurações mudaram desde a última leitura desta janela.");
  EXPECT_EQ(read_file(config_path()), stored_before);
  auto none = event->next(0ms);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  shortcut_thread.stop();
  EXPECT_TRUE(shortcut_thread.messages().empty());
  // Laid again over what the first stored, it goes through.
  const shell::Answer again =
      dock.call("save_config", save_args(kStoredConfig, std::stoull(first.body)), "main");
  EXPECT_TRUE(again.ok) << again.body;
}

}  // namespace
}  // namespace qd::lib
