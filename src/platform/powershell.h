#pragma once
// Windows PowerShell as the dock runs it: "<system folder>\WindowsPowerShell\v1.0\powershell.exe
// -NoProfile [-NonInteractive] [-STA] -Command <script>", where the script is a text the program
// carries (platform/scripts/). Values reach a script only through environment variables of the
// child. Every run has a time limit: a script still running then is ended with every process it
// started, and its caller sees a failed script (exit code kTimedOutExitCode, no output).

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "platform/child_process.h"

namespace qd::platform {

// Windows PowerShell's own start on a busy machine: the time limit of a script that does little
// more than start, and the part of every other limit that goes to the start.
inline constexpr std::chrono::milliseconds kPowerShellStartAllowance{20'000};

struct PowerShellOptions {
  bool non_interactive = true;  // "-NonInteractive"
  bool sta = false;             // "-STA", for the Windows Forms clipboard
  bool console_window = false;  // false: started with CREATE_NO_WINDOW
  std::vector<EnvironmentVariable> environment{};
  // From the start of the process; a script that waits for the network, the user or a slow
  // system service sets its own (its header in scripts/ says how long).
  std::chrono::milliseconds time_limit = kPowerShellStartAllowance;
};

struct PowerShellResult {
  std::uint32_t exit_code = 0;
  // Standard output read as UTF-8 (invalid sequences become U+FFFD), white space trimmed.
  std::string output{};
  bool timed_out = false;  // ended at the time limit (exit code kTimedOutExitCode, no output)
};

// The program the dock starts: Windows PowerShell by its full path in the system folder, never
// found by a search (which would look in the dock's own folder and the current one first).
std::string powershell_program();

// The arguments after the program, in the order the dock passes them.
std::vector<std::string> powershell_arguments(std::string_view script,
                                              const PowerShellOptions& options);

// Whether `powershell` runs the scripts it is given, asked once per process and remembered.
// Wine's powershell.exe exits 0 and prints nothing whatever it is asked; a caller that took that
// silence for an empty clipboard, a cancelled dialog or a finished paste would go on as if the
// script had run. So the Windows backend first runs the probe of scripts/powershell_probe.h,
// whose answer it knows, and a PowerShell that starts but does not give it fails every run with
// this error (the message a caller shows after its own words). One that cannot be started passes
// here: the run itself then fails with the process error text. The simulated desktop serves every
// script itself and always passes.
Status powershell_runs_scripts();

// Runs the script and waits for it to end or for its time limit; error: the process error text,
// or the error of powershell_runs_scripts.
Expected<PowerShellResult> run_powershell(std::string_view script,
                                          const PowerShellOptions& options);
// Starts the script and leaves it running until it ends or its time limit; `ended`, when given,
// is called on another thread with its exit code (output is not collected). Error: as
// run_powershell.
Status start_powershell(std::string_view script, const PowerShellOptions& options,
                        ChildEnded ended = nullptr);

}  // namespace qd::platform
