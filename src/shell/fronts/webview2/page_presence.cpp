#include "shell/fronts/webview2/page_presence.h"

#include "shell/fronts/webview2/host_window.h"
#include "shell/fronts/webview2/window_style.h"

namespace qd::shell::webview2 {

void page_gone(HWND window) {
  HostWindow* host = host_window(window);
  if (!host) return;
  host->page_live = false;
  // Only the windows whose page decides where clicks go (transparent ones) can let them through.
  if (!host->definition.transparent) return;
  const auto before = static_cast<std::uint32_t>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
  apply_ex_style(window, ex_style_ignoring_cursor(before, true, host->hosting));
}

void page_loading(HWND window) {
  if (HostWindow* host = host_window(window)) host->page_live = true;
}

}  // namespace qd::shell::webview2
