#include "shell/logging.h"

#include <spdlog/sinks/stdout_sinks.h>

#include <mutex>
#include <vector>

#include "platform/environment.h"
#include "shell/log_file_sink.h"

namespace qd::shell {
namespace {

std::mutex note_mutex;
std::optional<std::string> missing_log_file_note;

}  // namespace

std::filesystem::path application_log_folder(const std::string& identifier) {
  return platform::local_state_directory() / identifier / "logs";
}

std::optional<std::string> install_logging(const LogSettings& settings,
                                           const std::string& default_target) {
  std::vector<spdlog::sink_ptr> sinks;
  std::optional<std::string> problem;
  if (settings.to_stdout) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  if (settings.file) {
    std::error_code error;
    const std::filesystem::path folder = settings.file->parent_path();
    std::filesystem::create_directories(folder, error);
    if (error) {
      problem = "cannot create the log folder " + platform::path_to_utf8(folder) + ": " +
                error.message();
    } else {
      std::filesystem::permissions(folder, std::filesystem::perms::owner_all, error);
      auto file = LogFileSink::open(*settings.file, settings.max_file_bytes);
      if (file) {
        sinks.push_back(std::move(*file));
      } else {
        problem = std::move(file).error();
      }
    }
  }
  auto logger = std::make_shared<spdlog::logger>(default_target, sinks.begin(), sinks.end());
  logger->set_level(settings.level);
  logger->set_pattern("[%Y-%m-%d][%H:%M:%S][%n][%l] %v");
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
  if (problem) spdlog::warn("the dock runs without a log file: {}", *problem);
  {
    std::lock_guard lock(note_mutex);
    missing_log_file_note = problem;
  }
  return problem;
}

std::optional<std::string> missing_log_file() {
  std::lock_guard lock(note_mutex);
  return missing_log_file_note;
}

std::shared_ptr<spdlog::logger> target_logger(const std::string& target) {
  return spdlog::default_logger()->clone(target);
}

}  // namespace qd::shell
