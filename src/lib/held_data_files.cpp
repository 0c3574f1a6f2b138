#include "lib/held_data_files.h"

#include <chrono>
#include <thread>

#include "clipboard/app_bindings.h"
#include "clipboard/events.h"
#include "clipboard/library_store.h"
#include "lib/commands/config_commands.h"
#include "lib/config/config_store.h"
#include "lib/config/shortcut_thread.h"
#include "lib/dock_window.h"
#include "platform/user32.h"

namespace qd::lib {
namespace {

constexpr std::chrono::seconds kCheckPeriod{1};

void take_back_config(const shell::AppHandle& app) {
  const auto stored = take_back_held_config();
  if (!stored) return;
  const std::optional<std::string> position = stored->config.bar_position;
  (void)app.run_on_main_thread([app, position] { place_dock_window(app, position, std::nullopt); });
  if (const std::uint32_t shortcut_thread = HOTKEY_THREAD_ID.load(); shortcut_thread != 0) {
    platform::PostThreadMessageW(shortcut_thread, WM_REGISTER_HOTKEYS, 0, 0);
  }
  (void)app.emit(kConfigUpdatedEvent, config_with_revision(stored->config, stored->revision));
}

void take_back_library(const shell::AppHandle& app) {
  std::shared_ptr<const std::string> answer;
  {
    clipboard::LibraryLock lock;
    if (!clipboard::take_back_held_library(lock)) return;
    answer = clipboard::library_answer(lock);
  }
  clipboard::emit_library_updated(clipboard::app_event_sink(app), std::move(answer));
}

}  // namespace

void watch_held_data_files(const shell::AppHandle& app) {
  std::thread([app] {
    for (;;) {
      std::this_thread::sleep_for(kCheckPeriod);
      if (config_file_held()) take_back_config(app);
      if (clipboard::library_file_held()) take_back_library(app);
    }
  }).detach();
}

}  // namespace qd::lib
