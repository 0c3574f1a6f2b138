#pragma once
// Whether a window shows a live page (Windows only). While it shows none (its renderer exited or
// hangs, its browser process ended, its web view is being made again or cannot be) nobody decides
// where its clicks go: a window that can let clicks through does so, so that a bar showing
// nothing never eats the clicks of the desktop beneath it. What the shell asks meanwhile is kept:
// when the next page loads the window takes the shell's last request again (the shell asks only
// when its request changes), and the page goes on deciding from there.

#include "shell/fronts/webview2/win32.h"

namespace qd::shell::webview2 {

// The window's page has gone: it lets clicks through where it can.
void page_gone(HWND window);
// A new document of the window's own page starts to load.
void page_loading(HWND window);
// The shell asks the window to let clicks through or to take them.
void ask_click_through(HWND window, bool ignore);

}  // namespace qd::shell::webview2
