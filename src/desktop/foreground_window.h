#pragma once
// The record of the application the user was in before the dock took the foreground, so that a
// paste goes back there, and the way to bring a window to the front despite the foreground rules.

#include <atomic>

#include "platform/types.h"

namespace qd::desktop {

// The last window seen in the foreground that belonged to another process; 0 for none. Written
// only by exchange, never cleared, and not checked for still existing.
inline std::atomic<platform::Hwnd> LAST_FOREGROUND_WINDOW{0};

// Records the foreground window when it belongs to another process.
void remember_foreground_window();

// Brings the window to the front and gives it the keyboard focus as far as the system allows;
// a null handle does nothing and every failure is ignored.
void force_foreground(platform::Hwnd target_window);

}  // namespace qd::desktop
