// Child programs on the simulated desktop: nothing real is started; reg, cmd, wsl.exe, msiexec
// and installers answer as on Windows and every start is logged.

#include <filesystem>
#include <fstream>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <thread>

#include "platform/child_process.h"
#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/text_encoding.h"
#include "sim_fixture.h"

namespace qd::platform {
namespace {

using SimChildren = testing::SimDesktopTest;

constexpr const char* kRunKey = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run";

Expected<ChildExit> reg(std::vector<std::string> arguments) {
  return run_child_process({.program = "reg", .arguments = std::move(arguments)});
}

TEST_F(SimChildren, RegAddsAndDeletesRunValuesWithRegsExitCodes) {
  const std::string data = "\"C:\\Program Files\\Quorin Dock\\quorin-dock.exe\"";
  for (int i = 0; i < 2; ++i) {
    auto added = reg({"add", kRunKey, "/v", "QuorinDock", "/t", "REG_SZ", "/d", data, "/f"});
    ASSERT_TRUE(added);
    EXPECT_EQ(added->exit_code, 0u);
  }
  const auto value = sim::registry_value(kRunKey, "quorindock");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->type, "REG_SZ");
  EXPECT_EQ(value->data, data);  // the quotes survive the command line
  EXPECT_EQ(sim::log().launches[0].command_line,
            "reg add HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Run /v QuorinDock /t "
            "REG_SZ /d \"\\\"C:\\Program Files\\Quorin Dock\\quorin-dock.exe\\\"\" /f");

  auto deleted = reg({"delete", kRunKey, "/v", "QuorinDock", "/f"});
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->exit_code, 0u);
  EXPECT_FALSE(sim::registry_value(kRunKey, "QuorinDock"));
  EXPECT_EQ(reg({"delete", kRunKey, "/v", "QuorinDock", "/f"})->exit_code, 1u);

  sim::set_registry_read_only(true);
  EXPECT_EQ(reg({"add", kRunKey, "/v", "QuorinDock", "/d", data, "/f"})->exit_code, 1u);
  const auto writes = sim::log().registry_writes;
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[2].operation, "delete");
  EXPECT_EQ(writes[2].name, "QuorinDock");
}

TEST_F(SimChildren, CmdStartIsLoggedAsALaunchAndUnknownProgramsDoNotStart) {
  ASSERT_TRUE(start_child_process(
      {.program = "cmd", .arguments = {"/C", "start", "", "C:\\Apps\\My App.exe"}}));
  auto missing = run_child_process({.program = "notepad-that-is-not-there"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "The system cannot find the file specified. (os error 2)");
  sim::wait_for_children();

  const auto launches = sim::log().launches;
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].arguments,
            (std::vector<std::string>{"/C", "start", "", "C:\\Apps\\My App.exe"}));
  EXPECT_EQ(launches[0].command_line, "cmd /C start \"\" \"C:\\Apps\\My App.exe\"");
  EXPECT_FALSE(launches[0].waited);
  EXPECT_EQ(launches[0].exit_code, 0u);
  EXPECT_EQ(launches[1].start_error, ERROR_FILE_NOT_FOUND);
}

TEST_F(SimChildren, ALaunchMadeToFailReportsTheProcessErrorText) {
  sim::fail_launches_of("powershell", ERROR_ACCESS_DENIED);
  auto result = run_child_process({.program = "powershell.exe", .arguments = {"-Command", "x"}});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "Access is denied. (os error 5)");
}

// Windows would cut the value at the NUL, and the child would see another value than the one
// checked; nothing starts.
TEST_F(SimChildren, AnEnvironmentVariableHoldingANulIsRefusedBeforeAnythingStarts) {
  using namespace std::string_literals;
  const struct {
    EnvironmentVariable variable;
    const char* error;
  } cases[] = {
      {{"QUORIN_LAUNCH_PATH", "\"C:\\x\\payload.js\0.exe\""s},
       "The environment variable QUORIN_LAUNCH_PATH holds a NUL character"},
      {{"A\0B"s, "value"}, "An environment variable name holds a NUL character"},
  };
  for (const auto& [variable, error] : cases) {
    const ChildCommand command{.program = "cmd",
                               .arguments = {"/C", "start", "", "x.exe"},
                               .environment = {{"FIRST", "fine"}, variable}};
    auto waited = run_child_process(command);
    ASSERT_FALSE(waited);
    EXPECT_EQ(waited.error(), error);
    auto started = start_child_process(command);
    ASSERT_FALSE(started);
    EXPECT_EQ(started.error(), error);
  }
  EXPECT_TRUE(sim::log().launches.empty());
}

TEST_F(SimChildren, WslListsDistributionsInUtf16) {
  EXPECT_FALSE(run_child_process({.program = "wsl.exe", .arguments = {"-l", "-q"}}));
  sim::set_wsl_distributions(std::vector<std::string>{"Ubuntu-22.04", "docker-desktop"});
  auto listed =
      run_child_process({.program = "wsl.exe", .arguments = {"-l", "-q"}, .capture_output = true});
  ASSERT_TRUE(listed);
  EXPECT_EQ(decode_utf16le_lossy(listed->output), "Ubuntu-22.04\r\ndocker-desktop\r\n");
}

TEST_F(SimChildren, InstallersStartOnlyFromExecutableFiles) {
  const auto folder = std::filesystem::temp_directory_path() / "qd-sim-installers";
  std::filesystem::create_directories(folder);
  const auto exe = folder / "quorin-dock-update-setup.exe";
  const auto dmg = folder / "quorin-dock-pending-update.dmg";
  const auto msi = folder / "quorin-dock-pending-update.msi";
  for (const auto& file : {exe, dmg, msi}) std::ofstream(file) << "package";

  EXPECT_TRUE(start_child_process({.program = exe.string(), .arguments = {"/P"}}));
  sim::map_wsl_share("Ubuntu", folder);  // a share path reaches the same file
  EXPECT_TRUE(
      start_child_process({.program = "\\\\wsl.localhost\\Ubuntu\\quorin-dock-update-setup.exe"}));
  auto refused = start_child_process({.program = dmg.string(), .arguments = {"/P"}});
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(), "%1 is not a valid Win32 application. (os error 193)");
  EXPECT_TRUE(
      start_child_process({.program = "msiexec", .arguments = {"/i", msi.string(), "/passive"}}));
  sim::wait_for_children();
  const auto launches = sim::log().launches;
  ASSERT_EQ(launches.size(), 4u);
  EXPECT_EQ(launches[3].exit_code, 0u);
  std::filesystem::remove_all(folder);
}

// The log keeps what tests and the control route read of the latest starts, and no more: the
// dock starts a child every 700 ms for as long as it runs.
TEST_F(SimChildren, TheLogKeepsTheLatestLaunchesAndOnlyTheBeginningOfHugeTexts) {
  constexpr std::string_view kScript = "Write-Output $env:QUORIN_BIG.Length";
  std::size_t child_saw = 0;
  sim::register_script_handler(kScript, [&](const sim::ScriptRun& run) {
    child_saw = run.env("QUORIN_BIG").value_or("").size();
    return sim::ScriptOutcome{};
  });
  // 10 MB of two-byte characters after one byte: the 16 KiB mark falls inside a character.
  std::string huge = "x";
  while (huge.size() < (10u << 20)) huge += "\xC3\xA9";
  ASSERT_TRUE(run_child_process({.program = "powershell",
                                 .arguments = {"-Command", std::string(kScript)},
                                 .environment = {{"QUORIN_BIG", huge}}}));
  EXPECT_EQ(child_saw, huge.size());
  const std::string kept = sim::log().launches.at(0).environment.at(0).value;
  const std::string note = "\xE2\x80\xA6 [10485761 bytes]";
  ASSERT_LE(kept.size(), 16384u);
  ASSERT_TRUE(kept.ends_with(note)) << kept.substr(kept.size() - 40);
  const std::string_view beginning(kept.data(), kept.size() - note.size());
  EXPECT_GT(beginning.size(), 16300u);
  EXPECT_TRUE(std::string_view(huge).starts_with(beginning));
  EXPECT_EQ(beginning.size() % 2, 1u) << "cut inside a character";

  for (int i = 0; i < 1100; ++i) {
    (void)run_child_process({.program = "missing", .arguments = {std::to_string(i)}});
  }
  auto launches = sim::log().launches;
  ASSERT_EQ(launches.size(), 1000u);
  EXPECT_EQ(launches.front().arguments, std::vector<std::string>{"100"});
  EXPECT_EQ(launches.back().arguments, std::vector<std::string>{"1099"});

  // Long command lines fill the log by bytes long before it holds 1000 of them.
  for (int i = 0; i < 400; ++i) {
    (void)run_child_process(
        {.program = "missing", .arguments = {std::to_string(i) + std::string(15000, 'y')}});
  }
  launches = sim::log().launches;
  std::size_t text_bytes = 0;
  for (const auto& launch : launches) text_bytes += launch.command_line.size();
  EXPECT_LE(text_bytes, 4u << 20);
  EXPECT_GE(launches.size(), 200u);
  EXPECT_LT(launches.size(), 400u);
  EXPECT_EQ(launches.back().arguments.at(0).substr(0, 4), "399y");
}

TEST_F(SimChildren, AChildEndingAfterItsLaunchLeftTheLogMarksNoOtherLaunch) {
  constexpr std::string_view kScript = "exit 7";
  std::promise<void> release;
  sim::register_script_handler(kScript, [ended = release.get_future().share()](
                                            const sim::ScriptRun&) {
    ended.wait();
    return sim::ScriptOutcome{7, ""};
  });
  ASSERT_TRUE(start_child_process(
      {.program = "powershell", .arguments = {"-Command", std::string(kScript)}}));
  for (int i = 0; i < 1000; ++i) (void)run_child_process({.program = "missing"});
  release.set_value();
  sim::wait_for_children();
  for (const auto& launch : sim::log().launches) EXPECT_FALSE(launch.exit_code);
}

// Detached children are joined once they have ended. A child that used the desktop takes its
// lock once more as its thread ends (here after a pause, held up by a thread-local gate), so
// the next start must not join it while holding that lock.
TEST_F(SimChildren, AnEndedDetachedChildIsJoinedByTheNextStartWithoutADeadlock) {
  constexpr std::string_view kScript = "exit 0";
  static std::shared_future<void> gate_opens;
  struct Gate {
    ~Gate() { gate_opens.wait(); }
  };
  std::promise<void> open_gate;
  gate_opens = open_gate.get_future().share();
  sim::register_script_handler(kScript, [](const sim::ScriptRun&) {
    (void)GetCurrentThreadId();  // the thread now ends through the desktop
    thread_local Gate gate;      // ends first, and waits
    (void)gate;
    return sim::ScriptOutcome{};
  });
  const ChildCommand child{.program = "powershell", .arguments = {"-Command", std::string(kScript)}};
  ASSERT_TRUE(start_child_process(child));
  while (!sim::log().launches.at(0).exit_code) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the child marks itself ended

  std::promise<void> second_started;
  std::thread([&] {
    (void)start_child_process(child);
    second_started.set_value();
  }).detach();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  open_gate.set_value();
  if (second_started.get_future().wait_for(std::chrono::seconds(10)) !=
      std::future_status::ready) {
    std::fprintf(stderr, "deadlock: the next start joined an ending child under the lock\n");
    std::abort();
  }
}

}  // namespace
}  // namespace qd::platform
