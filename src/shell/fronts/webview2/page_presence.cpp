#include "shell/fronts/webview2/page_presence.h"

#include "shell/fronts/webview2/host_window.h"
#include "shell/fronts/webview2/window_style.h"

namespace qd::shell::webview2 {
namespace {

// Only the windows whose page decides where clicks go (transparent ones) let them through while
// they have no live page.
void follow(HWND window, const HostWindow& host) {
  const bool through = host.asked_through || (host.definition.transparent && !host.page_live);
  const auto before = static_cast<std::uint32_t>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  apply_ex_style(window, ex_style_ignoring_cursor(before, through, host.hosting));
}

}  // namespace

void page_gone(HWND window) {
  HostWindow* host = host_window(window);
  if (!host) return;
  host->page_live = false;
  if (host->definition.transparent) follow(window, *host);
}

void page_loading(HWND window) {
  HostWindow* host = host_window(window);
  if (!host || host->page_live) return;
  host->page_live = true;
  if (host->definition.transparent) follow(window, *host);
}

void ask_click_through(HWND window, bool ignore) {
  HostWindow* host = host_window(window);
  if (!host) return;
  host->asked_through = ignore;
  follow(window, *host);
}

}  // namespace qd::shell::webview2
