#pragma once
// Whether a window shows a live page (Windows only). While it shows none (its renderer exited or
// hangs, its browser process ended, its web view is being made again or cannot be) nobody decides
// where its clicks go: a window that can let clicks through does so, so that a bar showing
// nothing never eats the clicks of the desktop beneath it. Its next page takes its own decision
// once it loads.

#include "shell/fronts/webview2/win32.h"

namespace qd::shell::webview2 {

// The window's page has gone: it lets clicks through where it can.
void page_gone(HWND window);
// A new document of the window's own page starts to load.
void page_loading(HWND window);

}  // namespace qd::shell::webview2
