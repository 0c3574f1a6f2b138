#pragma once
// Control of the simulated Windows desktop, for tests and the shell's --sim-control endpoints.
//
// The simulated desktop answers every call of the platform facade on Linux. This header lets a
// test arrange it (windows, the foreground, the clipboard, monitors, the registry, what child
// programs answer), act as the user (type into the foreground window), and read back what the
// program did (the log). Every function is safe to call from any thread.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"
#include "platform/app_icon.h"
#include "platform/child_process.h"
#include "platform/clipboard.h"
#include "platform/monitors.h"
#include "platform/types.h"

namespace qd::platform::sim {

// Back to a fresh desktop: no windows, no foreground, no hot keys or hooks, empty queues and
// clipboard, one 1920x1080 monitor, an empty registry, no WSL, the real clock, an empty log, and
// only the built-in script handlers. Waits for detached children first. Window handles are never
// reused, not even across resets.
void reset();

// ---- Windows ---------------------------------------------------------------------------------

struct WindowSpec {
  std::u16string title{};
  // Owner: none means a new process of its own ("another program"); for a window of this
  // process pass GetCurrentProcessId() (the thread then defaults to the calling thread).
  std::optional<std::uint32_t> process_id{};
  std::optional<std::uint32_t> thread_id{};
  bool visible = true;
  bool minimized = false;
  Rect rect{100, 100, 900, 700};
  bool always_on_top = false;
};

struct WindowUpdate {
  std::optional<std::u16string> title{};
  std::optional<bool> visible{};
  std::optional<bool> minimized{};
  std::optional<Rect> rect{};
};

struct WindowInfo {
  Hwnd hwnd = 0;
  std::u16string title{};
  std::uint32_t process_id = 0;
  std::uint32_t thread_id = 0;
  bool visible = false;
  bool minimized = false;
  bool always_on_top = false;
  bool ignore_cursor = false;
  bool shell_window = false;  // made by create_shell_window
  Rect rect{};
  std::string typed_text{};  // what the user sees in the window's edit field (UTF-8)
};

// A fresh process id for "another program" (with its own thread from new_thread_id()).
std::uint32_t new_process_id();
std::uint32_t new_thread_id();

// Adds a top-level window at the top of its band of the z-order (it does not take the
// foreground; use set_foreground for that).
Hwnd add_window(const WindowSpec& spec);
Status update_window(Hwnd hwnd, const WindowUpdate& update);
Status remove_window(Hwnd hwnd);
// The user activates the window (no foreground rules apply); 0 leaves no window in front.
Status set_foreground(Hwnd hwnd);
Hwnd foreground_window();
// Top-level windows in z-order, front first.
std::vector<WindowInfo> list_windows();
std::optional<WindowInfo> window_info(Hwnd hwnd);
Status set_window_text_buffer(Hwnd hwnd, std::string text);

// ---- Keyboard --------------------------------------------------------------------------------

// One key press: modifiers held (virtual keys), the key, and for VK_PACKET the character sent.
struct KeyStroke {
  std::vector<std::uint32_t> modifiers{};
  std::uint32_t vk = 0;
  char32_t character = 0;
  friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};

// Parses the user's typing: plain characters on a US layout (others go as VK_PACKET), and
// {Name} or {Mod+...+Name} tokens, e.g. "{Space}", "{Enter}", "{Backspace}", "{Ctrl+Alt+V}",
// "{Shift+F10}"; "{{" is a literal "{".
Expected<std::vector<KeyStroke>> parse_key_script(std::string_view script);
// Parses the Windows Forms SendKeys notation that the program's scripts use ("^v", "{BS 9}").
Expected<std::vector<KeyStroke>> parse_send_keys(std::string_view keys);

// The user types into the foreground window: every key event passes through the low-level hook
// chain (each hook called on its installing thread inside its GetMessageW), then the hot keys,
// then the foreground window's edit field. Returns once every event has been through all of it.
Status type_keys(std::string_view script);
// Keys that the program itself sends (its paste scripts): the same road, marked LLKHF_INJECTED.
Status send_injected_keys(std::string_view send_keys_notation);
// Waits until the thread has handled every message and hook call given to it so far and waits
// in GetMessageW again (or has ended): the end of a message loop's reaction, without sleeping.
void wait_until_idle(std::uint32_t thread_id);
// Single events, for holding a key down (a repeated key_down is an auto-repeat).
void key_down(std::uint32_t vk);
void key_up(std::uint32_t vk);

// ---- Clipboard -------------------------------------------------------------------------------

struct ClipboardImage {
  std::string png{};  // PNG bytes
  std::uint32_t width = 0;
  std::uint32_t height = 0;
};

// Setting one kind empties the other, as putting data on the Windows clipboard does. `marks`: the
// registered formats the copying program put beside it (a password manager's, say).
void set_clipboard_text(std::string text, ClipboardMarks marks = {});
void set_clipboard_image(ClipboardImage image, ClipboardMarks marks = {});
void clear_clipboard();
// Another program holds the clipboard open (as every clipboard script does while it runs): until
// released, opening it fails, and so does every script's clipboard call.
void hold_clipboard(bool held);
bool clipboard_held();

// ---- Files -----------------------------------------------------------------------------------

// Another program opens the file at `path` sharing nothing (a backup or sync tool, an antivirus),
// or lets it go: while held, reading it fails with a sharing violation, and so does renaming
// another file over it or moving it aside. The file itself stays as it is on the disk.
void hold_file(const std::filesystem::path& path, bool held);
std::optional<std::string> clipboard_text();
std::optional<ClipboardImage> clipboard_image();

// ---- Monitors and cursor ---------------------------------------------------------------------

void set_monitors(std::vector<MonitorInfo> monitors);
void set_cursor(Point position);

// ---- Media session (the system's current media player) ----------------------------------------

// What the media transport controls report of the current player. A player may report an empty
// title or artist; an absent artist is one the media script writes as null.
struct MediaSession {
  std::string title{};
  std::optional<std::string> artist{};
  bool is_playing = false;
};
void set_media_session(std::optional<MediaSession> session);
std::optional<MediaSession> media_session();

// ---- Registry (HKEY_CURRENT_USER only) --------------------------------------------------------

struct RegistryValue {
  std::string type{};  // e.g. REG_SZ
  std::string data{};
};
// Keys are written as reg writes them: "HKCU\Software\..." (case-insensitive); other hives are
// not simulated.
std::optional<RegistryValue> registry_value(std::string_view key, std::string_view name);
void set_registry_value(std::string_view key, std::string_view name, RegistryValue value);
// While read-only, reg add and reg delete fail with "Access is denied." and exit code 1.
void set_registry_read_only(bool read_only);

// ---- Child programs --------------------------------------------------------------------------

// Starting `program` (as passed, or its file name without ".exe", case-insensitive) fails with
// the system error `error_code` until reset.
void fail_launches_of(std::string program, std::uint32_t error_code = 2);
// Joins every detached child (paste scripts, installers) that still runs.
void wait_for_children();
// What `wsl.exe -l -q` lists (encoded as UTF-16LE lines); none: wsl.exe is not installed.
void set_wsl_distributions(std::optional<std::vector<std::string>> names);
// Exact bytes for `wsl.exe -l -q` to print, for malformed output.
void set_wsl_raw_output(std::string bytes);
// Serves \\wsl.localhost\<distribution>\... from a local folder (see map_windows_path).
void map_wsl_share(std::string distribution, std::filesystem::path local_folder);
// The running executable's path cannot be read: executable_path() fails with this error.
void fail_executable_path(std::optional<std::uint32_t> error_code);
// EnumWindows fails with this error.
void fail_enum_windows(std::optional<std::uint32_t> error_code);
// The application icon resource; none (the default) makes load_application_icon fail.
void set_application_icon(std::optional<RgbaImage> icon);
// Icons handed out by ExtractIconExW and not yet released with DestroyIcon.
std::size_t live_icon_count();

// A PowerShell script the program carries, as the simulated PowerShell sees it run.
struct ScriptRun {
  std::string script{};  // the whole script text
  std::vector<std::string> arguments{};
  std::vector<EnvironmentVariable> environment{};  // the variables added for this child
  std::uint32_t creation_flags = 0;
  bool waited = true;
  std::chrono::milliseconds time_limit{0};  // the child's, as the dock set it
  // The child's view of its environment: the added variables over the dock's own.
  std::optional<std::string> env(std::string_view name) const;
};
struct ScriptOutcome {
  std::uint32_t exit_code = 0;
  std::string output{};  // bytes written to standard output
  // The script never ends by itself (a body that trickles without end, a dialog nobody closes):
  // the child is ended at its time limit, and a child without one is a fault of the dock.
  bool still_running = false;
};
using ScriptHandler = std::function<ScriptOutcome(const ScriptRun&)>;
// Serves `script` (a constant of platform/scripts/) by `handler` until the next reset. A script
// nobody serves exits with code 1 and a message.
void register_script_handler(std::string_view script, ScriptHandler handler);

// ---- Web (for the handlers of the scripts that fetch) -----------------------------------------

struct WebAnswer {
  long status = 200;
  std::string body{};
};
// A canned answer (or a transport failure with its message) for a URL, until reset.
void set_web_answer(std::string url, WebAnswer answer);
void set_web_failure(std::string url, std::string message);
// A canned answer when one is set; otherwise a real HTTPS GET within the time limit. The error
// is a transport failure (no connection, time-out, refused TLS, a URL that is not https).
Expected<WebAnswer> web_get(std::string_view url, std::chrono::seconds time_limit,
                            const std::vector<std::pair<std::string, std::string>>& headers = {});

// ---- Clock -----------------------------------------------------------------------------------

void set_clock(std::chrono::system_clock::time_point now);
void advance_clock(std::chrono::milliseconds step);
void use_real_clock();

// ---- What happened ---------------------------------------------------------------------------

struct LaunchRecord {
  std::string program{};
  std::vector<std::string> arguments{};  // as the child reads them back from its command line
  std::string command_line{};
  std::vector<EnvironmentVariable> environment{};
  std::uint32_t creation_flags = 0;
  bool waited = false;
  std::chrono::milliseconds time_limit{0};
  std::optional<std::uint32_t> exit_code{};  // once the child has ended
  bool timed_out = false;                    // ended at its time limit
  std::optional<std::uint32_t> start_error{};
};
struct PostedMessage {
  Hwnd hwnd = 0;                // 0 for a thread message
  std::uint32_t thread_id = 0;  // the receiving thread
  std::uint32_t message = 0;
  WParam wParam = 0;
  LParam lParam = 0;
};
struct AppBarMessage {
  std::uint32_t message = 0;
  AppBarData data{};
};
struct RegistryWrite {
  std::string operation{};  // "add" or "delete"
  std::string key{};
  std::string name{};
  std::string data{};
};
// A state-changing window call of the program, e.g. {"ShowWindow", {hwnd, 5}, true}.
struct WindowCall {
  std::string function{};
  std::vector<std::int64_t> arguments{};
  bool result = false;
};
struct Log {
  std::vector<LaunchRecord> launches{};
  std::vector<PostedMessage> posted_messages{};
  std::vector<PostedMessage> broadcasts{};
  std::vector<AppBarMessage> app_bar_messages{};
  std::vector<RegistryWrite> registry_writes{};
  std::vector<std::string> pasted_texts{};
  std::vector<WindowCall> window_calls{};
  std::vector<std::string> web_requests{};
  std::vector<std::string> registry_reads{};  // "<key>\<value name>" read through the registry API
};
// What the program did lately: each list holds its latest entries only (up to 1000, and up to
// 4 MiB of launches or 512 KiB of any other kind), and a text over 16 KiB is kept as its
// beginning and "… [N bytes]".
Log log();
void clear_log();
// For paste script handlers: the text they pasted into the foreground window.
void record_pasted_text(std::string text);

}  // namespace qd::platform::sim
