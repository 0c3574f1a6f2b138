#include "lib/run_app.h"

#include <utility>

#include "lib/app_state.h"
#include "lib/dispatcher.h"
#include "lib/one_dock.h"
#include "lib/setup.h"
#include "lib/window_events.h"
#include "platform/process_memory.h"
#include "shell/fronts/browser/shell_main.h"
#include "shell/logging.h"

namespace qd::lib {

int run_app(int argc, char** argv) {
  platform::keep_heap_compact();
  shell::ShellParts parts;
  parts.builder.manage(create_app_state());

  shell::LogSettings logging;
  logging.level = spdlog::level::info;
  logging.file = shell::application_log_folder("com.quorin.dock") / "quorin-dock.log";
  parts.builder.logging(std::move(logging))
      .on_window_event(hide_on_close_request)
      .setup(setup_app)
      .invoke_handler(dispatch_command)
      .any_thread_handler(dispatch_on_any_thread);
  parts.before_start = hand_over_to_running_dock;
  shell::add_platform_fronts(parts);
  return shell::run_shell_main(argc, argv, std::move(parts));
}

}  // namespace qd::lib
