#pragma once
// The logging facility: one process-wide logger writing to a log file in the application's log
// folder, and on Linux to standard output too. Records carry a target (the logger's name), a
// level, a source location and a text.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <spdlog/spdlog.h>


namespace qd::shell {

struct LogSettings {
  spdlog::level::level_enum level = spdlog::level::info;
#ifdef _WIN32
  bool to_stdout = false;  // a windowed program: no console to write to, the log file only
#else
  bool to_stdout = true;
#endif
  std::optional<std::filesystem::path> file;  // none: no log file
  std::size_t max_file_bytes = 40000;
};

// The log folder of an application: <the user's local state folder> / <identifier> / logs, that
// is %LOCALAPPDATA% on Windows and $XDG_STATE_HOME (or ~/.local/state) on Linux.
std::filesystem::path application_log_folder(const std::string& identifier);

// Installs the process-wide logger; the log folder is created (owner only) when missing. A log
// file that cannot be opened never keeps the program from running: the logger then writes to its
// other sinks alone, and the answer is why (none: the file is open, or none was asked for).
std::optional<std::string> install_logging(const LogSettings& settings,
                                           const std::string& default_target);

// Why the last install_logging runs without its log file; none when it has it. A front says it on
// the line its parent reads.
std::optional<std::string> missing_log_file();

// A logger for one target, sharing the process-wide sinks and level.
std::shared_ptr<spdlog::logger> target_logger(const std::string& target);

}  // namespace qd::shell
