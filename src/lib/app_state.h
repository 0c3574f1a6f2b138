#pragma once
// The application's managed state: one system-information object behind a poisonable mutex,
// registered with the shell before anything else and shared by every command that asks for it,
// and whom the updater trusts.

#include <memory>

#include "base/poisonable.h"
#include "platform/system_info.h"
#include "updater/update_trust.h"

namespace qd::lib {

struct AppState {
  // Reads physical memory and the global processor load, nothing else. Only
  // get_system_metrics locks it.
  Poisonable<platform::SystemInformation> system;
  // The update folder and signing key that the update commands and the tray's quit hold
  // updates to. Fixed when the state is created; the running dock always has the product's.
  updater::UpdateTrust update_trust = updater::product_update_trust();
};

// The state, its system information not read yet (see take_first_system_readings).
std::shared_ptr<AppState> create_app_state(
    updater::UpdateTrust update_trust = updater::product_update_trust());

// A first reading of memory and processor load, refreshed once more at once. The setup routine
// takes them, once the front serves: /proc costs the start a good part of a millisecond, and no
// command reads the state before the setup routine has run.
void take_first_system_readings(AppState& state);

}  // namespace qd::lib
