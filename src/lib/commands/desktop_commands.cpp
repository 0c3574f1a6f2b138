#include "lib/commands/desktop_commands.h"

#include "desktop/app_bar.h"
#include "desktop/autostart.h"
#include "desktop/file_picker.h"
#include "desktop/icon_probe.h"
#include "desktop/open_windows.h"
#include "desktop/program_launch.h"
#include "lib/commands/arguments.h"

namespace qd::lib {

void invoke_launch_app(shell::Request& request) {
  auto path = text_arg(request, "path");
  if (!path) return request.responder.reject(path.error());
  shell::answer(request.responder, desktop::launch_app(*path));
}

void invoke_select_file(shell::Request& request) {
  shell::answer(request.responder, desktop::select_file());
}

void invoke_extract_icon(shell::Request& request) {
  auto path = text_arg(request, "path");
  if (!path) return request.responder.reject(path.error());
  request.responder.resolve(records::to_json(desktop::extract_icon(*path)));
}

void invoke_focus_window(shell::Request& request) {
  auto hwnd = window_handle_arg(request, "hwnd");
  if (!hwnd) return request.responder.reject(hwnd.error());
  desktop::focus_window(*hwnd);
  request.responder.resolve("null");
}

void invoke_close_window(shell::Request& request) {
  auto hwnd = window_handle_arg(request, "hwnd");
  if (!hwnd) return request.responder.reject(hwnd.error());
  shell::answer(request.responder, desktop::close_window(*hwnd));
}

void invoke_list_open_windows(shell::Request& request) {
  shell::answer(request.responder, desktop::list_open_windows());
}

void invoke_check_fullscreen_app(shell::Request& request) {
  request.responder.resolve(records::to_json(desktop::check_fullscreen_app()));
}

void invoke_register_app_bar(shell::Request& request) {
  auto hwnd = window_handle_arg(request, "hwnd");
  if (!hwnd) return request.responder.reject(hwnd.error());
  auto position = text_arg(request, "position");
  if (!position) return request.responder.reject(position.error());
  auto height = i32_arg(request, "height");
  if (!height) return request.responder.reject(height.error());
  desktop::reserve_app_bar_edge(*hwnd, *position, *height);
  request.responder.resolve("null");
}

void invoke_unregister_app_bar(shell::Request& request) {
  auto hwnd = window_handle_arg(request, "hwnd");
  if (!hwnd) return request.responder.reject(hwnd.error());
  desktop::remove_app_bar(*hwnd);
  request.responder.resolve("null");
}

void invoke_set_autostart(shell::Request& request) {
  auto enable = boolean_arg(request, "enable");
  if (!enable) return request.responder.reject(enable.error());
  shell::answer(request.responder, desktop::set_autostart(*enable));
}

}  // namespace qd::lib
