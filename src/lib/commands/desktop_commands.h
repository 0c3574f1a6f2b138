#pragma once
// The commands on the user's desktop: launching programs, picking and probing files, the open
// windows of other programs, the full-screen test, app bars and the start at log-on.

#include "shell/request.h"

namespace qd::lib {

// `path` (text): "Aplicativo iniciado: <path>" or one of the launch refusals.
void invoke_launch_app(shell::Request& request);
// The path chosen in the open-file dialog, null when cancelled, or "Erro ao abrir seletor: ...".
void invoke_select_file(shell::Request& request);
// `path` (text): "extracted" or null.
void invoke_extract_icon(shell::Request& request);
// `hwnd` (window handle): restores the window and brings it forward; null.
void invoke_focus_window(shell::Request& request);
// `hwnd` (window handle): posts WM_CLOSE; null or "Falha ao fechar janela: ...".
void invoke_close_window(shell::Request& request);
// The visible, titled top-level windows; "Falha ao listar janelas: ..." when they cannot be
// enumerated. Records the foreground window of another program first.
void invoke_list_open_windows(shell::Request& request);
// Whether the foreground window covers the primary screen; records it when it is another
// program's.
void invoke_check_fullscreen_app(shell::Request& request);
// `hwnd`, `position` (text), `height` (i32): reserves the top or bottom band; null.
void invoke_register_app_bar(shell::Request& request);
// `hwnd`: removes the app-bar registration; null.
void invoke_unregister_app_bar(shell::Request& request);
// `enable` (boolean): adds or removes the dock's start at log-on; null or the `reg` error.
void invoke_set_autostart(shell::Request& request);

}  // namespace qd::lib
