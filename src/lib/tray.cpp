#include "lib/tray.h"

#include <spdlog/spdlog.h>

#include "desktop/secondary_windows.h"
#include "lib/app_state.h"
#include "lib/config/config_store.h"
#include "lib/dock_window.h"
#include "updater/installer.h"

namespace qd::lib {
namespace {

void toggle_dock(const shell::AppHandle& app) {
  const auto dock = app.get_window(kDockWindowLabel);
  if (!dock) return;
  const auto visible = dock->is_visible();
  if (!visible) return;
  if (*visible) {
    (void)dock->hide();
  } else {
    (void)dock->show();
    (void)dock->set_focus();
  }
}

void open_quick_paste(const shell::AppHandle& app) {
  if (const auto dock = app.get_window(kDockWindowLabel)) {
    (void)dock->show();
    (void)dock->unminimize();
    (void)dock->set_focus();
  }
  (void)app.emit("global-hotkey", "\"quick-paste\"");
}

void quit(const shell::AppHandle& app) {
  updater::apply_pending_update_at_quit(load_config(), app.state<AppState>()->update_trust);
  app.exit(0);
}

// The session ends (log-off, shutdown, restart): the tray's quit, within the few seconds Windows
// waits. A pending update stays pending for the next quit or start: an installer started now
// would be ended with the session halfway through replacing the dock.
void quit_at_session_end(const shell::AppHandle& app) {
  spdlog::info("the user's session ends (log-off or shutdown): the dock quits");
  app.exit(0);
}

}  // namespace

shell::TrayIcon build_tray_icon(const shell::AppHandle& app) {
  shell::TrayIcon tray;
  tray.id = std::string(kTrayIconId);
  tray.icon = app.default_window_icon();
  tray.tooltip = "Quorin Dock";
  tray.menu = {{"show", "Exibir / Ocultar Dock"},
               {"quick-paste", "Quick Paste Anywhere (Ctrl+Alt+V)"},
               {"clipboard-library", "Biblioteca de Clipboard & OCR (Ctrl+Alt+L)"},
               {"settings", "Ajustes do Quorin Dock..."},
               {"quit", "Sair do Quorin Dock"}};
  tray.show_menu_on_left_click = true;
  tray.on_menu_event = on_tray_menu_event;
  tray.on_session_end = quit_at_session_end;
  return tray;
}

void on_tray_menu_event(const shell::AppHandle& app, const shell::MenuEvent& event) {
  const std::string_view id = event.id;
  if (id == "show") {
    toggle_dock(app);
  } else if (id == "quick-paste") {
    open_quick_paste(app);
  } else if (id == "clipboard-library") {
    desktop::tray_open_clipboard_library_task(app);
  } else if (id == "settings") {
    desktop::tray_open_settings_task(app);
  } else if (id == "quit") {
    quit(app);
  }
}

}  // namespace qd::lib
