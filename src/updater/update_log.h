#pragma once
// The updater's log records go to the target "app_lib::updater": Warn for a refused or discarded
// update, Info for progress. The logger shares the sinks and level of the process-wide logger at
// the moment of the call, so it works whether or not the application has set logging up.

#include <spdlog/spdlog.h>

#include <memory>
#include <string_view>

namespace qd::updater {

inline constexpr std::string_view kLogTarget = "app_lib::updater";

std::shared_ptr<spdlog::logger> updater_log();

}  // namespace qd::updater
