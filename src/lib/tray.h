#pragma once
// The tray icon and its menu: show or hide the dock, the quick paste, the two secondary windows
// and quit. The item texts are fixed; they do not follow the configured shortcuts.

#include <string_view>

#include "shell/app_handle.h"
#include "shell/tray.h"

namespace qd::lib {

inline constexpr std::string_view kTrayIconId = "main";

// The tray icon as the setup routine registers it: the five items in menu order, the tooltip
// "Quorin Dock", the application's default window icon (none: an icon without an image), the
// menu on a left click too, and on_tray_menu_event as its handler.
shell::TrayIcon build_tray_icon(const shell::AppHandle& app);

// The menu handler, on the event-loop thread; the item id is compared byte for byte:
//   show               hides a visible dock window, shows and focuses a hidden one;
//   quick-paste        shows, unminimizes and focuses the dock window, then emits global-hotkey
//                      with "quick-paste" (also when the dock window is gone);
//   clipboard-library, settings   open that window from a task, not waited for;
//   quit               applies a pending update unless auto_update_on_restart is false, then
//                      exits with code 0.
// Every failure is ignored; any other id does nothing.
void on_tray_menu_event(const shell::AppHandle& app, const shell::MenuEvent& event);

}  // namespace qd::lib
