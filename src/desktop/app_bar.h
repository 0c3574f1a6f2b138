#pragma once
// Registering a window as a Windows app bar, which reserves a band along the top or bottom of
// the primary screen, and removing it again.

#include <cstdint>
#include <string_view>

#include "platform/types.h"

namespace qd::desktop {

// Registers the window (ABM_NEW) on the top edge when `position` is exactly "top", else on the
// bottom edge, then reserves `height` pixels across the primary screen (ABM_SETPOS). The
// system's answers are ignored and the window is not moved.
void reserve_app_bar_edge(platform::Hwnd hwnd, std::string_view position, std::int32_t height);

// Removes the window's app-bar registration (ABM_REMOVE); the answer is ignored.
void remove_app_bar(platform::Hwnd hwnd);

}  // namespace qd::desktop
