#pragma once
// The running application as every part of the back end sees it: its windows by label, events
// to every window, the tray, the monitors and the cursor, tasks on worker threads, managed state
// and the exit. Copies are cheap and may be used from any thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "base/expected.h"
#include "manifest/app_manifest.h"
#include "shell/geometry.h"
#include "shell/shared_text.h"
#include "shell/tray.h"
#include "shell/window.h"

namespace qd::shell {

class AppHandle {
 public:
  explicit AppHandle(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  const manifest::AppManifest& manifest() const;
  const std::optional<manifest::RgbaImage>& default_window_icon() const;

  std::optional<Window> get_window(std::string_view label) const;
  std::vector<Window> windows() const;
  // Builds a window at run time (on the event-loop thread); the error is the shell's text.
  Expected<Window> create_window(const manifest::WindowDefinition& definition) const;

  // Sends a named event with a JSON payload to every window. Names hold only letters, digits,
  // "-", "/", ":" and "_".
  Status emit(std::string_view event, std::string payload_json) const;
  // The same for a payload that is a shared text followed by a text of its own, sent to every
  // window without a copy of the shared text.
  Status emit(std::string_view event, SharedText head, std::string tail_json) const;

  Expected<std::vector<Monitor>> available_monitors() const;
  Expected<std::optional<Monitor>> primary_monitor() const;
  Expected<CursorPosition> cursor_position() const;

  // The tray icon stays for the life of the process.
  Status add_tray_icon(TrayIcon tray) const;
  std::vector<TrayIcon> tray_icons() const;
  // Reports the choice of a tray menu item (by a front, or a termination request): the tray's
  // handler runs on the event-loop thread. False when no tray holds the item.
  bool activate_tray_menu_item(std::string_view item_id) const;
  // The system ends the user's session: queues the first tray icon's session-end handler on the
  // main thread. False when no icon has one or the loop has ended.
  bool end_session() const;

  // Runs the task on a worker thread of the asynchronous run time; nothing waits for it.
  void spawn(std::function<void()> task) const;
  // Runs work on the event-loop thread and waits for it (at once when called there).
  Status run_on_main_thread(std::function<void()> work) const;
  bool on_main_thread() const;

  // Ends the event loop after the work that is running; the application's run answers the code.
  void exit(int code) const;

  // State registered with the application builder, by type; null when none is registered.
  template <class T>
  std::shared_ptr<T> state() const {
    return std::static_pointer_cast<T>(managed_state(typeid(T)));
  }

  const std::shared_ptr<AppCore>& core() const { return core_; }

 private:
  std::shared_ptr<void> managed_state(std::type_index type) const;
  std::shared_ptr<AppCore> core_;
};

// Whether an event name may be sent: letters, digits, "-", "/", ":" and "_", at least one.
bool is_valid_event_name(std::string_view name);

}  // namespace qd::shell
