#pragma once
// The settings window and the clipboard-library window. Both are created hidden at start-up and
// live as long as the process: closing one only hides it. Opening brings the window forward and
// tells its page to reload; a window that no longer exists is built again.

#include "base/expected.h"
#include "manifest/window_definition.h"
#include "shell/app_handle.h"

namespace qd::desktop {

// How an open command builds its window again when it is missing: the label's page, title and
// sizes, resizable, framed, opaque, always on top, centred, shown and focused.
manifest::WindowDefinition settings_window_definition();
manifest::WindowDefinition clipboard_library_window_definition();

// Shows, unminimizes and focuses the window (failures ignored), then emits "settings-opened" /
// "clipboard-library-opened" with a null payload; or builds the missing window, without the
// event. Errors: "Falha ao criar janela de ajustes: <shell error>", "Falha ao criar janela da
// biblioteca de clipboard: <shell error>". Run them off the event-loop thread (tasks): a build
// waits for that thread.
Status open_settings_window(const shell::AppHandle& app);
Status open_clipboard_library_window(const shell::AppHandle& app);

// Hides the window when it exists; a missing or hidden window is no error.
void close_settings_window(const shell::AppHandle& app);
void close_clipboard_library_window(const shell::AppHandle& app);

// Tasks on the asynchronous run time that run an open command once and drop its outcome, for
// the tray menu and the global shortcuts. They return at once.
void tray_open_settings_task(const shell::AppHandle& app);
void tray_open_clipboard_library_task(const shell::AppHandle& app);
void hotkey_open_settings_task(const shell::AppHandle& app);
void hotkey_open_clipboard_library_task(const shell::AppHandle& app);

}  // namespace qd::desktop
