#include "shell/logging.h"

#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <vector>

#include "platform/environment.h"

namespace qd::shell {

std::filesystem::path application_log_folder(const std::string& identifier) {
  return platform::local_state_directory() / identifier / "logs";
}

Status install_logging(const LogSettings& settings, const std::string& default_target) {
  std::vector<spdlog::sink_ptr> sinks;
  if (settings.to_stdout) sinks.push_back(std::make_shared<spdlog::sinks::stdout_sink_mt>());
  if (settings.file) {
    std::error_code error;
    std::filesystem::create_directories(settings.file->parent_path(), error);
    std::filesystem::permissions(settings.file->parent_path(), std::filesystem::perms::owner_all,
                                 error);
    try {
      sinks.push_back(std::make_shared<spdlog::sinks::rotating_file_sink_mt>(
          settings.file->string(), settings.max_file_bytes, 1));
    } catch (const spdlog::spdlog_ex& failure) {
      return unexpected(std::string("cannot open the log file: ") + failure.what());
    }
  }
  auto logger = std::make_shared<spdlog::logger>(default_target, sinks.begin(), sinks.end());
  logger->set_level(settings.level);
  logger->set_pattern("[%Y-%m-%d][%H:%M:%S][%n][%l] %v");
  logger->flush_on(spdlog::level::warn);
  spdlog::set_default_logger(logger);
  return {};
}

std::shared_ptr<spdlog::logger> target_logger(const std::string& target) {
  return spdlog::default_logger()->clone(target);
}

}  // namespace qd::shell
