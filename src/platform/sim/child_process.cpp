// The launcher of the simulated desktop: no real program is ever started. The command line is
// built by the Windows rules and read back, so each served program sees what the real one would;
// every start goes to the recent log (recent_log.h) with its arguments, environment, flags and,
// once ended, its exit code.
// A detached child runs on a thread of its own, as a process would; it is joined once it has
// ended, or by wait_for_children. A child whose program never ends by itself (a handler's
// still_running) is ended at its time limit at once, as if that much time had passed.

#include "platform/child_process.h"

#include <algorithm>
#include <filesystem>

#include "platform/command_line.h"
#include "platform/constants.h"
#include "platform/environment.h"
#include "platform/error_text.h"
#include "platform/powershell.h"
#include "platform/sim/programs.h"
#include "platform/sim/state.h"

namespace qd::platform {
namespace {

using sim::detail::Invocation;
using sim::detail::lower_ascii;
using ProgramRun = sim::ScriptOutcome (*)(const Invocation&);
struct Program {
  ProgramRun run;
};

std::string file_name_without_exe(const std::string& program) {
  const auto slash = program.find_last_of("\\/");
  std::string name = lower_ascii(slash == std::string::npos ? program : program.substr(slash + 1));
  if (name.size() > 4 && name.ends_with(".exe")) name.resize(name.size() - 4);
  return name;
}

// Finds the program, or the system error code of a start that fails.
// `is_file`: whether the program names an existing file (looked up before the lock is taken).
Expected<Program, std::uint32_t> resolve(sim::detail::State& s, const std::string& program,
                                         bool is_file) {
  const std::string name = file_name_without_exe(program);
  for (const auto& key : {lower_ascii(program), name}) {
    if (auto failure = s.launch_failures.find(key); failure != s.launch_failures.end()) {
      return unexpected(failure->second);
    }
  }
  if (name == "powershell") return Program{&sim::detail::run_powershell_host};
  if (name == "reg") return Program{&sim::detail::run_reg};
  if (name == "cmd") return Program{&sim::detail::run_cmd};
  if (name == "msiexec") return Program{&sim::detail::run_msiexec};
  if (name == "wsl") {
    if (!s.wsl_output) return unexpected(ERROR_FILE_NOT_FOUND);
    return Program{&sim::detail::run_wsl};
  }
  if (is_file) {
    if (!lower_ascii(program).ends_with(".exe")) {
      return unexpected(ERROR_BAD_EXE_FORMAT);
    }
    return Program{&sim::detail::run_installer};
  }
  return unexpected(ERROR_FILE_NOT_FOUND);
}

struct Started {
  ProgramRun run;
  Invocation invocation;
  std::uint64_t log_number;
  std::uint64_t log_generation;
};

Expected<Started> start(const ChildCommand& command, bool wait) {
  if (Status environment = check_child_environment(command.environment); !environment) {
    return unexpected(std::move(environment).error());
  }
  std::error_code error;
  const bool is_file = std::filesystem::is_regular_file(map_windows_path(command.program), error);
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  sim::LaunchRecord record;
  record.program = command.program;
  record.command_line = build_windows_command_line(command.program, command.arguments);
  auto read_back = split_windows_command_line(record.command_line);
  record.arguments.assign(read_back.begin() + 1, read_back.end());
  for (const EnvironmentVariable& variable : command.environment) {
    record.environment.push_back({variable.name, sim::detail::log_text(variable.value)});
  }
  record.creation_flags = command.creation_flags;
  record.waited = wait;
  record.time_limit = command.time_limit;
  auto run = resolve(s, command.program, is_file);
  if (!run) {
    const std::uint32_t code = run.error();
    record.start_error = code;
    s.log.launches.add(std::move(record));
    return unexpected(process_error_text(code));
  }
  Invocation invocation{command.program,        record.arguments, command.environment,
                        command.creation_flags, wait,             command.time_limit};
  const std::uint64_t number = s.log.launches.add(std::move(record));
  return Started{run->run, std::move(invocation), number, s.log_generation};
}

// Runs the served program to its end, or to its time limit.
Expected<ChildExit> run_to_end(const Started& started, bool capture_output) {
  sim::ScriptOutcome outcome = started.run(started.invocation);
  ChildExit exit;
  if (outcome.still_running) {
    if (started.invocation.time_limit.count() <= 0) {
      return unexpected(std::string(
          "simulated desktop: a child that never ends was started without a time limit"));
    }
    exit.exit_code = kTimedOutExitCode;
    exit.timed_out = true;
  } else {
    exit.exit_code = outcome.exit_code;
    if (capture_output) exit.output = std::move(outcome.output);
  }
  return exit;
}

void record_exit(const Started& started, const ChildExit& exit) {
  auto& s = sim::detail::state();
  std::lock_guard lock(s.mutex);
  if (s.log_generation != started.log_generation) return;
  if (sim::LaunchRecord* launch = s.log.launches.find(started.log_number)) {
    launch->exit_code = exit.exit_code;
    launch->timed_out = exit.timed_out;
  }
}

}  // namespace

Expected<ChildExit> run_child_process(const ChildCommand& command) {
  auto started = start(command, true);
  if (!started) return unexpected(std::move(started).error());
  auto exit = run_to_end(*started, command.capture_output);
  if (exit) record_exit(*started, *exit);
  return exit;
}

Status start_child_process(const ChildCommand& command, ChildEnded ended) {
  auto started = start(command, false);
  if (!started) return unexpected(std::move(started).error());
  auto& s = sim::detail::state();
  // The children that have ended are joined here, so that a dock that pastes all day does not
  // keep a thread for every paste. They are joined without the lock: a thread that used the
  // desktop takes it once more as it ends.
  std::vector<std::thread> finished;
  {
    std::lock_guard lock(s.mutex);
    std::erase_if(s.children, [&](sim::detail::DetachedChild& child) {
      if (!*child.ended) return false;
      finished.push_back(std::move(child.thread));
      return true;
    });
    auto flag = std::make_shared<std::atomic<bool>>(false);
    s.children.push_back({std::thread([child = std::move(*started), flag, ended] {
                            const auto exit = run_to_end(child, false);
                            if (exit) {
                              record_exit(child, *exit);
                              if (ended) ended(*exit);
                            }
                            *flag = true;
                          }),
                          flag});
  }
  for (std::thread& thread : finished) thread.join();
  return {};
}

// Every script the program carries has its handler here, so PowerShell always runs scripts.
Status powershell_runs_scripts() { return {}; }

// A machine whose system folder is C:\Windows\System32.
std::string system_program(std::string_view relative_path) {
  return "C:\\Windows\\System32\\" + std::string(relative_path);
}

std::string powershell_program() {
  return system_program("WindowsPowerShell\\v1.0\\powershell.exe");
}

}  // namespace qd::platform
