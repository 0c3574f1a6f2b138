#pragma once
// Child processes: the dock starts PowerShell, reg, cmd, wsl.exe, msiexec and installers.
//
// The arguments are passed as a list and joined into one command line by the Windows quoting
// rules (command_line.h), so each child reads back exactly these arguments. Added environment
// variables reach this child alone. A failure to start or to wait is answered with the process
// error text (error_text.h).
//
// The environment reaches Windows as one block of NUL-terminated "name=value" texts, so a NUL
// inside a name or value would silently cut it there (a path "x.js\0.exe" would arrive as
// "x.js"). Such a variable is refused before anything starts.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace qd::platform {

struct EnvironmentVariable {
  std::string name{};
  std::string value{};
};

struct ChildCommand {
  std::string program{};  // a name the system finds ("powershell", "reg") or a full path
  std::vector<std::string> arguments{};
  std::vector<EnvironmentVariable> environment{};  // on top of the inherited environment
  std::uint32_t creation_flags = 0;                // e.g. CREATE_NO_WINDOW
  // true: standard input empty, standard output collected, standard error discarded;
  // false: the three standard streams of the dock are inherited.
  bool capture_output = false;
  // Above zero: the child, with every process it started, is ended when it still runs this long
  // after its start. Zero: no bound (the system's own short commands).
  std::chrono::milliseconds time_limit{0};
};

// The exit code of a child that was ended at its time limit: the code of a failed script.
inline constexpr std::uint32_t kTimedOutExitCode = 1;

struct ChildExit {
  std::uint32_t exit_code = 0;
  std::string output{};    // the bytes of standard output, when collected; none after a time-out
  bool timed_out = false;  // ended at the time limit, with kTimedOutExitCode
};

// Called on another thread once a child started by start_child_process has ended.
using ChildEnded = std::function<void(const ChildExit&)>;

// Nothing, or "The environment variable <name> holds a NUL character" for the first added
// variable whose name or value holds one. Both backends check it before starting a child.
Status check_child_environment(const std::vector<EnvironmentVariable>& environment);

// The full path of a program that Windows keeps in its system folder, as the dock starts it:
// "reg.exe" → "C:\Windows\System32\reg.exe" (the folder GetSystemDirectoryW names). A program
// started by its bare name would be looked for first in the dock's own folder and the current one.
std::string system_program(std::string_view relative_path);

// Starts the child and waits for it to end, or for its time limit.
Expected<ChildExit> run_child_process(const ChildCommand& command);
// Starts the child and leaves it running on its own. Without a time limit or `ended`, its handles
// are released at once; otherwise a thread waits for it, ends it at the limit and calls `ended`.
Status start_child_process(const ChildCommand& command, ChildEnded ended = nullptr);

}  // namespace qd::platform
