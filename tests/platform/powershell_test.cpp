// The PowerShell runner against the simulated desktop, which serves each script the program
// carries by its identity.

#include "platform/powershell.h"

#include <cstdlib>

#include "platform/constants.h"
#include "sim_fixture.h"

namespace qd::platform {
namespace {

using PowerShell = testing::SimDesktopTest;

// A script of the kind the program carries, with the handler that serves it on the sim.
constexpr std::string_view kEchoScript =
    "[Console]::OutputEncoding = [System.Text.Encoding]::UTF8; "
    "Write-Output \"  $env:QUORIN_TEST_TEXT  \"; exit $env:QUORIN_TEST_CODE";

sim::ScriptOutcome serve_echo(const sim::ScriptRun& run) {
  return {static_cast<std::uint32_t>(std::atoi(run.env("QUORIN_TEST_CODE").value_or("0").c_str())),
          "  " + run.env("QUORIN_TEST_TEXT").value_or("") + "  \r\n"};
}

TEST_F(PowerShell, RunsTheScriptWithItsOptionsAndReadsBackTrimmedUtf8) {
  sim::register_script_handler(kEchoScript, serve_echo);
  auto result = run_powershell(
      kEchoScript,
      {.sta = true,
       .environment = {{"QUORIN_TEST_TEXT", "texto \xC3\xA7 \xFF"}, {"QUORIN_TEST_CODE", "2"}}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->output, "texto ç \uFFFD");
  EXPECT_EQ(result->exit_code, 2u);

  const auto launch = sim::log().launches.at(0);
  EXPECT_EQ(launch.program, platform::powershell_program());
  EXPECT_EQ(launch.arguments, (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-STA",
                                                        "-Command", std::string(kEchoScript)}));
  EXPECT_EQ(launch.creation_flags, CREATE_NO_WINDOW);
  EXPECT_TRUE(launch.waited);
  // Values go through the child's environment, never its command line.
  EXPECT_EQ(launch.command_line.find("texto"), std::string::npos);
}

TEST_F(PowerShell, AVisibleInteractiveScriptHasNoFlagsAndDetachedOnesAreNotWaitedFor) {
  sim::register_script_handler(kEchoScript, serve_echo);
  ASSERT_TRUE(run_powershell(kEchoScript, {.non_interactive = false, .console_window = true}));
  ASSERT_TRUE(start_powershell(kEchoScript, {.sta = true}));
  sim::wait_for_children();
  const auto launches = sim::log().launches;
  ASSERT_EQ(launches.size(), 2u);
  EXPECT_EQ(launches[0].arguments.size(), 3u);  // -NoProfile -Command <script>
  EXPECT_EQ(launches[0].creation_flags, 0u);
  EXPECT_FALSE(launches[1].waited);
  EXPECT_EQ(launches[1].exit_code, 0u);
}

// A script that never ends by itself is ended at its time limit: the caller sees a failed script
// with no output, whether it waited or left the script to run.
TEST_F(PowerShell, AScriptStillRunningAtItsTimeLimitEndsAsAFailedScript) {
  sim::register_script_handler(kEchoScript, [](const sim::ScriptRun&) {
    return sim::ScriptOutcome{0, "partial", true};
  });
  auto result = run_powershell(kEchoScript, {.time_limit = std::chrono::seconds(3)});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exit_code, kTimedOutExitCode);
  EXPECT_EQ(result->output, "");
  EXPECT_TRUE(result->timed_out);

  std::optional<ChildExit> ended;
  ASSERT_TRUE(start_powershell(kEchoScript, {}, [&](const ChildExit& exit) { ended = exit; }));
  sim::wait_for_children();
  ASSERT_TRUE(ended);
  EXPECT_TRUE(ended->timed_out);

  const auto launches = sim::log().launches;
  EXPECT_EQ(launches.at(0).time_limit, std::chrono::seconds(3));
  EXPECT_EQ(launches.at(1).time_limit, kPowerShellStartAllowance);
  EXPECT_TRUE(launches.at(1).timed_out);
}

TEST_F(PowerShell, AScriptNobodyServesFailsLoudly) {
  auto result = run_powershell("Write-Output 'not carried by the program'", {});
  ASSERT_TRUE(result);
  EXPECT_NE(result->exit_code, 0u);
  EXPECT_EQ(result->output, "");
}

TEST_F(PowerShell, AStartFailureIsTheProcessErrorText) {
  sim::fail_launches_of("powershell");
  auto result = run_powershell(kEchoScript, {});
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), "The system cannot find the file specified. (os error 2)");
  EXPECT_FALSE(start_powershell(kEchoScript, {}));
}

}  // namespace
}  // namespace qd::platform
