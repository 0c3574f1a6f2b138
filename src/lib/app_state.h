#pragma once
// The application's managed state: one system-information object behind a poisonable mutex,
// registered with the shell before anything else and shared by every command that asks for it.

#include <memory>

#include "base/poisonable.h"
#include "platform/system_info.h"

namespace qd::lib {

struct AppState {
  // Reads physical memory and the global processor load, nothing else. Only
  // get_system_metrics locks it.
  Poisonable<platform::SystemInformation> system;
};

// The state with a first reading of memory and processor load, refreshed once more at once.
std::shared_ptr<AppState> create_app_state();

}  // namespace qd::lib
