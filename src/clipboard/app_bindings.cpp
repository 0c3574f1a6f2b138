#include "clipboard/app_bindings.h"

#include <utility>

#include "clipboard/library_commands.h"
#include "clipboard/watcher.h"

namespace qd::clipboard {

EventSink app_event_sink(const shell::AppHandle& app) {
  return [app](std::string_view event, std::shared_ptr<const std::string> payload_json) {
    (void)app.emit(event, shell::SharedText(std::move(payload_json)), std::string());
  };
}

Expected<std::uint64_t> save_clipboard_library(const shell::AppHandle& app,
                                               records::ClipboardLibraryData data,
                                               std::optional<std::uint64_t> laid_over) {
  return save_clipboard_library(std::move(data), laid_over, app_event_sink(app));
}

Status paste_into_active_app(const shell::AppHandle& app, std::string_view text) {
  return paste_into_active_app(text, [&app] {
    if (auto window = app.get_window(kLibraryWindowLabel)) (void)window->hide();
  });
}

void start_clipboard_watcher(const shell::AppHandle& app) {
  start_clipboard_watcher(app_event_sink(app));
}

}  // namespace qd::clipboard
