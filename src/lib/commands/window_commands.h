#pragma once
// The commands on the dock's own windows: the dock window's place, monitors, click-through,
// dragging and cursor, and the opening and closing of the settings and clipboard-library windows.

#include "shell/request.h"

namespace qd::lib {

// `position` (optional text), `monitorIndex` (optional index): places the dock window; null.
void invoke_position_dock_window(shell::Request& request);
// The monitors as MonitorInfo records. Never fails.
void invoke_list_monitors(shell::Request& request);
// `ignore` (boolean): null, or "Falha ao atualizar click-through: ...".
void invoke_set_ignore_cursor_events(shell::Request& request);
// null, or "Falha ao arrastar janela: ...".
void invoke_start_drag_window(shell::Request& request);
// [x, y] in logical pixels inside the dock window's client area, or null.
void invoke_get_cursor_in_window(shell::Request& request);

// Task commands: bring the window forward or build it again; null or the build error.
void invoke_open_settings_window(shell::Request& request);
void invoke_open_clipboard_library_window(shell::Request& request);
// Hide the window; always null.
void invoke_close_settings_window(shell::Request& request);
void invoke_close_clipboard_library_window(shell::Request& request);

}  // namespace qd::lib
