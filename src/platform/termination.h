#pragma once
// Requests from outside to end the process: Ctrl+C and SIGTERM on Linux; Ctrl+C, Ctrl+Break and
// the closing of the console (or the session) on Windows.

#include <functional>

namespace qd::platform {

// Keeps such requests from ending the process by the system's default. Call it first thing in
// main, before any thread exists; a request that arrives before watch_termination_requests is
// kept for it.
void hold_termination_requests();

// Calls `on_request` on a thread of its own at the first request; a second request ends the
// process at once, as the system's default would have.
void watch_termination_requests(std::function<void()> on_request);

}  // namespace qd::platform
