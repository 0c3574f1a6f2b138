#include "platform/sim/state.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>

namespace qd::platform::sim::detail {
namespace {

std::atomic<std::uint32_t> next_id{0x1004};
thread_local std::uint32_t last_error = 0;

void thread_ended(std::uint32_t id);

// Gives each thread its id on first use and cleans up after it when it ends.
struct ThreadIdentity {
  std::uint32_t id = allocate_thread_id();
  ThreadIdentity() = default;
  ThreadIdentity(const ThreadIdentity&) = delete;
  ThreadIdentity& operator=(const ThreadIdentity&) = delete;
  ~ThreadIdentity() { thread_ended(id); }
};

void thread_ended(std::uint32_t id) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  auto found = s.threads.find(id);
  if (found != s.threads.end()) {
    // Hook calls that can no longer run are skipped; the chain goes on without them.
    for (auto& call : found->second->hook_calls) {
      call->skipped = true;
      call->done = true;
      auto waiter = s.threads.find(call->waiter);
      if (waiter != s.threads.end()) waiter->second->wake.notify_all();
    }
    s.threads.erase(found);
    s.thread_idle.notify_all();
  }
  std::erase_if(s.hooks, [&](const Hook& h) { return h.thread_id == id; });
  std::erase_if(s.hot_keys, [&](const HotKey& k) { return k.thread_id == id; });
  std::erase_if(s.attached_inputs, [&](const auto& p) { return p.first == id || p.second == id; });
  std::vector<Hwnd> owned;
  for (const auto& [hwnd, w] : s.windows) {
    if (w.process_id == s.own_process_id && w.thread_id == id) owned.push_back(hwnd);
  }
  for (Hwnd hwnd : owned) remove_window_locked(s, hwnd);
}

}  // namespace

State& state() {
  static State* const desktop = [] {
    auto* s = new State;
    s->own_process_id = static_cast<std::uint32_t>(::getpid());
    s->system_process_id = allocate_process_id();
    s->system_thread_id = allocate_thread_id();
    s->foreign_threads.insert(s->system_thread_id);
    s->desktop_window = 0x10010;
    reset_locked(*s);
    return s;
  }();
  return *desktop;
}

std::uint32_t allocate_thread_id() { return next_id.fetch_add(4); }

std::uint32_t allocate_process_id() {
  const auto own = static_cast<std::uint32_t>(::getpid());
  std::uint32_t id = next_id.fetch_add(4);
  if (id == own) id = next_id.fetch_add(4);
  return id;
}

std::uint32_t current_thread_id() {
  thread_local ThreadIdentity identity;
  return identity.id;
}

ThreadState& current_thread_state(std::unique_lock<std::mutex>& lock) {
  State& s = state();
  (void)lock;
  const std::uint32_t id = current_thread_id();
  auto& slot = s.threads[id];
  if (!slot) {
    slot = std::make_shared<ThreadState>();
    slot->id = id;
  }
  return *slot;
}

void set_last_error(std::uint32_t code) { last_error = code; }
std::uint32_t get_last_error() { return last_error; }

std::uint32_t tick_count(const State& s) {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - s.started)
                                        .count());
}

SimWindow* find_window(State& s, Hwnd hwnd) {
  auto found = s.windows.find(hwnd);
  return found == s.windows.end() ? nullptr : &found->second;
}

void raise_window(State& s, Hwnd hwnd) {
  const SimWindow* w = find_window(s, hwnd);
  if (!w) return;
  std::erase(s.z_order, hwnd);
  // The top of the window's band: always-on-top windows stay above the others.
  auto at = s.z_order.begin();
  if (!w->always_on_top) {
    at = std::find_if(s.z_order.begin(), s.z_order.end(),
                      [&](Hwnd h) { return !s.windows.at(h).always_on_top; });
  }
  s.z_order.insert(at, hwnd);
}

void remove_window_locked(State& s, Hwnd hwnd) {
  if (!s.windows.erase(hwnd)) return;
  std::erase(s.z_order, hwnd);
  if (s.foreground == hwnd) activate_next_window(s);
}

void activate_next_window(State& s) {
  s.foreground = 0;
  for (Hwnd h : s.z_order) {
    const SimWindow& w = s.windows.at(h);
    if (w.visible && !w.minimized) {
      s.foreground = h;
      return;
    }
  }
}

bool post_to_thread_locked(State& s, std::uint32_t thread_id, const Msg& msg) {
  auto found = s.threads.find(thread_id);
  if (found != s.threads.end()) {
    found->second->queue.push_back(msg);
    found->second->wake.notify_all();
  } else if (!s.foreign_threads.contains(thread_id)) {
    return false;
  }
  s.log.posted_messages.add({msg.hwnd, thread_id, msg.message, msg.wParam, msg.lParam});
  return true;
}

void record_window_call(State& s, std::string function, std::vector<std::int64_t> arguments,
                        bool result) {
  s.log.window_calls.add({std::move(function), std::move(arguments), result});
}

bool file_held(const std::filesystem::path& path) {
  State& s = state();
  std::lock_guard lock(s.mutex);
  return s.held_files.contains(path.lexically_normal());
}

void reset_locked(State& s) {
  s.windows.clear();
  s.z_order.clear();
  s.held_files.clear();
  s.foreground = 0;
  s.attached_inputs.clear();
  s.enum_windows_failure.reset();
  for (auto& [id, thread] : s.threads) {
    thread->queue.clear();
  }
  s.hot_keys.clear();
  s.hooks.clear();
  s.keys_down.fill(false);
  s.input_busy = false;
  s.app_bars.clear();
  s.icons.clear();
  s.clipboard_text.reset();
  s.clipboard_image.reset();
  s.clipboard_marks = {};
  ++s.clipboard_sequence;
  s.clipboard_held = false;
  MonitorInfo primary;
  primary.device_name = "\\\\.\\DISPLAY1";
  primary.bounds = {0, 0, 1920, 1080};
  primary.work_area = {0, 0, 1920, 1040};
  primary.scale_factor = 1.0;
  primary.primary = true;
  s.monitors = {primary};
  s.cursor = {960, 540};
  s.media.reset();
  s.registry.clear();
  s.registry_read_only = false;
  s.wsl_output.reset();
  s.wsl_shares.clear();
  s.launch_failures.clear();
  s.executable_path_failure.reset();
  s.application_icon.reset();
  s.script_handlers.clear();
  install_builtin_script_handlers(s);
  s.web_answers.clear();
  s.fixed_clock.reset();
  s.log = RecentLog{};
  ++s.log_generation;
}

}  // namespace qd::platform::sim::detail
