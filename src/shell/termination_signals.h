#pragma once
// Ctrl+C and SIGTERM end the application as its tray item `quit` does (or with exit code 0 when
// there is no such item); a second signal while that runs ends the process at once.

#include "shell/app_handle.h"

namespace qd::shell {

// Blocks SIGINT and SIGTERM for the calling thread and every thread it starts later; call it
// first thing in main, before any thread exists.
void block_termination_signals();

// Starts the thread that waits for the blocked signals.
void watch_termination_signals(const AppHandle& app);

}  // namespace qd::shell
