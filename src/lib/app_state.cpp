#include "lib/app_state.h"

namespace qd::lib {

std::shared_ptr<AppState> create_app_state(updater::UpdateTrust update_trust) {
  auto state = std::make_shared<AppState>();
  state->update_trust = update_trust;
  return state;
}

void take_first_system_readings(AppState& state) {
  auto system = state.system.lock();
  if (!system) return;
  for (int reading = 0; reading < 2; ++reading) {
    (**system).refresh_memory();
    (**system).refresh_cpu();
  }
}

}  // namespace qd::lib
