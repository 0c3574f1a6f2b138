#pragma once
// Windows PowerShell as the dock runs it: "powershell -NoProfile [-NonInteractive] [-STA]
// -Command <script>", where the script is a text the program carries (platform/scripts/).
// Values reach a script through environment variables of the child; a script that must carry a
// value in its text marks the place with kScriptValueSlot and is filled by fill_script_value.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "platform/child_process.h"

namespace qd::platform {

struct PowerShellOptions {
  bool non_interactive = true;  // "-NonInteractive"
  bool sta = false;             // "-STA", for the Windows Forms clipboard
  bool console_window = false;  // false: started with CREATE_NO_WINDOW
  std::vector<EnvironmentVariable> environment{};
};

struct PowerShellResult {
  std::uint32_t exit_code = 0;
  // Standard output read as UTF-8 (invalid sequences become U+FFFD), white space trimmed.
  std::string output{};
};

// The arguments after "powershell", in the order the dock passes them.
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

// Runs the script and waits for it; error: the process error text, or the error of
// powershell_runs_scripts.
Expected<PowerShellResult> run_powershell(std::string_view script,
                                          const PowerShellOptions& options);
// Starts the script and leaves it running; error: as run_powershell.
Status start_powershell(std::string_view script, const PowerShellOptions& options);

inline constexpr std::string_view kScriptValueSlot = "{{QUORIN_VALUE}}";
// The script text with its value slot replaced by `value`; the caller has already made the value
// safe for the place it stands in (for example kept single quotes out of it).
std::string fill_script_value(std::string_view script, std::string_view value);

}  // namespace qd::platform
