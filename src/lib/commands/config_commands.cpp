#include "lib/commands/config_commands.h"

#include "lib/commands/arguments.h"
#include "lib/config/config_store.h"
#include "lib/config/shortcut_thread.h"
#include "platform/user32.h"
#include "records/config_records.h"

namespace qd::lib {

void invoke_load_config(shell::Request& request) {
  request.responder.resolve(records::to_json(load_config()));
}

void invoke_get_workspaces(shell::Request& request) {
  request.responder.resolve(records::to_json(load_config().workspaces));
}

void invoke_save_config(shell::Request& request) {
  const shell::AppHandle& app = request.app;
  auto config = record_arg<records::AppConfig>(request, "config");
  if (!config) return request.responder.reject(config.error());

  const Status written = write_config_file(*config);
  if (const std::uint32_t shortcut_thread = HOTKEY_THREAD_ID.load(); shortcut_thread != 0) {
    platform::PostThreadMessageW(shortcut_thread, WM_REGISTER_HOTKEYS, 0, 0);
  }
  // The event carries what was sent, also when it could not be stored.
  (void)app.emit("config-updated", records::to_json(*config));
  shell::answer(request.responder, written);
}

}  // namespace qd::lib
