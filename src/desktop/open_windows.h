#pragma once
// The top-level windows of the user's desktop as the dock sees them: listed for the bar,
// brought to the front, asked to close, and the full-screen test of the foreground window.
// Handles are used as given, never checked for still naming a window.

#include <vector>

#include "base/expected.h"
#include "platform/types.h"
#include "records/result_records.h"

namespace qd::desktop {

// Records the foreground window of another program, then lists every visible window with a
// title in the system's order, except those titled exactly "Quorin Dock", "Settings" or
// "Program Manager". Error: "Falha ao listar janelas: <Windows error text>".
Expected<std::vector<records::OpenWindowInfo>> list_open_windows();

// Restores the window and makes it the foreground window; results ignored.
void focus_window(platform::Hwnd hwnd);

// Posts WM_CLOSE to the window, not waiting. Error: "Falha ao fechar janela: <Windows error>".
Status close_window(platform::Hwnd hwnd);

// Whether the foreground window covers the desktop window (the primary monitor) on all sides.
bool is_foreground_fullscreen();

// Records the foreground window of another program, then answers is_foreground_fullscreen.
bool check_fullscreen_app();

}  // namespace qd::desktop
