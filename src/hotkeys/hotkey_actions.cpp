#include "hotkeys/hotkey_actions.h"

#include <string>
#include <string_view>

#include "desktop/foreground_window.h"
#include "desktop/secondary_windows.h"
#include "hotkeys/hotkey_registration.h"

namespace qd::hotkeys {
namespace {

constexpr std::string_view kDockWindow = "main";
constexpr std::string_view kSettingsWindow = "settings";
constexpr std::string_view kClipboardLibraryWindow = "clipboard-library";

void emit_global_hotkey(const shell::AppHandle& app, std::string_view action) {
  (void)app.emit("global-hotkey", "\"" + std::string(action) + "\"");
}

// Brings one of the dock's windows in front of the application the user is in. A window that a
// page shows has no native handle to force forward: showing it asks its page to come forward.
void surface(const shell::Window& window) {
  (void)window.show();
  (void)window.unminimize();
  (void)window.set_focus();
  if (const auto native = window.native_handle()) desktop::force_foreground(*native);
}

void surface_if_present(const shell::AppHandle& app, std::string_view label) {
  if (const auto window = app.get_window(label)) surface(*window);
}

void quick_paste(const shell::AppHandle& app) {
  if (const auto library = app.get_window(kClipboardLibraryWindow)) (void)library->hide();
  surface_if_present(app, kDockWindow);
  emit_global_hotkey(app, "quick-paste");
}

void command_palette(const shell::AppHandle& app) {
  surface_if_present(app, kDockWindow);
  emit_global_hotkey(app, "command-palette");
}

void open_clipboard_library(const shell::AppHandle& app) {
  const auto window = app.get_window(kClipboardLibraryWindow);
  if (!window) return desktop::hotkey_open_clipboard_library_task(app);
  surface(*window);
  (void)app.emit("clipboard-library-opened", "null");
}

void open_settings(const shell::AppHandle& app) {
  const auto window = app.get_window(kSettingsWindow);
  if (!window) return desktop::hotkey_open_settings_task(app);
  surface(*window);
  (void)app.emit("settings-opened", "null");
}

void toggle_dock(const shell::AppHandle& app) {
  if (const auto dock = app.get_window(kDockWindow)) {
    if (const auto visible = dock->is_visible()) {
      if (*visible) {
        (void)dock->hide();
      } else {
        (void)dock->show();
        (void)dock->set_focus();
      }
    }
  }
  emit_global_hotkey(app, "toggle-dock");
}

}  // namespace

std::uint64_t monotonic_time_ms() {
  return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
}

bool accept_hotkey_at(std::uint64_t now_ms) {
  const std::uint64_t last = LAST_HOTKEY_TIME_MS.load();
  const std::uint64_t since = now_ms > last ? now_ms - last : 0;
  if (last != 0 && since < static_cast<std::uint64_t>(kHotkeyDebounce.count())) return false;
  LAST_HOTKEY_TIME_MS.exchange(now_ms);
  return true;
}

void handle_hotkey(const shell::AppHandle& app, HotkeyId id) {
  if (!accept_hotkey_at(monotonic_time_ms())) return;
  // Before any of the dock's windows comes forward, so the record names the user's application.
  desktop::remember_foreground_window();
  switch (id) {
    case kQuickPasteHotkey:
      return quick_paste(app);
    case kClipboardLibraryHotkey:
      return open_clipboard_library(app);
    case kCommandPaletteHotkey:
    case kAltSpaceHotkey:
      return command_palette(app);
    case kSettingsHotkey:
      return open_settings(app);
    case kToggleDockHotkey:
      return toggle_dock(app);
    default:
      return;
  }
}

}  // namespace qd::hotkeys
