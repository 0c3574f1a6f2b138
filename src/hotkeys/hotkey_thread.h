#pragma once
// The global-shortcut thread: it owns the registered shortcuts and the low-level keyboard hook,
// and runs a Windows message loop for the life of the process. Other threads reach it only by
// posting thread messages to lib::HOTKEY_THREAD_ID (WM_REGISTER_HOTKEYS after a configuration
// save). Every shortcut action and every hook call runs on it, one at a time.

#include <functional>

#include "shell/app_handle.h"

namespace qd::hotkeys {

// Loads the clipboard library once (which fills the snippet table the hook reads), then starts
// the shortcut thread, detached, and returns once that thread has recorded its identifier,
// registered the shortcuts and installed its hook. A thread that cannot be created ends the
// process. Called once by the setup routine.
void start_hotkey_thread(const shell::AppHandle& app);

// The thread's body: records its identifier in lib::HOTKEY_THREAD_ID, registers the shortcuts,
// installs the keyboard hook (runs on without it when the system refuses), calls `started` when
// given, and then serves its queue: WM_HOTKEY and WM_HOOK_HOTKEY go to handle_hotkey,
// WM_REGISTER_HOTKEYS to register_hotkeys. Returns only after a WM_QUIT, which the dock never
// posts, removing the hook first.
void hotkey_thread_main(shell::AppHandle app, const std::function<void()>& started = {});

}  // namespace qd::hotkeys
