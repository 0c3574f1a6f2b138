#pragma once
// The commands that pages may call, each with its body and where it runs. See command_table.cpp
// for how a subsystem adds its commands.

#include <span>
#include <string_view>

#include "shell/request.h"

namespace qd::lib {

// A command's body. It decodes its arguments from request.payload (the first failure answers the
// invalid-argument text of records/command_args.h), takes the injected values from the request
// (request.app, request.app.state<AppState>()), does the work and answers request.responder
// exactly once.
using CommandBody = void (*)(shell::Request& request);

enum class CommandMode {
  kDirect,  // runs inside the dispatcher, on the event-loop thread
  kTask,    // runs on a worker of the asynchronous run time and answers when it ends
  // runs on the thread that received the call, no hop to the event loop: for a body that only
  // reads what any thread may read (a store with its own lock, the desktop's reads)
  kAnyThread,
};

struct CommandRow {
  std::string_view name;
  CommandBody body;
  CommandMode mode;
};

// Every command, sorted by name.
std::span<const CommandRow> command_table();

// The row of the command with exactly this name (case and blanks count); nullptr for none.
// Allocates nothing.
const CommandRow* find_command(std::string_view name);

}  // namespace qd::lib
