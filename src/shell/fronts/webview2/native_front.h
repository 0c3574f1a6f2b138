#pragma once
// The Windows program's choice of front (Windows only). By default the windows are native Win32
// windows with a WebView2 web view each. The browser front serves them instead when the command
// line asks for a served front (--headless or --port), or when WebView2 cannot run here (no
// WebView2Loader.dll beside the executable, or no WebView2 runtime installed, as under Wine); the
// reason is logged once logging runs. Either way the tray icons go to the notification area.

#include <memory>
#include <optional>
#include <string>

#include "base/expected.h"
#include "manifest/app_manifest.h"
#include "shell/desktop_binding.h"
#include "shell/front.h"
#include "shell/tray.h"

namespace qd::shell::webview2 {

struct NativeFront {
  std::unique_ptr<Front> front;
  std::shared_ptr<DesktopBinding> desktop;
};

// The WebView2 front with its Win32 desktop, or why it cannot run.
Expected<NativeFront> make_native_front(const manifest::AppManifest& manifest);

// The tray presenter of the Windows program (the notification area).
std::shared_ptr<TrayPresenter> make_windows_tray();

}  // namespace qd::shell::webview2
