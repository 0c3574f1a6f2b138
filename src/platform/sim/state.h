#pragma once
// The simulated desktop's state and the helpers the sim's services share. Internal to the sim.
//
// One mutex guards everything. Each thread of the process that uses a window or message service
// gets a ThreadState (its message queue and the hook calls waiting for it); a thread waits only
// on its own condition variable, and whoever gives it work (a message, a hook call, the result of
// a hook call it waits for) wakes it. When a thread ends, its queue, hot keys, hooks and windows
// go with it, as on Windows.

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/sim/control.h"
#include "platform/sim/recent_log.h"
#include "platform/types.h"

namespace qd::platform::sim::detail {

// A top-level window: what the control API shows of it, and what only the sim needs.
struct SimWindow : WindowInfo {
  char16_t pending_high_surrogate = 0;  // the first half of a character sent in two VK_PACKETs
  std::function<void()> on_close_requested;
};

// One call of a hook procedure that must run on the hook's thread.
struct HookCall {
  std::vector<HHook> chain;
  std::size_t index = 0;
  int code = 0;
  WParam wParam = 0;
  LParam lParam = 0;
  std::uint32_t waiter = 0;  // the thread waiting for the result
  bool done = false;
  bool skipped = false;  // the hook's thread ended before running it
  LResult result = 0;
};

struct ThreadState {
  std::uint32_t id = 0;
  std::deque<Msg> queue;
  std::deque<std::shared_ptr<HookCall>> hook_calls;
  std::condition_variable wake;
  bool waiting_for_message = false;  // blocked in GetMessageW with nothing to do
};

struct HotKey {
  std::uint32_t thread_id = 0;
  int id = 0;
  std::uint32_t modifiers = 0;
  std::uint32_t vk = 0;
};

// A detached child: the thread that runs it, and whether it has ended (so that it can be joined
// without waiting).
struct DetachedChild {
  std::thread thread;
  std::shared_ptr<std::atomic<bool>> ended;
};

struct Hook {
  HHook handle = 0;
  std::uint32_t thread_id = 0;
  HookProc proc = nullptr;
};

struct State {
  std::mutex mutex;
  std::condition_variable thread_idle;  // a thread began waiting in GetMessageW, or ended

  // Identity.
  std::uint32_t own_process_id = 0;
  std::uint32_t system_process_id = 0;
  std::uint32_t system_thread_id = 0;
  std::map<std::uint32_t, std::shared_ptr<ThreadState>> threads;  // this process's GUI threads
  std::set<std::uint32_t> foreign_threads;                        // threads of other programs

  // Windows.
  Hwnd desktop_window = 0;
  Hwnd next_hwnd = 0x20010;
  std::map<Hwnd, SimWindow> windows;
  std::vector<Hwnd> z_order;  // front first; always-on-top windows before the others
  Hwnd foreground = 0;
  std::set<std::pair<std::uint32_t, std::uint32_t>> attached_inputs;
  std::optional<std::uint32_t> enum_windows_failure;

  // Keyboard.
  std::vector<HotKey> hot_keys;
  std::vector<Hook> hooks;  // chain order: the last installed first
  HHook next_hook = 0x7000;
  std::array<bool, 256> keys_down{};
  bool input_busy = false;  // a key event is on its way (hooks, hot keys, window)

  // Shell.
  std::vector<AppBarData> app_bars;
  std::set<HIcon> icons;
  HIcon next_icon = 0x9000;

  // Devices and the rest of the system.
  std::optional<std::string> clipboard_text;
  std::optional<ClipboardImage> clipboard_image;
  ClipboardMarks clipboard_marks;        // beside the text or the image; none beside nothing
  std::uint32_t clipboard_sequence = 1;  // GetClipboardSequenceNumber: one more at every change
  bool clipboard_held = false;           // another program has the clipboard open
  std::set<std::filesystem::path> held_files;  // open in another program that shares nothing
  std::vector<MonitorInfo> monitors;
  Point cursor;
  std::optional<MediaSession> media;
  std::map<std::string, std::map<std::string, std::pair<std::string, RegistryValue>>> registry;
  bool registry_read_only = false;
  std::optional<std::string> wsl_output;                    // none: wsl.exe is not installed
  std::map<std::string, std::filesystem::path> wsl_shares;  // lower-case name → folder
  std::map<std::string, std::uint32_t> launch_failures;     // lower-case program → error
  std::optional<std::uint32_t> executable_path_failure;
  std::optional<RgbaImage> application_icon;
  std::vector<std::pair<std::string, ScriptHandler>> script_handlers;
  std::map<std::string, Expected<WebAnswer>> web_answers;
  std::optional<std::chrono::system_clock::time_point> fixed_clock;
  std::vector<DetachedChild> children;  // joined as they end, or by wait_for_children

  RecentLog log;
  std::uint64_t log_generation = 0;  // counts clear_log, so late exits of children land right
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// The desktop; created on first use and never destroyed (detached threads may outlive main).
State& state();

// The calling thread's id (assigned on first use) and its thread state (created on first use
// of a window or message service). Both need the lock held for the second.
std::uint32_t current_thread_id();
ThreadState& current_thread_state(std::unique_lock<std::mutex>& lock);

void set_last_error(std::uint32_t code);
std::uint32_t get_last_error();
std::uint32_t allocate_thread_id();
std::uint32_t allocate_process_id();
std::uint32_t tick_count(const State& s);

// Window helpers; the lock is held.
SimWindow* find_window(State& s, Hwnd hwnd);
void raise_window(State& s, Hwnd hwnd);
void remove_window_locked(State& s, Hwnd hwnd);
// After the foreground window was hidden, minimised or destroyed: the next visible, restored
// window in z-order takes the foreground, or none.
void activate_next_window(State& s);
bool post_to_thread_locked(State& s, std::uint32_t thread_id, const Msg& msg);
void record_window_call(State& s, std::string function, std::vector<std::int64_t> arguments,
                        bool result);

// Waits, lock held, until `ready` holds; meanwhile runs the hook calls addressed to this thread.
void wait_serving_hooks(std::unique_lock<std::mutex>& lock, ThreadState& self,
                        const std::function<bool()>& ready);

// Calls the hook chain from position `from` for one key event and answers its result; each hook
// runs on its own thread (inline when that is the calling thread). No lock is held.
LResult call_hook_chain(const std::vector<HHook>& chain, std::size_t from, int code, WParam wParam,
                        LParam lParam);

// CallNextHookEx: the rest of the chain of the hook call running on the calling thread.
LResult call_next_hook(int code, WParam wParam, LParam lParam);

// Whether another program holds the file at `path` open (hold_file); takes the lock.
bool file_held(const std::filesystem::path& path);

// Puts back the defaults of a fresh desktop; the lock is held.
void reset_locked(State& s);
void install_builtin_script_handlers(State& s);

}  // namespace qd::platform::sim::detail
