#include "lib/window_events.h"

namespace qd::lib {

void hide_on_close_request(const shell::Window& window, shell::WindowEvent& event) {
  if (event.kind() != shell::WindowEventKind::kCloseRequested) return;
  if (window.label() != "settings" && window.label() != "clipboard-library") return;
  event.prevent_close();
  (void)window.hide();
}

}  // namespace qd::lib
