// The command table: one row per command that pages may call, sorted by name.
//
// Adding commands (the same three steps for every subsystem):
//   1. Write the bodies in src/lib/commands/<subsystem>_commands.{h,cpp}, one function per
//      command with the signature `void invoke_<command>(shell::Request& request)`. A body
//      decodes its arguments in the order of its parameters with lib/commands/arguments.h (the
//      first failure is answered at once, before any work), takes injected values from the call
//      (`request.app`; `request.app.state<AppState>()`), calls the subsystem's routine and answers
//      `request.responder` exactly once, usually with shell::answer(responder, outcome).
//   2. Include that header below and add one row per command, in sorted position:
//          {"save_clipboard_library", invoke_save_clipboard_library, CommandMode::kDirect},
//      kTask for a command that must not hold up the event loop: the dispatcher then runs the
//      whole body, argument decoding included, on a worker thread and the body answers when it
//      ends. The static_assert below rejects a table that is not sorted or names a command twice.
//   3. Link the subsystem's library to qd_lib in src/lib/CMakeLists.txt.
// A name without a row is not a command: the shell answers "Command <name> not found".

#include "lib/command_table.h"

#include <algorithm>
#include <array>

#include "lib/commands/clipboard_commands.h"
#include "lib/commands/config_commands.h"
#include "lib/commands/data_file_commands.h"
#include "lib/commands/desktop_commands.h"
#include "lib/commands/system_commands.h"
#include "lib/commands/update_commands.h"
#include "lib/commands/widget_commands.h"
#include "lib/commands/window_commands.h"

namespace qd::lib {
namespace {

using enum CommandMode;

constexpr auto kCommands = std::to_array<CommandRow>({
    {"check_data_file_held", invoke_check_data_file_held, kAnyThread},
    {"check_for_updates", invoke_check_for_updates, kTask},
    {"check_fullscreen_app", invoke_check_fullscreen_app, kDirect},
    {"close_clipboard_library_window", invoke_close_clipboard_library_window, kDirect},
    {"close_settings_window", invoke_close_settings_window, kDirect},
    {"close_window", invoke_close_window, kDirect},
    {"copy_image_file_to_clipboard", invoke_copy_image_file_to_clipboard, kDirect},
    {"download_update_silent", invoke_download_update_silent, kTask},
    {"extract_icon", invoke_extract_icon, kDirect},
    {"extract_image_ocr", invoke_extract_image_ocr, kTask},
    {"focus_window", invoke_focus_window, kDirect},
    {"get_ai_quotas", invoke_get_ai_quotas, kDirect},
    {"get_cursor_in_window", invoke_get_cursor_in_window, kAnyThread},
    {"get_github_contributions", invoke_get_github_contributions, kTask},
    {"get_media_track", invoke_get_media_track, kDirect},
    {"get_system_metrics", invoke_get_system_metrics, kDirect},
    {"get_workspaces", invoke_get_workspaces, kDirect},
    {"install_update", invoke_install_update, kTask},
    {"launch_app", invoke_launch_app, kDirect},
    {"list_monitors", invoke_list_monitors, kDirect},
    {"list_open_windows", invoke_list_open_windows, kDirect},
    {"load_clipboard_library", invoke_load_clipboard_library, kDirect},
    {"load_config", invoke_load_config, kAnyThread},
    {"open_clipboard_library_window", invoke_open_clipboard_library_window, kTask},
    {"open_settings_window", invoke_open_settings_window, kTask},
    {"paste_into_active_app", invoke_paste_into_active_app, kDirect},
    {"position_dock_window", invoke_position_dock_window, kDirect},
    {"read_system_clipboard_text", invoke_read_system_clipboard_text, kDirect},
    {"register_app_bar", invoke_register_app_bar, kDirect},
    {"restart_and_update", invoke_restart_and_update, kDirect},
    {"save_clipboard_image_for_wsl", invoke_save_clipboard_image_for_wsl, kDirect},
    {"save_clipboard_library", invoke_save_clipboard_library, kDirect},
    {"save_config", invoke_save_config, kDirect},
    {"select_file", invoke_select_file, kDirect},
    {"send_media_command", invoke_send_media_command, kDirect},
    {"set_autostart", invoke_set_autostart, kDirect},
    {"set_ignore_cursor_events", invoke_set_ignore_cursor_events, kDirect},
    {"start_drag_window", invoke_start_drag_window, kDirect},
    {"take_data_file_notice", invoke_take_data_file_notice, kAnyThread},
    {"unregister_app_bar", invoke_unregister_app_bar, kDirect},
});

constexpr bool strictly_sorted(const auto& rows) {
  return std::adjacent_find(rows.begin(), rows.end(), [](const CommandRow& a, const CommandRow& b) {
           return !(a.name < b.name);
         }) == rows.end();
}
static_assert(strictly_sorted(kCommands), "keep the command rows sorted by name, each name once");

}  // namespace

std::span<const CommandRow> command_table() { return kCommands; }

const CommandRow* find_command(std::string_view name) {
  const auto row = std::lower_bound(
      kCommands.begin(), kCommands.end(), name,
      [](const CommandRow& candidate, std::string_view wanted) { return candidate.name < wanted; });
  if (row == kCommands.end() || row->name != name) return nullptr;
  return &*row;
}

}  // namespace qd::lib
