#include "lib/commands/widget_commands.h"

#include "desktop/ai_quotas.h"
#include "desktop/github_contributions.h"
#include "desktop/media_keys.h"
#include "desktop/media_track.h"
#include "lib/commands/arguments.h"
#include "lib/config/config_store.h"

namespace qd::lib {

void invoke_send_media_command(shell::Request& request) {
  auto command = text_arg(request, "command");
  if (!command) return request.responder.reject(command.error());
  shell::answer(request.responder, desktop::send_media_command(*command));
}

void invoke_get_media_track(shell::Request& request) {
  request.responder.resolve(records::to_json(desktop::get_media_track()));
}

void invoke_get_ai_quotas(shell::Request& request) {
  request.responder.resolve(records::to_json(desktop::get_ai_quotas()));
}

void invoke_get_github_contributions(shell::Request& request) {
  auto username = optional_text_arg(request, "username");
  if (!username) return request.responder.reject(username.error());
  // The configuration is read only when the argument names no account.
  shell::answer(request.responder, desktop::get_github_contributions(
                                       *username, [] { return load_config().github_username; }));
}

}  // namespace qd::lib
