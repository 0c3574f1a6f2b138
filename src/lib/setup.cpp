#include "lib/setup.h"

#include "clipboard/app_bindings.h"
#include "hotkeys/hotkey_thread.h"
#include "lib/config/config_store.h"
#include "lib/dock_window.h"
#include "lib/tray.h"

namespace qd::lib {

Status setup_app(const shell::AppHandle& app) {
  if (Status tray = app.add_tray_icon(build_tray_icon(app)); !tray) return tray;

  const records::AppConfig config = load_config();
  place_dock_window(app, config.bar_position, std::nullopt);

  if (const auto dock = app.get_window(kDockWindowLabel)) {
    (void)dock->set_ignore_cursor_events(true);
    CLICK_THROUGH.store(true);
  }

  // The service threads start here, in this order, each with its own copy of `app`, and are
  // never joined:
  //   1. the global-shortcut thread: hotkeys::start_hotkey_thread(app), which loads the
  //      clipboard library once (filling the snippet table) and returns once its thread runs;
  //   2. the clipboard watcher: clipboard::start_clipboard_watcher(app), a detached thread that
  //      runs the clipboard library's watcher loop and sends its events through app.emit.
  hotkeys::start_hotkey_thread(app);
  clipboard::start_clipboard_watcher(app);
  return {};
}

}  // namespace qd::lib
