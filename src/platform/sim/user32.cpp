// The window, message and keyboard services of the simulated desktop. Each keeps the Windows
// behaviour the dock relies on and no more:
// - windows: z-order (always-on-top band first), UTF-16 titles, owner process and thread,
//   visibility, minimised state, rectangle; handles are never reused;
// - foreground: SetForegroundWindow succeeds when no window is in front, when the foreground
//   window belongs to this process, or when the calling thread's input is attached to the
//   foreground window's thread (AttachThreadInput); otherwise it fails and nothing changes;
// - messages: one queue per thread, filled by PostThreadMessageW, WM_HOTKEY and window messages
//   of the thread's windows; GetMessageW blocks on it and serves the thread's hook calls;
//   WM_CLOSE closes a window of another program at once and asks a shell window's owner;
// - hot keys: per thread; a combination registered by anyone is refused;
// - the low-level keyboard hook: WH_KEYBOARD_LL for the whole desktop only.

#include "platform/user32.h"

#include <algorithm>

#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/sim/keyboard_layout.h"
#include "platform/sim/state.h"
#include "platform/text_encoding.h"

namespace qd::platform {

using sim::detail::find_window;
using sim::detail::set_last_error;
using sim::detail::SimWindow;
using sim::detail::State;
using sim::detail::state;

namespace {

// Every window service makes the calling thread a GUI thread with a message queue.
std::unique_lock<std::mutex> lock_desktop() {
  std::unique_lock lock(state().mutex);
  sim::detail::current_thread_state(lock);
  return lock;
}

SimWindow* window_or_error(State& s, Hwnd hwnd) {
  SimWindow* w = find_window(s, hwnd);
  if (!w) set_last_error(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

bool attached(const State& s, std::uint32_t a, std::uint32_t b) {
  return s.attached_inputs.contains({a, b}) || s.attached_inputs.contains({b, a});
}

bool known_thread(const State& s, std::uint32_t id) {
  return s.threads.contains(id) || s.foreign_threads.contains(id);
}

}  // namespace

bool EnumWindows(WndEnumProc proc, LParam lParam) {
  std::vector<Hwnd> snapshot;
  {
    auto lock = lock_desktop();
    State& s = state();
    if (s.enum_windows_failure) {
      set_last_error(*s.enum_windows_failure);
      return false;
    }
    snapshot = s.z_order;
  }
  for (Hwnd hwnd : snapshot) {
    if (!proc(hwnd, lParam)) return false;
  }
  return true;
}

bool IsWindowVisible(Hwnd hwnd) {
  auto lock = lock_desktop();
  State& s = state();
  if (hwnd == s.desktop_window) return true;
  const SimWindow* w = find_window(s, hwnd);
  return w && w->visible;
}

int GetWindowTextLengthW(Hwnd hwnd) {
  auto lock = lock_desktop();
  const SimWindow* w = window_or_error(state(), hwnd);
  return w ? static_cast<int>(w->title.size()) : 0;
}

int GetWindowTextW(Hwnd hwnd, char16_t* buffer, int max_count) {
  auto lock = lock_desktop();
  const SimWindow* w = window_or_error(state(), hwnd);
  if (!w || max_count <= 0 || !buffer) return 0;
  const auto count = std::min(w->title.size(), static_cast<std::size_t>(max_count - 1));
  std::copy_n(w->title.begin(), count, buffer);
  buffer[count] = u'\0';
  return static_cast<int>(count);
}

std::uint32_t GetWindowThreadProcessId(Hwnd hwnd, std::uint32_t* process_id) {
  auto lock = lock_desktop();
  State& s = state();
  if (hwnd == s.desktop_window) {
    if (process_id) *process_id = s.system_process_id;
    return s.system_thread_id;
  }
  const SimWindow* w = window_or_error(s, hwnd);
  if (!w) return 0;
  if (process_id) *process_id = w->process_id;
  return w->thread_id;
}

bool GetWindowRect(Hwnd hwnd, Rect* rect) {
  auto lock = lock_desktop();
  State& s = state();
  if (hwnd == s.desktop_window) {
    const auto primary = std::find_if(s.monitors.begin(), s.monitors.end(),
                                      [](const MonitorInfo& m) { return m.primary; });
    *rect = primary == s.monitors.end() ? Rect{} : primary->bounds;
    return true;
  }
  const SimWindow* w = window_or_error(s, hwnd);
  if (!w) return false;
  *rect = w->rect;
  return true;
}

Hwnd GetDesktopWindow() {
  auto lock = lock_desktop();
  return state().desktop_window;
}

Hwnd GetForegroundWindow() {
  auto lock = lock_desktop();
  return state().foreground;
}

bool SetForegroundWindow(Hwnd hwnd) {
  auto lock = lock_desktop();
  State& s = state();
  bool result = false;
  if (window_or_error(s, hwnd)) {
    const SimWindow* front = find_window(s, s.foreground);
    const std::uint32_t me = sim::detail::current_thread_id();
    const bool allowed = !front || front->process_id == s.own_process_id ||
                         attached(s, me, front->thread_id) || s.foreground == hwnd;
    if (allowed) {
      s.foreground = hwnd;
      sim::detail::raise_window(s, hwnd);
      result = true;
    }
  }
  sim::detail::record_window_call(s, "SetForegroundWindow", {hwnd}, result);
  return result;
}

bool BringWindowToTop(Hwnd hwnd) {
  auto lock = lock_desktop();
  State& s = state();
  const bool result = window_or_error(s, hwnd) != nullptr;
  if (result) sim::detail::raise_window(s, hwnd);
  sim::detail::record_window_call(s, "BringWindowToTop", {hwnd}, result);
  return result;
}

bool ShowWindow(Hwnd hwnd, int command) {
  auto lock = lock_desktop();
  State& s = state();
  SimWindow* w = window_or_error(s, hwnd);
  bool was_visible = false;
  if (w) {
    was_visible = w->visible;
    switch (command) {
      case SW_HIDE:
        w->visible = false;
        break;
      case SW_SHOW:
        w->visible = true;
        break;
      case SW_SHOWNORMAL:
      case SW_RESTORE:
        w->visible = true;
        w->minimized = false;
        break;
      case SW_MINIMIZE:
        w->minimized = true;
        break;
      default:
        break;
    }
    if (s.foreground == hwnd && (!w->visible || w->minimized)) sim::detail::activate_next_window(s);
  }
  sim::detail::record_window_call(s, "ShowWindow", {hwnd, command}, was_visible);
  return was_visible;
}

bool AttachThreadInput(std::uint32_t attach, std::uint32_t attach_to, bool do_attach) {
  auto lock = lock_desktop();
  State& s = state();
  bool result = false;
  if (attach == attach_to || !known_thread(s, attach) || !known_thread(s, attach_to)) {
    set_last_error(ERROR_INVALID_PARAMETER);
  } else if (do_attach) {
    s.attached_inputs.insert({attach, attach_to});
    result = true;
  } else {
    result = s.attached_inputs.erase({attach, attach_to}) > 0;
    if (!result) set_last_error(ERROR_INVALID_PARAMETER);
  }
  sim::detail::record_window_call(s, "AttachThreadInput", {attach, attach_to, do_attach ? 1 : 0},
                                  result);
  return result;
}

bool PostMessageW(Hwnd hwnd, std::uint32_t message, WParam wParam, LParam lParam) {
  std::function<void()> close_request;
  {
    auto lock = lock_desktop();
    State& s = state();
    if (hwnd == HWND_BROADCAST) {
      s.log.broadcasts.add({hwnd, 0, message, wParam, lParam});
      return true;
    }
    SimWindow* w = window_or_error(s, hwnd);
    if (!w) return false;
    s.log.posted_messages.add({hwnd, w->thread_id, message, wParam, lParam});
    if (message == WM_CLOSE) {
      if (w->shell_window && w->on_close_requested) {
        close_request = w->on_close_requested;
      } else {
        sim::detail::remove_window_locked(s, hwnd);
      }
    } else if (w->process_id == s.own_process_id) {
      Msg msg{hwnd, message, wParam, lParam, sim::detail::tick_count(s), s.cursor};
      auto owner = s.threads.find(w->thread_id);
      if (owner != s.threads.end()) {
        owner->second->queue.push_back(msg);
        owner->second->wake.notify_all();
      }
    }
  }
  if (close_request) close_request();
  return true;
}

bool PostThreadMessageW(std::uint32_t thread_id, std::uint32_t message, WParam wParam,
                        LParam lParam) {
  auto lock = lock_desktop();
  State& s = state();
  Msg msg{0, message, wParam, lParam, sim::detail::tick_count(s), s.cursor};
  if (!sim::detail::post_to_thread_locked(s, thread_id, msg)) {
    set_last_error(ERROR_INVALID_THREAD_ID);
    return false;
  }
  return true;
}

int GetMessageW(Msg* msg, Hwnd hwnd, std::uint32_t filter_min, std::uint32_t filter_max) {
  auto lock = lock_desktop();
  State& s = state();
  if (hwnd != 0 && !find_window(s, hwnd)) {
    set_last_error(ERROR_INVALID_WINDOW_HANDLE);
    return -1;
  }
  auto& self = sim::detail::current_thread_state(lock);
  const auto matches = [&](const Msg& m) {
    const bool in_range = (filter_min == 0 && filter_max == 0) ||
                          (m.message >= filter_min && m.message <= filter_max) ||
                          m.message == WM_QUIT;
    return in_range && (hwnd == 0 || m.hwnd == hwnd);
  };
  std::deque<Msg>::iterator found;
  sim::detail::wait_serving_hooks(lock, self, [&] {
    found = std::find_if(self.queue.begin(), self.queue.end(), matches);
    self.waiting_for_message = found == self.queue.end();
    if (self.waiting_for_message) s.thread_idle.notify_all();
    return !self.waiting_for_message;
  });
  *msg = *found;
  self.queue.erase(found);
  return msg->message == WM_QUIT ? 0 : 1;
}

// Thread messages carry no key messages to translate and no window procedure to call.
bool TranslateMessage(const Msg*) { return false; }
LResult DispatchMessageW(const Msg*) { return 0; }

bool RegisterHotKey(Hwnd hwnd, int id, std::uint32_t modifiers, std::uint32_t vk) {
  auto lock = lock_desktop();
  State& s = state();
  if (hwnd != 0 && !window_or_error(s, hwnd)) return false;
  const auto taken = std::any_of(s.hot_keys.begin(), s.hot_keys.end(), [&](const auto& key) {
    return key.vk == vk && (key.modifiers & 0x0F) == (modifiers & 0x0F);
  });
  if (taken) {
    set_last_error(ERROR_HOTKEY_ALREADY_REGISTERED);
    return false;
  }
  s.hot_keys.push_back({sim::detail::current_thread_id(), id, modifiers, vk});
  return true;
}

bool UnregisterHotKey(Hwnd, int id) {
  auto lock = lock_desktop();
  State& s = state();
  const std::uint32_t me = sim::detail::current_thread_id();
  auto found = std::find_if(s.hot_keys.begin(), s.hot_keys.end(),
                            [&](const auto& key) { return key.thread_id == me && key.id == id; });
  if (found == s.hot_keys.end()) {
    set_last_error(ERROR_HOTKEY_NOT_REGISTERED);
    return false;
  }
  s.hot_keys.erase(found);
  return true;
}

HHook SetWindowsHookExW(int id_hook, HookProc proc, HInstance, std::uint32_t thread_id) {
  auto lock = lock_desktop();
  State& s = state();
  if (id_hook != WH_KEYBOARD_LL || thread_id != 0 || !proc) {
    set_last_error(ERROR_INVALID_HOOK_FILTER);
    return 0;
  }
  const HHook handle = s.next_hook++;
  s.hooks.insert(s.hooks.begin(), {handle, sim::detail::current_thread_id(), proc});
  return handle;
}

LResult CallNextHookEx(HHook, int code, WParam wParam, LParam lParam) {
  return sim::detail::call_next_hook(code, wParam, lParam);
}

bool UnhookWindowsHookEx(HHook hook) {
  auto lock = lock_desktop();
  State& s = state();
  if (!std::erase_if(s.hooks, [&](const auto& h) { return h.handle == hook; })) {
    set_last_error(ERROR_INVALID_HOOK_HANDLE);
    return false;
  }
  return true;
}

std::int16_t GetAsyncKeyState(int vk) {
  auto lock = lock_desktop();
  if (vk < 0 || vk > 0xFF) return 0;
  return state().keys_down[static_cast<std::size_t>(vk)] ? static_cast<std::int16_t>(-32768) : 0;
}

std::uint32_t MapVirtualKeyW(std::uint32_t code, std::uint32_t map_type) {
  if (map_type != MAPVK_VK_TO_CHAR) return 0;
  if (code >= 'A' && code <= 'Z') return code;
  return sim::detail::character_of_key(code, false);
}

int GetSystemMetrics(int index) {
  auto lock = lock_desktop();
  State& s = state();
  const auto primary = std::find_if(s.monitors.begin(), s.monitors.end(),
                                    [](const MonitorInfo& m) { return m.primary; });
  switch (index) {
    case SM_CXSCREEN:
      return primary == s.monitors.end() ? 0 : primary->bounds.width();
    case SM_CYSCREEN:
      return primary == s.monitors.end() ? 0 : primary->bounds.height();
    case SM_CXICON:
    case SM_CYICON:
      return 32;
    default:
      return 0;
  }
}

std::uint64_t SHAppBarMessage(std::uint32_t message, AppBarData* data) {
  auto lock = lock_desktop();
  State& s = state();
  s.log.app_bar_messages.add({message, *data});
  const auto registered =
      std::find_if(s.app_bars.begin(), s.app_bars.end(),
                   [&](const AppBarData& bar) { return bar.hWnd == data->hWnd; });
  switch (message) {
    case ABM_NEW:
      if (registered != s.app_bars.end()) return 0;
      s.app_bars.push_back(*data);
      return 1;
    case ABM_REMOVE:
      if (registered == s.app_bars.end()) return 0;
      s.app_bars.erase(registered);
      return 1;
    case ABM_SETPOS:
      if (registered == s.app_bars.end()) return 0;
      *registered = *data;
      return 1;
    default:
      return 0;
  }
}

}  // namespace qd::platform
