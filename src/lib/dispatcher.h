#pragma once
// The command dispatcher: the application's one command handler. Pages call commands by name;
// the dispatcher finds the name in the command table (command_table.h) and runs its body, which
// decodes the arguments, does the work and answers the call exactly once.

#include "shell/request.h"

namespace qd::lib {

// True when the name is a command of the table: the call has been answered (direct commands) or
// will be answered by its task (task commands). False for any other name, leaving the call
// unanswered so that the shell answers "Command <name> not found".
bool dispatch_command(shell::Request& request);

// Runs a command that any thread may run (CommandMode::kAnyThread) on the calling thread and
// answers true; false, the call untouched, for any other name.
bool dispatch_on_any_thread(shell::Request& request);

}  // namespace qd::lib
