#pragma once
// Ctrl+C and SIGTERM (on Windows: Ctrl+C, Ctrl+Break, the console's close) end the application
// as its tray item `quit` does (or with exit code 0 when there is no such item); a second request
// while that runs ends the process at once.

#include "shell/app_handle.h"

namespace qd::shell {

// Keeps those requests from ending the process by default (on Linux, blocks SIGINT and SIGTERM
// for the calling thread and every thread it starts later); call it first thing in main, before
// any thread exists.
void block_termination_signals();

// Passes the requests on to the application from now on.
void watch_termination_signals(const AppHandle& app);

}  // namespace qd::shell
