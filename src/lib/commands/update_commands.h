#pragma once
// The update commands: the check, the background download of the pending update, the immediate
// installation and the restart into the pending update. Each holds updates to the managed
// state's update trust.

#include "shell/request.h"

namespace qd::lib {

// Task: the UpdateCheckResult, or the check's error.
void invoke_check_for_updates(shell::Request& request);
// Task; `downloadUrl` (text): "Atualização baixada silenciosamente: <path>" or the error.
void invoke_download_update_silent(shell::Request& request);
// Task; `downloadUrl` (text): starts the installer, asks the application to exit with code 0 and
// answers "Instalador iniciado: <path>"; or the error, and the dock keeps running.
void invoke_install_update(shell::Request& request);
// Starts the verified pending installer and asks the application to exit with code 0, then
// answers null; "Nenhuma atualização pendente encontrada para instalar." when none was started.
void invoke_restart_and_update(shell::Request& request);

}  // namespace qd::lib
