#include "lib/commands/config_commands.h"

#include "lib/commands/arguments.h"
#include "lib/config/config_store.h"
#include "lib/config/shortcut_thread.h"
#include "platform/user32.h"
#include "records/record.h"

namespace qd::lib {

std::string config_with_revision(const records::AppConfig& config, std::uint64_t revision) {
  return records::to_json_with_member(config, "revision", revision);
}

void invoke_load_config(shell::Request& request) {
  const StoredConfig stored = load_stored_config();
  request.responder.resolve(config_with_revision(stored.config, stored.revision));
}

void invoke_get_workspaces(shell::Request& request) {
  request.responder.resolve(records::to_json(load_config().workspaces));
}

void invoke_save_config(shell::Request& request) {
  const shell::AppHandle& app = request.app;
  auto config = record_arg<records::AppConfig>(request, "config");
  if (!config) return request.responder.reject(config.error());
  auto laid_over = optional_index_arg(request, "revision");
  if (!laid_over) return request.responder.reject(laid_over.error());

  auto written = write_config_file_over(*config, *laid_over);
  if (!written && (written.error() == kConfigChangedText || written.error() == kConfigHeldText)) {
    return request.responder.reject(std::move(written).error());
  }
  if (const std::uint32_t shortcut_thread = HOTKEY_THREAD_ID.load(); shortcut_thread != 0) {
    platform::PostThreadMessageW(shortcut_thread, WM_REGISTER_HOTKEYS, 0, 0);
  }
  // The event carries what was sent, also when it could not be stored (with the revision of what
  // is stored, which then did not change).
  (void)app.emit(kConfigUpdatedEvent,
                 config_with_revision(*config, written ? *written : config_revision()));
  if (!written) return request.responder.reject(std::move(written).error());
  request.responder.resolve(*laid_over ? std::to_string(*written) : std::string("null"));
}

}  // namespace qd::lib
