#include "lib/app_state.h"

namespace qd::lib {

std::shared_ptr<AppState> create_app_state(updater::UpdateTrust update_trust) {
  platform::SystemInformation system;
  for (int reading = 0; reading < 2; ++reading) {
    system.refresh_memory();
    system.refresh_cpu();
  }
  auto state = std::make_shared<AppState>();
  state->update_trust = update_trust;
  **state->system.lock() = system;
  return state;
}

}  // namespace qd::lib
