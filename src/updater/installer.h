#pragma once
// Starting an installer: at once from the update tab (install_update), or the pending update
// when the user quits or restarts (apply_pending_update), which verifies the pending record and
// the installer file again from the beginning and starts only what passed every check.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "records/config_records.h"
#include "updater/update_trust.h"

namespace qd::updater {

// Asks the application to end with an exit code (the shell's exit request).
using ExitApplication = std::function<void(int exit_code)>;

// "msi": msiexec /i <path> /passive; any other kind: the file itself with "/P". Started with no
// creation flags and not waited for.
Status launch_installer(const std::filesystem::path& path, std::string_view kind);

// Checks again, downloads the installer on offer and starts it; answers the installer's path.
Expected<std::filesystem::path> install_update_now(const UpdateTrust& trust,
                                                   std::string_view requested_url);

// The body of the command install_update: on success the application is asked to exit with
// code 0 and the answer is "Instalador iniciado: <path>".
Expected<std::string> install_update(const ExitApplication& exit_application,
                                     std::string_view download_url,
                                     const UpdateTrust& trust = product_update_trust());

// Whether a verified pending installer was started. Never fails: a pending update that does
// not pass every check is discarded (every pending file deleted) and logged.
bool apply_pending_update(const UpdateTrust& trust = product_update_trust());

// The tray's quit: the pending update is applied unless the configuration turns
// auto_update_on_restart off (an absent value counts as on); the outcome is ignored.
void apply_pending_update_at_quit(const records::AppConfig& config,
                                  const UpdateTrust& trust = product_update_trust());

// The body of the command restart_and_update: applies the pending update and asks the
// application to exit with code 0, or fails when no installer was started.
Status restart_and_update(const ExitApplication& exit_application,
                          const UpdateTrust& trust = product_update_trust());

}  // namespace qd::updater
