#include "pwsh_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

extern char** environ;

namespace qd::powershell_engine {

std::optional<std::filesystem::path> pwsh_program() {
  const std::filesystem::path program = QD_PWSH_PROGRAM;
  std::error_code error;
  if (!std::filesystem::is_regular_file(program, error)) return std::nullopt;
  return program;
}

EngineRun run_pwsh(const std::vector<std::string>& arguments,
                   const std::vector<platform::EnvironmentVariable>& environment,
                   std::chrono::milliseconds bound) {
  const auto program = pwsh_program().value_or("pwsh").string();
  std::vector<std::string> texts;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const bool replaced = std::any_of(environment.begin(), environment.end(), [&](const auto& v) {
      return text.starts_with(v.name + "=");
    });
    if (!replaced) texts.push_back(text);
  }
  for (const auto& variable : environment) texts.push_back(variable.name + "=" + variable.value);
  // No telemetry and no update check at each start: they cost start-up time and reach outside.
  texts.push_back("POWERSHELL_TELEMETRY_OPTOUT=1");
  texts.push_back("POWERSHELL_UPDATECHECK=Off");
  std::vector<char*> env;
  for (auto& text : texts) env.push_back(text.data());
  env.push_back(nullptr);
  std::vector<std::string> argv_texts{program};
  argv_texts.insert(argv_texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& text : argv_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  int out[2];
  if (pipe2(out, O_CLOEXEC) != 0) return {127, "", false};
  const pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out[1], 1);
    // QD_PWSH_STDERR set: the engine's error messages go to the test's standard error.
    if (std::getenv("QD_PWSH_STDERR") == nullptr) dup2(null, 2);
    execve(program.c_str(), argv.data(), env.data());
    _exit(127);
  }
  close(out[1]);
  EngineRun run;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(-child, SIGKILL);
      run.killed = true;
      break;
    }
    pollfd ready{out[0], POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
    char buffer[4096];
    const ssize_t got = read(out[0], buffer, sizeof buffer);
    if (got <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(got));
  }
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (run.killed) {
    run.exit_code = 1;
    run.output.clear();
  } else {
    run.exit_code = WIFEXITED(status) ? static_cast<std::uint32_t>(WEXITSTATUS(status)) : 1u;
  }
  return run;
}

void serve_script_with_engine(
    std::string_view script,
    std::function<void(std::vector<platform::EnvironmentVariable>&)> adjust) {
  platform::sim::register_script_handler(script, [adjust](const platform::sim::ScriptRun& run) {
    std::vector<platform::EnvironmentVariable> environment = run.environment;
    if (adjust) adjust(environment);
    // Bounded as the dock bounds the child.
    const EngineRun engine = run_pwsh(run.arguments, environment, run.time_limit);
    return platform::sim::ScriptOutcome{engine.exit_code, engine.output, engine.killed};
  });
}

}  // namespace qd::powershell_engine
