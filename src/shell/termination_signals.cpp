#include "shell/termination_signals.h"

#include "platform/termination.h"

namespace qd::shell {

void block_termination_signals() { platform::hold_termination_requests(); }

void watch_termination_signals(const AppHandle& app) {
  platform::watch_termination_requests([app] {
    if (!app.activate_tray_menu_item("quit")) app.exit(0);
  });
}

}  // namespace qd::shell
