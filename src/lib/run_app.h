#pragma once
// The process's start: the managed state, the logging facility, the window-event rule, the setup
// routine and the command dispatcher, registered with the window shell, which then builds the
// application description on its own thread, creates the windows and runs the event loop.

namespace qd::lib {

// Runs the dock until something asks it to exit, and answers the exit code. The command line is
// the browser front's (--headless, --port N, --sim-control, --help, --version).
int run_app(int argc, char** argv);

}  // namespace qd::lib
