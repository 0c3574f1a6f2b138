#include "updater/update_log.h"

#include <string>

namespace qd::updater {

std::shared_ptr<spdlog::logger> updater_log() {
  return spdlog::default_logger()->clone(std::string(kLogTarget));
}

}  // namespace qd::updater
