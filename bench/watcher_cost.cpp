// The clipboard watcher's cost per hour, before and after it read the clipboard in the dock's
// own process:
// - before: a PowerShell process per cycle running the Windows Forms read script the watcher
//   used (here the real PowerShell engine given as the first argument, on Linux: its start is the
//   cost; Windows PowerShell 5.1 with Windows Forms starts slower still);
// - after: ClipboardWatcher::check_clipboard on the simulated desktop, with the clipboard
//   unchanged (most cycles of a day) and changing at every cycle (each change a capture).
// A cycle is the 700 ms pause plus the read, so an hour holds 3600 s / (0.7 s + read) cycles.
//
//   watcher_cost [PWSH]

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "clipboard/watcher.h"
#include "platform/sim/control.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// The read script of the watcher before: one process and Windows Forms per cycle.
constexpr const char* kOldReadScript =
    "[Console]::OutputEncoding = [System.Text.UTF8Encoding]::new($false); "
    "Add-Type -AssemblyName System.Windows.Forms; "
    "if ([System.Windows.Forms.Clipboard]::ContainsText()) "
    "{ [Console]::Out.Write([System.Windows.Forms.Clipboard]::GetText()) }";

double cpu_seconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void report(const char* path, int cycles, double cpu, double wall, int processes) {
  const double cycle_seconds = 0.7 + wall / cycles;
  const double per_hour = 3600.0 / cycle_seconds;
  std::printf("%-44s %9.3f ms CPU/cycle  %8.1f s CPU/hour  %6.0f processes/hour\n", path,
              cpu / cycles * 1000.0, cpu / cycles * per_hour, processes * per_hour / cycles);
}

void before(const std::string& pwsh, int cycles) {
  const double cpu_start = cpu_seconds(RUSAGE_CHILDREN);
  const auto start = Clock::now();
  for (int i = 0; i < cycles; ++i) {
    const char* argv[] = {pwsh.c_str(), "-NoProfile", "-NonInteractive", "-Command", kOldReadScript,
                          nullptr};
    pid_t child = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (posix_spawn(&child, pwsh.c_str(), &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
      std::printf("cannot start %s\n", pwsh.c_str());
      return;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(child, &status, 0);
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  report("before: a PowerShell process per cycle", cycles, cpu_seconds(RUSAGE_CHILDREN) - cpu_start,
         wall, cycles);
}

void after(bool changing, int cycles) {
  namespace sim = qd::platform::sim;
  sim::reset();
  qd::clipboard::ClipboardWatcher watcher(
      [](std::string_view, std::shared_ptr<const std::string>) {});
  sim::set_clipboard_text("texto copiado uma vez");
  const double cpu_start = cpu_seconds(RUSAGE_SELF);
  const auto start = Clock::now();
  for (int i = 0; i < cycles; ++i) {
    if (changing) sim::set_clipboard_text("texto " + std::to_string(i));
    watcher.check_clipboard();
  }
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const auto processes = static_cast<int>(sim::log().launches.size());
  report(changing ? "after: in process, a new text every cycle" : "after: in process, unchanged",
         cycles, cpu_seconds(RUSAGE_SELF) - cpu_start, wall, processes);
}

}  // namespace

int main(int argc, char** argv) {
  const auto data = std::filesystem::temp_directory_path() / "quorin-watcher-cost";
  std::filesystem::create_directories(data);
  setenv("APPDATA", data.c_str(), 1);
  if (argc > 1 && std::filesystem::exists(argv[1])) {
    before(argv[1], 10);
  } else {
    std::printf("before: no PowerShell engine given (scripts/bootstrap.sh installs build/pwsh)\n");
  }
  after(false, 5000);
  after(true, 500);
  std::filesystem::remove_all(data);
}
