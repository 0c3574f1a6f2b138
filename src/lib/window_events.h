#pragma once
// The window-event rule: the settings and clipboard-library windows live as long as the
// process, so closing one only hides it. Every other event, and every event of the dock window,
// passes untouched.

#include "shell/window.h"

namespace qd::lib {

void hide_on_close_request(const shell::Window& window, shell::WindowEvent& event);

}  // namespace qd::lib
