#include "lib/commands/window_commands.h"

#include "desktop/secondary_windows.h"
#include "lib/commands/arguments.h"
#include "lib/dock_window.h"

namespace qd::lib {

void invoke_position_dock_window(shell::Request& request) {
  auto position = optional_text_arg(request, "position");
  if (!position) return request.responder.reject(position.error());
  auto monitor_index = optional_index_arg(request, "monitorIndex");
  if (!monitor_index) return request.responder.reject(monitor_index.error());
  place_dock_window(request.app, *position, *monitor_index);
  request.responder.resolve("null");
}

void invoke_list_monitors(shell::Request& request) {
  request.responder.resolve(records::to_json(list_monitors(request.app)));
}

void invoke_set_ignore_cursor_events(shell::Request& request) {
  auto ignore = boolean_arg(request, "ignore");
  if (!ignore) return request.responder.reject(ignore.error());
  shell::answer(request.responder, set_ignore_cursor_events(request.app, *ignore));
}

void invoke_start_drag_window(shell::Request& request) {
  shell::answer(request.responder, start_drag_window(request.app));
}

void invoke_get_cursor_in_window(shell::Request& request) {
  request.responder.resolve(records::to_json(get_cursor_in_window(request.app)));
}

void invoke_open_settings_window(shell::Request& request) {
  shell::answer(request.responder, desktop::open_settings_window(request.app));
}

void invoke_open_clipboard_library_window(shell::Request& request) {
  shell::answer(request.responder, desktop::open_clipboard_library_window(request.app));
}

void invoke_close_settings_window(shell::Request& request) {
  desktop::close_settings_window(request.app);
  request.responder.resolve("null");
}

void invoke_close_clipboard_library_window(shell::Request& request) {
  desktop::close_clipboard_library_window(request.app);
  request.responder.resolve("null");
}

}  // namespace qd::lib
