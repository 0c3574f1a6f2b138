#include "hotkeys/hotkey_thread.h"

#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdlib>
#include <exception>
#include <future>
#include <system_error>
#include <thread>

#include "clipboard/library_store.h"
#include "hotkeys/hotkey_actions.h"
#include "hotkeys/hotkey_registration.h"
#include "hotkeys/keyboard_hook.h"
#include "hotkeys/snippet_paste.h"
#include "lib/config/shortcut_thread.h"
#include "platform/constants.h"
#include "platform/kernel32.h"
#include "platform/user32.h"

namespace qd::hotkeys {
namespace {

HotkeyId hotkey_id_of(platform::WParam wParam) {
  return static_cast<HotkeyId>(static_cast<std::uint32_t>(wParam & 0xFFFFFFFFu));
}

void serve(const shell::AppHandle& app, const platform::Msg& msg) {
  switch (msg.message) {
    case platform::WM_HOTKEY:
    case WM_HOOK_HOTKEY:
      handle_hotkey(app, hotkey_id_of(msg.wParam));
      break;
    case lib::WM_REGISTER_HOTKEYS:
      register_hotkeys();
      break;
    default:
      if (serve_snippet_message(msg)) break;
      platform::TranslateMessage(&msg);
      platform::DispatchMessageW(&msg);
      break;
  }
}

}  // namespace

void hotkey_thread_main(shell::AppHandle app, const std::function<void()>& started) {
  lib::HOTKEY_THREAD_ID.exchange(platform::GetCurrentThreadId());
  reset_key_hold();
  register_hotkeys();
  const platform::HHook hook =
      platform::SetWindowsHookExW(platform::WH_KEYBOARD_LL, keyboard_hook_proc, 0, 0);
  // Without the hook, registered shortcuts still arrive; refused ones and snippets are missing.
  const bool hooked = hook != 0 && hook != -1;
  if (started) started();

  platform::Msg msg;
  // 0 is WM_QUIT; -1 (an invalid call, impossible without a window filter) must not spin.
  while (platform::GetMessageW(&msg, 0, 0, 0) > 0) {
    // A failed action (out of memory, say) costs that message, never the thread.
    try {
      serve(app, msg);
    } catch (const std::exception&) {
    }
  }
  if (hooked) (void)platform::UnhookWindowsHookEx(hook);
}

void start_hotkey_thread(const shell::AppHandle& app) {
  (void)clipboard::load_clipboard_library();
  std::promise<void> ready;
  std::future<void> running = ready.get_future();
  try {
    std::thread([app, ready = std::move(ready)]() mutable {
      hotkey_thread_main(std::move(app), [&ready] { ready.set_value(); });
    }).detach();
  } catch (const std::system_error& error) {
    spdlog::critical("failed to spawn the global-shortcut thread: {}", error.what());
    std::abort();
  }
  running.wait();
}

}  // namespace qd::hotkeys
