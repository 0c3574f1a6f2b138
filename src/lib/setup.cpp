#include "lib/setup.h"

#include <spdlog/spdlog.h>

#include "clipboard/app_bindings.h"
#include "desktop/autostart.h"
#include "hotkeys/hotkey_thread.h"
#include "lib/app_state.h"
#include "lib/config/config_store.h"
#include "lib/dock_window.h"
#include "lib/held_data_files.h"
#include "lib/one_dock.h"
#include "lib/tray.h"
#include "storage/data_files.h"

namespace qd::lib {

Status setup_app(const shell::AppHandle& app) {
  take_first_system_readings(*app.state<AppState>());

  // Saves interrupted by a crash leave their temporary files behind; nothing else removes them.
  if (const auto removed = storage::remove_leftover_temporary_files(); !removed) {
    spdlog::warn("the data folder's leftover temporary files cannot be removed: {}",
                 removed.error());
  } else if (*removed > 0) {
    spdlog::info("removed {} temporary files left by interrupted saves", *removed);
  }

  if (Status tray = app.add_tray_icon(build_tray_icon(app)); !tray) return tray;

  const records::AppConfig config = load_config();
  place_dock_window(app, config.bar_position, std::nullopt);

  // An uninstall removes the log-on entry while the setting stays on; `reg` runs off the
  // start-up path.
  if (config.autostart == true) {
    app.spawn([] {
      const auto still_enabled = [] { return load_config().autostart == true; };
      if (const auto restored = desktop::restore_autostart_entry(still_enabled); !restored) {
        spdlog::warn("the start at log-on cannot be registered again: {}", restored.error());
      } else if (*restored) {
        spdlog::info("the start at log-on was missing or named another program: registered again");
      }
    });
  }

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
  watch_held_data_files(app);
  come_forward_on_later_starts(app);
  return {};
}

}  // namespace qd::lib
