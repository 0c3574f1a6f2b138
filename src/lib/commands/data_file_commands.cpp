#include "lib/commands/data_file_commands.h"

#include "clipboard/library_store.h"
#include "lib/commands/arguments.h"
#include "lib/config/config_store.h"
#include "records/record.h"
#include "storage/set_aside_notices.h"

namespace qd::lib {

void invoke_take_data_file_notice(shell::Request& request) {
  auto file = text_arg(request, "file");
  if (!file) return request.responder.reject(file.error());
  const auto kept = storage::take_set_aside_notice(*file);
  request.responder.resolve(kept ? records::to_json(*kept) : std::string("null"));
}

void invoke_check_data_file_held(shell::Request& request) {
  auto file = text_arg(request, "file");
  if (!file) return request.responder.reject(file.error());
  // Each store first looks at its file, so that the answer holds also before anything loaded it.
  bool held = false;
  if (*file == "config.json") {
    (void)config_revision();
    held = config_file_held();
  }
  if (*file == clipboard::kLibraryFileName) {
    clipboard::LibraryLock lock;
    (void)clipboard::library_revision(lock);
    held = clipboard::library_file_held();
  }
  request.responder.resolve(held ? "true" : "false");
}

}  // namespace qd::lib
