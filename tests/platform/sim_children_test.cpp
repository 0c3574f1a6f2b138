// Child programs on the simulated desktop: nothing real is started; reg, cmd, wsl.exe, msiexec
// and installers answer as on Windows and every start is logged.

#include <filesystem>
#include <fstream>

#include "platform/child_process.h"
#include "platform/constants.h"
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

}  // namespace
}  // namespace qd::platform
