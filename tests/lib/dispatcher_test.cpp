#include "lib/dispatcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

#include "base/product_settings.h"
#include "lib/app_state.h"
#include "lib/command_table.h"
#include "lib/commands/system_commands.h"
#include "platform/sim/control.h"
#include "running_dock.h"
#include "shell/app_core.h"
#include "updater/update_trust.h"

namespace qd::lib {
namespace {

using testing::RunningDock;

class Dispatcher : public testing::DockTest {};

TEST_F(Dispatcher, MatchesOnlyExactNamesWithoutAllocating) {
  ASSERT_NE(find_command("load_config"), nullptr);
  EXPECT_EQ(find_command("load_config")->name, "load_config");
  for (const char* name : {"Load_config", "load_config ", "load_confi", "", "zzz"}) {
    EXPECT_EQ(find_command(name), nullptr) << name;
  }
  // Every row is found under its own name.
  for (const CommandRow& row : command_table()) EXPECT_EQ(find_command(row.name), &row);

  RunningDock dock;
  EXPECT_EQ(dock.call("Load_config").body, "Command Load_config not found");
  EXPECT_EQ(dock.call("load_config ").body, "Command load_config  not found");
}

TEST_F(Dispatcher, ArgumentsAreDecodedInOrderAndTheFirstFailureIsAnswered) {
  RunningDock dock;
  const struct {
    const char* command;
    const char* arguments;
    const char* error;
  } cases[] = {
      {"launch_app", "{}",
       "invalid args `path` for command `launch_app`: command launch_app missing required key "
       "path"},
      {"launch_app", R"({"path":7})",
       "invalid args `path` for command `launch_app`: invalid type: integer `7`, expected a "
       "string"},
      {"focus_window", R"({"hwnd":1.0})",
       "invalid args `hwnd` for command `focus_window`: invalid type: floating point `1.0`, "
       "expected isize"},
      {"close_window", R"({"hwnd":9223372036854775808})",
       "invalid args `hwnd` for command `close_window`: invalid value: integer "
       "`9223372036854775808`, expected isize"},
      {"register_app_bar", R"({"hwnd":1,"position":"top","height":2147483648})",
       "invalid args `height` for command `register_app_bar`: invalid value: integer "
       "`2147483648`, expected i32"},
      {"register_app_bar", R"({"height":10.5})",
       "invalid args `hwnd` for command `register_app_bar`: command register_app_bar missing "
       "required key hwnd"},
      {"register_app_bar", R"({"hwnd":1,"height":40})",
       "invalid args `position` for command `register_app_bar`: command register_app_bar missing "
       "required key position"},
      {"set_ignore_cursor_events", R"({"ignore":"true"})",
       "invalid args `ignore` for command `set_ignore_cursor_events`: invalid type: string "
       "\"true\", expected a boolean"},
      {"position_dock_window", R"({"position":"top","monitorIndex":-1})",
       "invalid args `monitorIndex` for command `position_dock_window`: invalid value: integer "
       "`-1`, expected usize"},
      {"save_config", R"({"config":{}})",
       "invalid args `config` for command `save_config`: missing field `theme`"},
      {"send_media_command", "{}",
       "invalid args `command` for command `send_media_command`: command send_media_command "
       "missing required key command"},
      {"set_autostart", R"({"enable":"yes"})",
       "invalid args `enable` for command `set_autostart`: invalid type: string \"yes\", "
       "expected a boolean"},
      {"set_autostart", R"({"enable":null})",
       "invalid args `enable` for command `set_autostart`: invalid type: null, expected a "
       "boolean"},
      {"download_update_silent", R"({"downloadUrl":null})",
       "invalid args `downloadUrl` for command `download_update_silent`: invalid type: null, "
       "expected a string"},
      {"install_update", R"({"appHandle":"x"})",
       "invalid args `downloadUrl` for command `install_update`: command install_update missing "
       "required key downloadUrl"},
      {"get_github_contributions", R"({"username":["octo"]})",
       "invalid args `username` for command `get_github_contributions`: invalid type: sequence, "
       "expected a string"},
  };
  for (const auto& [command, arguments, error] : cases) {
    const shell::Answer answer = dock.call(command, arguments);
    EXPECT_FALSE(answer.ok) << command << " " << arguments;
    EXPECT_EQ(answer.body, error);
  }
  // No body ran: nothing was launched, broadcast or written to the registry, no app bar was
  // registered and the configuration was not read.
  EXPECT_TRUE(platform::sim::log().launches.empty());
  EXPECT_TRUE(platform::sim::log().app_bar_messages.empty());
  EXPECT_TRUE(platform::sim::log().broadcasts.empty());
  EXPECT_TRUE(platform::sim::log().registry_writes.empty());
  EXPECT_FALSE(std::filesystem::exists(config_path()));

  const shell::Answer bytes = dock.call_with_bytes("extract_icon");
  EXPECT_EQ(bytes.body,
            "invalid args `path` for command `extract_icon`: command extract_icon expected a "
            "value for key path but the IPC call used a bytes payload");
}

TEST_F(Dispatcher, AcceptsTheLimitsAndOptionalArgumentsAndIgnoresInjectedKeys) {
  RunningDock dock;
  EXPECT_TRUE(dock.call("focus_window", R"({"hwnd":-1})").ok);
  EXPECT_TRUE(
      dock.call("register_app_bar", R"({"hwnd":5,"position":"top","height":-2147483648})").ok);
  EXPECT_TRUE(dock.call("position_dock_window", "{}").ok);
  EXPECT_TRUE(dock.call("position_dock_window", R"({"position":null,"monitorIndex":null})").ok);
  // A page cannot stand in for the values the shell supplies.
  EXPECT_EQ(
      dock.call("list_monitors", R"({"appHandle":0,"state":"x"})").body,
      R"j([{"index":0,"name":"Tela 1 (DISPLAY1)","width":1920,"height":1080,"is_current":true}])j");
}

TEST_F(Dispatcher, EveryCommandAnswersItsCallItselfDirectOnesBeforeReturning) {
  // The commands that fetch get canned answers: nothing here reaches the network.
  platform::sim::set_web_answer(updater::manifest_url(updater::product_update_trust()),
                                {404, "Not Found"});
  platform::sim::set_web_answer("https://" + std::string(CONTRIBUTIONS_HOST) + "/v4/" +
                                    std::string(DEFAULT_GITHUB_USERNAME) + "?y=last",
                                {200, "{}"});
  RunningDock dock;
  for (const CommandRow& row : command_table()) {
    SCOPED_TRACE(row.name);
    std::promise<shell::Answer> answered;
    std::atomic<bool> answer_arrived{false};
    shell::Request request{std::string(row.name),
                           records::CommandPayload(*records::parse_json_value("{}")),
                           shell::Responder([&](shell::Answer answer) {
                             answer_arrived = true;
                             answered.set_value(std::move(answer));
                           }),
                           "main", dock.app()};
    ASSERT_TRUE(dock.app().run_on_main_thread([&] {
      EXPECT_TRUE(dispatch_command(request));
      if (row.mode != CommandMode::kTask) {
        EXPECT_TRUE(answer_arrived);
      }
    }));
    // An answer of the body, not the one a dropped call gets.
    EXPECT_NE(answered.get_future().get().body, "the command ended without an answer");
  }
}

// The commands that any thread may run are answered on the thread that delivers the call, so a
// busy event loop does not hold them up; every other command still waits for the loop.
TEST_F(Dispatcher, AnyThreadCommandsAreAnsweredWhileTheEventLoopIsBusy) {
  RunningDock dock;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> busy;
  ASSERT_TRUE(dock.app().core()->loop.post([&busy, released] {
    busy.set_value();
    released.wait();
  }));
  busy.get_future().wait();
  for (const char* command : {"load_config", "get_cursor_in_window"}) {
    SCOPED_TRACE(command);
    ASSERT_EQ(find_command(command)->mode, CommandMode::kAnyThread);
    EXPECT_NE(dock.call(command).body, "");
  }
  auto waiting = std::async(std::launch::async, [&] { return dock.call("get_workspaces"); });
  EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  release.set_value();
  EXPECT_TRUE(waiting.get().ok);
}

TEST_F(Dispatcher, TaskCommandsAnswerFromAWorkerThreadArgumentErrorsIncluded) {
  platform::sim::set_web_answer(updater::manifest_url(updater::product_update_trust()),
                                {200, R"({"schema":2,"app":"quorin-dock","version":"9.0.0"})"});
  RunningDock dock;
  std::thread::id loop_thread;
  ASSERT_TRUE(dock.app().run_on_main_thread([&] { loop_thread = std::this_thread::get_id(); }));

  const struct {
    const char* command;
    const char* arguments;
    const char* answer;
  } cases[] = {
      {"open_settings_window", "{}", "null"},
      {"check_for_updates", "{}", "Arquivo de versão com schema 2 não suportado; ignorado."},
      {"install_update", "{}",
       "invalid args `downloadUrl` for command `install_update`: command install_update missing "
       "required key downloadUrl"},
      {"download_update_silent", R"({"downloadUrl":1})",
       "invalid args `downloadUrl` for command `download_update_silent`: invalid type: integer "
       "`1`, expected a string"},
      {"get_github_contributions", R"({"username":false})",
       "invalid args `username` for command `get_github_contributions`: invalid type: boolean "
       "`false`, expected a string"},
  };
  for (const auto& [command, arguments, expected] : cases) {
    SCOPED_TRACE(command);
    const CommandRow* row = find_command(command);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mode, CommandMode::kTask);

    std::promise<std::thread::id> answered_on;
    shell::Request request{command, records::CommandPayload(*records::parse_json_value(arguments)),
                           shell::Responder([&](shell::Answer answer) {
                             EXPECT_EQ(answer.body, expected);
                             answered_on.set_value(std::this_thread::get_id());
                           }),
                           "main", dock.app()};
    ASSERT_TRUE(dock.app().run_on_main_thread([&] { EXPECT_TRUE(dispatch_command(request)); }));
    EXPECT_NE(answered_on.get_future().get(), loop_thread);
  }
}

TEST_F(Dispatcher, SystemMetricsAreRefusedOnceATaskFailedHoldingTheState) {
  RunningDock dock;
  const shell::Answer metrics = dock.call("get_system_metrics");
  ASSERT_TRUE(metrics.ok);
  EXPECT_TRUE(metrics.body.starts_with(R"({"cpu_usage":)")) << metrics.body;

  const auto state = dock.app().state<AppState>();
  std::promise<void> failed;
  dock.app().spawn([&] {
    struct Signal {
      std::promise<void>& done;
      ~Signal() { done.set_value(); }
    } signal{failed};
    auto system = state->system.lock();
    throw std::runtime_error("the task fails while it holds the state");
  });
  failed.get_future().wait();
  EXPECT_EQ(dock.call("get_system_metrics").body, "poisoned lock: another task failed inside");
}

TEST(SystemMetrics, MemoryIsCountedInWholeMebibytes) {
  const struct {
    std::uint64_t total, used;
    std::uint64_t total_mb, used_mb;
    float percentage;
  } cases[] = {
      {16ull << 30, 8ull << 30, 16384, 8192, 50.0f},
      {(1ull << 20) - 1, 1000, 0, 0, 0.0f},  // under 1 MiB: nothing to divide by
      {(3ull << 20) + 5, (1ull << 20) + ((1ull << 20) - 1), 3, 1, 100.0f / 3.0f},
  };
  for (const auto& c : cases) {
    const records::SystemMetrics metrics = system_metrics(c.total, c.used, 12.5f);
    EXPECT_EQ(metrics.memory_total_mb, c.total_mb);
    EXPECT_EQ(metrics.memory_used_mb, c.used_mb);
    EXPECT_FLOAT_EQ(metrics.memory_percentage, c.percentage);
    EXPECT_EQ(metrics.cpu_usage, 12.5f);
  }
}

}  // namespace
}  // namespace qd::lib
