#include "lib/commands/update_commands.h"

#include "lib/app_state.h"
#include "lib/commands/arguments.h"
#include "updater/download.h"
#include "updater/installer.h"
#include "updater/update_check.h"
#include "updater/update_log.h"

namespace qd::lib {
namespace {

const updater::UpdateTrust& update_trust(const shell::Request& request) {
  return request.app.state<AppState>()->update_trust;
}

// The shell's exit request through the calling application's handle.
updater::ExitApplication exit_through(const shell::AppHandle& app) {
  return [app](int exit_code) { app.exit(exit_code); };
}

}  // namespace

void invoke_check_for_updates(shell::Request& request) {
  auto result = updater::check_for_updates(update_trust(request));
  // The page only shows that no update came; the log keeps why the check failed.
  if (!result) {
    updater::updater_log()->warn("Verificação de atualização falhou: {}", result.error());
  }
  shell::answer(request.responder, std::move(result));
}

void invoke_download_update_silent(shell::Request& request) {
  auto download_url = text_arg(request, "downloadUrl");
  if (!download_url) return request.responder.reject(download_url.error());
  shell::answer(request.responder,
                updater::download_update_silent(*download_url, update_trust(request)));
}

void invoke_install_update(shell::Request& request) {
  const shell::AppHandle& app = request.app;
  auto download_url = text_arg(request, "downloadUrl");
  if (!download_url) return request.responder.reject(download_url.error());
  shell::answer(request.responder,
                updater::install_update(exit_through(app), *download_url, update_trust(request)));
}

void invoke_restart_and_update(shell::Request& request) {
  // The exit takes effect on the event loop once this call has returned, so the answer is sent.
  shell::answer(request.responder,
                updater::restart_and_update(exit_through(request.app), update_trust(request)));
}

}  // namespace qd::lib
