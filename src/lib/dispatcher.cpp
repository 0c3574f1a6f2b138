#include "lib/dispatcher.h"

#include <memory>

#include "lib/command_table.h"

namespace qd::lib {

bool dispatch_command(shell::Request& request) {
  const CommandRow* row = find_command(request.command);
  if (row == nullptr) return false;
  if (row->mode != CommandMode::kTask) {
    row->body(request);
    return true;
  }
  // The task takes the call over whole: its body decodes, works and answers on a worker thread.
  auto call = std::make_shared<shell::Request>(std::move(request));
  call->app.spawn([call, body = row->body] { body(*call); });
  return true;
}

bool dispatch_on_any_thread(shell::Request& request) {
  const CommandRow* row = find_command(request.command);
  if (row == nullptr || row->mode != CommandMode::kAnyThread) return false;
  row->body(request);
  return true;
}

}  // namespace qd::lib
