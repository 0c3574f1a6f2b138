#include "shell/fronts/browser/shell_main.h"
#include "shell/fronts/webview2/native_front.h"
#include "shell/fronts/webview2/win32.h"

namespace qd::shell {

// Windows: the native WebView2 front unless the pages are to be served or WebView2 cannot run,
// and the tray in the notification area whichever front shows the windows.
void add_platform_fronts(ShellParts& parts) {
  // Physical pixels and each monitor's own scale, before any window exists: the windows are
  // placed and sized in device pixels and follow a move to a monitor of another scale.
  ::SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
  parts.builder.tray_presenter(webview2::make_windows_tray());
  parts.choose_front = [](const manifest::AppManifest& manifest, bool served) {
    FrontChoice choice;
    if (served) return choice;
    auto native = webview2::make_native_front(manifest);
    if (!native) {
      choice.fallback_note = "WebView2 cannot show the windows (" + native.error() +
                             "); the browser front shows them instead";
      return choice;
    }
    choice.front = std::move(native->front);
    choice.desktop = std::move(native->desktop);
    return choice;
  };
}

}  // namespace qd::shell
