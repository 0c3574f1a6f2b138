#include "updater/update_log.h"

#include <string>

#include "shell/logging.h"

namespace qd::updater {

std::shared_ptr<spdlog::logger> updater_log() {
  return shell::target_logger(std::string(kLogTarget));
}

}  // namespace qd::updater
