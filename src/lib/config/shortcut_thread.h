#pragma once
// Where the configuration store reaches the global-shortcut thread: the thread records its
// Windows thread identifier here when it starts, and every configuration save posts it the
// re-register message so that it registers the saved shortcuts.

#include <atomic>
#include <cstdint>

#include "platform/constants.h"

namespace qd::lib {

// The shortcut thread's Windows thread identifier; 0 until that thread has started, then set
// once (by exchange) and never cleared.
inline std::atomic<std::uint32_t> HOTKEY_THREAD_ID{0};

// Thread message: unregister the shortcuts and register those of the stored configuration.
// Posted with both parameters 0; the poster gets no answer.
inline constexpr std::uint32_t WM_REGISTER_HOTKEYS = platform::WM_USER + 100;  // 0x464

}  // namespace qd::lib
