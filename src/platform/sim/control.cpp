// The control API of the simulated desktop (see control.h).

#include "platform/sim/control.h"

#include <algorithm>

#include "platform/constants.h"
#include "platform/environment.h"
#include "platform/error_text.h"
#include "platform/sim/programs.h"
#include "platform/sim/state.h"
#include "platform/text_encoding.h"

namespace qd::platform::sim {

using detail::State;
using detail::state;

namespace {

// Runs `action` on the desktop under its lock.
template <class Action>
auto locked(Action&& action) {
  // Every read goes through here or takes the same lock itself. The result is returned by value,
  // so a getter such as foreground_window or clipboard_text hands out a copy made while the lock
  // is still held, never a reference into the shared state.
  State& s = state();
  std::lock_guard lock(s.mutex);
  return action(s);
}

Status no_window() { return unexpected(windows_error_text(ERROR_INVALID_WINDOW_HANDLE)); }

WindowInfo info_of(const detail::SimWindow& w) { return w; }

}  // namespace

void reset() {
  // This comes before the lock because wait_for_children takes the lock itself, and an ending
  // child takes it too, in record_exit. Joining with the lock held would leave both sides waiting.
  wait_for_children();
  State& s = state();
  std::lock_guard lock(s.mutex);
  detail::reset_locked(s);
}

std::uint32_t new_process_id() { return detail::allocate_process_id(); }

std::uint32_t new_thread_id() {
  const std::uint32_t id = detail::allocate_thread_id();
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.foreign_threads.insert(id);
  return id;
}

Hwnd add_window(const WindowSpec& spec) {
  State& s = state();
  // A unique_lock rather than a lock_guard, because current_thread_state below is handed the lock
  // object.
  std::unique_lock lock(s.mutex);
  detail::SimWindow w;
  w.hwnd = s.next_hwnd;
  // The counter moves on with each window added and remove_window does not turn it back, so a
  // stale handle does not come to name a newer window.
  s.next_hwnd += 0x10;
  w.title = spec.title;
  w.process_id = spec.process_id.value_or(0);
  // Allocated only when the spec names no process. As an argument of value_or, the call would run
  // each time and use up an id even when one was given.
  if (!spec.process_id) w.process_id = detail::allocate_process_id();
  if (spec.thread_id) {
    w.thread_id = *spec.thread_id;
  } else if (w.process_id == s.own_process_id) {
    w.thread_id = detail::current_thread_state(lock).id;
  } else {
    w.thread_id = detail::allocate_thread_id();
  }
  // This also covers a thread id that the caller passed for another process, not just one
  // allocated above.
  if (w.process_id != s.own_process_id) s.foreign_threads.insert(w.thread_id);
  w.visible = spec.visible;
  w.minimized = spec.minimized;
  w.rect = spec.rect;
  w.always_on_top = spec.always_on_top;
  // Copied out first, since w is moved into the table on the next line.
  const Hwnd hwnd = w.hwnd;
  s.windows.emplace(hwnd, std::move(w));
  detail::raise_window(s, hwnd);
  return hwnd;
}

Status update_window(Hwnd hwnd, const WindowUpdate& update) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto* w = detail::find_window(s, hwnd);
  if (!w) return no_window();
  if (update.title) w->title = *update.title;
  if (update.visible) w->visible = *update.visible;
  if (update.minimized) w->minimized = *update.minimized;
  if (update.rect) w->rect = *update.rect;
  // A hidden or minimized window cannot stay in front, so the foreground passes on. The check
  // follows the updates above and reads the window's new state.
  if (s.foreground == hwnd && (!w->visible || w->minimized)) detail::activate_next_window(s);
  return {};
}

Status remove_window(Hwnd hwnd) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  if (!detail::find_window(s, hwnd)) return no_window();
  detail::remove_window_locked(s, hwnd);
  return {};
}

Status set_foreground(Hwnd hwnd) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Handle 0 skips the lookup and the raise: it clears the foreground and leaves the z-order as it
  // was.
  if (hwnd != 0 && !detail::find_window(s, hwnd)) return no_window();
  s.foreground = hwnd;
  if (hwnd != 0) detail::raise_window(s, hwnd);
  return {};
}

Hwnd foreground_window() {
  return locked([&](State& s) { return s.foreground; });
}

std::vector<WindowInfo> list_windows() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  std::vector<WindowInfo> out;
  // at() throws for a handle that has no window, so z_order and windows must be changed together
  // under one lock.
  for (Hwnd hwnd : s.z_order) out.push_back(info_of(s.windows.at(hwnd)));
  return out;
}

std::optional<WindowInfo> window_info(Hwnd hwnd) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const auto* w = detail::find_window(s, hwnd);
  if (!w) return std::nullopt;
  return info_of(*w);
}

Status set_window_text_buffer(Hwnd hwnd, std::string text) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto* w = detail::find_window(s, hwnd);
  if (!w) return no_window();
  w->typed_text.swap(text);  // the old text's memory goes with `text`, even when the new is short
  return {};
}

void wait_until_idle(std::uint32_t thread_id) {
  State& s = state();
  std::unique_lock lock(s.mutex);
  s.thread_idle.wait(lock, [&] {
    // Looked up again on each wake, because the wait releases the lock and the thread may end
    // meanwhile. A missing entry counts as ended, so an unknown id returns at once.
    auto found = s.threads.find(thread_id);
    if (found == s.threads.end()) return true;
    const detail::ThreadState& thread = *found->second;
    // All three are needed: a thread may still be marked as waiting when work has just been queued
    // and it has not yet woken to take it.
    return thread.waiting_for_message && thread.queue.empty() && thread.hook_calls.empty();
  });
}

void set_clipboard_text(std::string text, ClipboardMarks marks) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.clipboard_image.reset();
  s.clipboard_text = std::move(text);
  s.clipboard_marks = marks;
  // Counts each call, even one that sets the same text again.
  ++s.clipboard_sequence;
}

void set_clipboard_image(ClipboardImage image, ClipboardMarks marks) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.clipboard_text.reset();
  s.clipboard_image = std::move(image);
  s.clipboard_marks = marks;
  ++s.clipboard_sequence;
}

void clear_clipboard() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.clipboard_text.reset();
  s.clipboard_image.reset();
  s.clipboard_marks = {};
  ++s.clipboard_sequence;
}

// Only the flag changes. The setters above do not look at it, so a test can still change the
// clipboard while reads by the program fail.
void hold_clipboard(bool held) {
  locked([&](State& s) { s.clipboard_held = held; });
}

bool clipboard_held() {
  return locked([&](State& s) { return s.clipboard_held; });
}

void hold_file(const std::filesystem::path& path, bool held) {
  locked([&](State& s) {
    if (held) {
      // Normalized as text, so that "a/./b/../c.json" and "a/c.json" are one entry. The disk is
      // not consulted, and a relative path does not match its absolute form.
      s.held_files.insert(path.lexically_normal());
    } else {
      s.held_files.erase(path.lexically_normal());
    }
  });
}

std::optional<std::string> clipboard_text() {
  return locked([&](State& s) { return s.clipboard_text; });
}

std::optional<ClipboardImage> clipboard_image() {
  return locked([&](State& s) { return s.clipboard_image; });
}

void set_monitors(std::vector<MonitorInfo> monitors) {
  locked([&](State& s) { s.monitors = std::move(monitors); });
}

void set_cursor(Point position) {
  locked([&](State& s) { s.cursor = position; });
}

void set_media_session(std::optional<MediaSession> session) {
  locked([&](State& s) { s.media = std::move(session); });
}

std::optional<MediaSession> media_session() {
  return locked([&](State& s) { return s.media; });
}

std::optional<RegistryValue> registry_value(std::string_view key, std::string_view name) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  const auto path = detail::registry_key(key);
  // A key that cannot be parsed takes the same way out as one that does not exist.
  auto found_key = path ? s.registry.find(*path) : s.registry.end();
  if (found_key == s.registry.end()) return std::nullopt;
  auto found = found_key->second.find(detail::upper_ascii(name));
  if (found == found_key->second.end()) return std::nullopt;
  return found->second.second;
}

void set_registry_value(std::string_view key, std::string_view name, RegistryValue value) {
  const auto path = detail::registry_key(key);
  if (!path) return;  // only HKEY_CURRENT_USER is simulated
  locked([&](State& s) {
    // Filed under the upper-case name, with the spelling given kept beside the value: "Path" is
    // stored under "PATH" as {"Path", value}. Setting "PATH" later replaces both. This path checks
    // no read-only flag and writes no log entry.
    s.registry[*path][detail::upper_ascii(name)] = {std::string(name), std::move(value)};
  });
}

void set_registry_read_only(bool read_only) {
  locked([&](State& s) { s.registry_read_only = read_only; });
}

void fail_launches_of(std::string program, std::uint32_t error_code) {
  // Lower case because resolve looks up the lowered program and then its bare file name:
  // "PowerShell" is stored as "powershell" and matches a start of any path ending in
  // \powershell.exe.
  locked([&](State& s) { s.launch_failures[detail::lower_ascii(program)] = error_code; });
}

// Must not be called from a detached child's own thread, which would then try to join itself.
void wait_for_children() {
  State& s = state();
  while (true) {
    std::vector<detail::DetachedChild> children;
    {
      std::lock_guard lock(s.mutex);
      // Taken out under the lock but joined without it, since a child needs the lock to record its
      // exit. The loop runs again because a child's ended callback may have started another child;
      // it stops when a pass finds none.
      children.swap(s.children);
    }
    if (children.empty()) return;
    for (auto& child : children) child.thread.join();
  }
}

void set_wsl_distributions(std::optional<std::vector<std::string>> names) {
  std::optional<std::string> output;
  // No list leaves the output unset, and starting wsl then fails as file not found. An empty list
  // gives an output with no lines, so wsl starts and lists nothing.
  if (names) {
    std::u16string text;
    for (const auto& name : *names) text += utf16_from_utf8(name) + u"\r\n";
    output = encode_utf16le(text);
  }
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.wsl_output = std::move(output);
}

void set_wsl_raw_output(std::string bytes) {
  locked([&](State& s) { s.wsl_output = std::move(bytes); });
}

void map_wsl_share(std::string distribution, std::filesystem::path local_folder) {
  locked(
      [&](State& s) { s.wsl_shares[detail::lower_ascii(distribution)] = std::move(local_folder); });
}

void fail_executable_path(std::optional<std::uint32_t> error_code) {
  locked([&](State& s) { s.executable_path_failure = error_code; });
}

void fail_enum_windows(std::optional<std::uint32_t> error_code) {
  locked([&](State& s) { s.enum_windows_failure = error_code; });
}

void set_application_icon(std::optional<RgbaImage> icon) {
  locked([&](State& s) { s.application_icon = std::move(icon); });
}

std::size_t live_icon_count() {
  return locked([&](State& s) { return s.icons.size(); });
}

std::optional<std::string> ScriptRun::env(std::string_view name) const {
  // Searched from the back, so the last of several equal names wins: with A=1 then A=2, env("A")
  // gives "2". Names are compared exactly, case included.
  for (auto variable = environment.rbegin(); variable != environment.rend(); ++variable) {
    if (variable->name == name) return variable->value;
  }
  return get_environment_variable(name);
}

void register_script_handler(std::string_view script, ScriptHandler handler) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  // Removing the old entry first keeps one handler for each script text, so a test can replace a
  // built-in handler until the next reset.
  std::erase_if(s.script_handlers, [&](const auto& entry) { return entry.first == script; });
  s.script_handlers.emplace_back(std::string(script), std::move(handler));
}

void set_clock(std::chrono::system_clock::time_point now) {
  locked([&](State& s) { s.fixed_clock = now; });
}

void advance_clock(std::chrono::milliseconds step) {
  locked([&](State& s) {
    // On the real clock this also stops it: a step of 5000 ms sets the time to now plus 5 s, where
    // it stays until the next step, set_clock or use_real_clock.
    s.fixed_clock = s.fixed_clock.value_or(std::chrono::system_clock::now()) + step;
  });
}

void use_real_clock() {
  locked([&](State& s) { s.fixed_clock.reset(); });
}

Log log() {
  Log copy = locked([&](State& s) { return s.log.copy(); });
  // Works on the private copy, after the lock has been released.
  detail::read_back_arguments(copy);
  return copy;
}

void clear_log() {
  State& s = state();
  std::lock_guard lock(s.mutex);
  s.log = detail::RecentLog{};
  // A child started before the clear may end after it. record_exit compares this number and drops
  // the late exit code, which could otherwise land on a newer launch with the same log number.
  ++s.log_generation;
}

void record_pasted_text(std::string text) {
  locked([&](State& s) { s.log.pasted_texts.add(std::move(text)); });
}

}  // namespace qd::platform::sim
