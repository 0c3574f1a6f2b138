#include "desktop/secondary_windows.h"

#include <string>
#include <string_view>

namespace qd::desktop {
namespace {

struct SecondaryWindow {
  std::string_view label;
  std::string_view opened_event;
  std::string_view build_error;
  manifest::WindowDefinition (*definition)();
};

constexpr SecondaryWindow kSettings{
    "settings", "settings-opened",
    "Falha ao criar janela de ajustes: ", settings_window_definition};
constexpr SecondaryWindow kClipboardLibrary{
    "clipboard-library", "clipboard-library-opened",
    "Falha ao criar janela da biblioteca de clipboard: ", clipboard_library_window_definition};

manifest::WindowDefinition secondary_definition(std::string label, std::string url,
                                                std::string title, double width, double height,
                                                double min_width, double min_height) {
  manifest::WindowDefinition definition;
  definition.label = std::move(label);
  definition.url = std::move(url);
  definition.title = std::move(title);
  definition.width = width;
  definition.height = height;
  definition.min_width = min_width;
  definition.min_height = min_height;
  definition.resizable = true;
  definition.decorations = true;
  definition.transparent = false;
  definition.always_on_top = true;
  definition.center = true;
  definition.visible = true;
  definition.focus = true;
  return definition;
}

Status open_window(const shell::AppHandle& app, const SecondaryWindow& which) {
  if (const auto window = app.get_window(which.label)) {
    (void)window->show();
    (void)window->unminimize();
    (void)window->set_focus();
    (void)app.emit(which.opened_event, "null");
    return {};
  }
  // The new page loads its data when it starts, so no event is sent.
  auto built = app.create_window(which.definition());
  if (!built) return unexpected(std::string(which.build_error) + built.error());
  return {};
}

void close_window(const shell::AppHandle& app, std::string_view label) {
  if (const auto window = app.get_window(label)) (void)window->hide();
}

void spawn_open(const shell::AppHandle& app, const SecondaryWindow& which) {
  app.spawn([app, &which] { (void)open_window(app, which); });
}

}  // namespace

manifest::WindowDefinition settings_window_definition() {
  // The settings view is chosen by the label, so the page needs no query.
  return secondary_definition("settings", "index.html", "Ajustes do Quorin Dock", 760, 560, 680,
                              480);
}

manifest::WindowDefinition clipboard_library_window_definition() {
  return secondary_definition("clipboard-library", "index.html?view=clipboard-library",
                              "Biblioteca de Clipboard & OCR \u2014 Quorin Dock", 1020, 640, 840,
                              520);
}

Status open_settings_window(const shell::AppHandle& app) { return open_window(app, kSettings); }

Status open_clipboard_library_window(const shell::AppHandle& app) {
  return open_window(app, kClipboardLibrary);
}

void close_settings_window(const shell::AppHandle& app) { close_window(app, kSettings.label); }

void close_clipboard_library_window(const shell::AppHandle& app) {
  close_window(app, kClipboardLibrary.label);
}

void tray_open_settings_task(const shell::AppHandle& app) { spawn_open(app, kSettings); }
void tray_open_clipboard_library_task(const shell::AppHandle& app) {
  spawn_open(app, kClipboardLibrary);
}
void hotkey_open_settings_task(const shell::AppHandle& app) { spawn_open(app, kSettings); }
void hotkey_open_clipboard_library_task(const shell::AppHandle& app) {
  spawn_open(app, kClipboardLibrary);
}

}  // namespace qd::desktop
