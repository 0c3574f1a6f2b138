#pragma once
// The configuration commands: load_config, get_workspaces, save_config.

#include "shell/request.h"

namespace qd::lib {

// The stored configuration (or the defaults), whole. Never fails.
void invoke_load_config(shell::Request& request);
// The stored configuration's workspaces. Never fails.
void invoke_get_workspaces(shell::Request& request);
// `config`: an AppConfig. Writes it, tells the shortcut thread to register the saved shortcuts,
// sends config-updated with it to every window (whatever the write gave), then answers null or
// the write's error.
void invoke_save_config(shell::Request& request);

}  // namespace qd::lib
