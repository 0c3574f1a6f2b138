#include "shell/fronts/webview2/native_front.h"

#include "platform/environment.h"
#include "shell/fronts/webview2/tray_window.h"
#include "shell/fronts/webview2/webview2_front.h"
#include "shell/fronts/webview2/webview2_host.h"
#include "shell/fronts/webview2/webview2_loader.h"
#include "shell/fronts/webview2/win32_desktop.h"

namespace qd::shell::webview2 {
namespace {

// The web views' profile, beside the logs: %LOCALAPPDATA%\<identifier>\WebView2 (the default,
// beside the executable, is not writable for every install).
std::string user_data_folder(const manifest::AppManifest& manifest) {
  return platform::path_to_utf8(platform::local_state_directory() /
                                platform::path_from_utf8(manifest.identifier) / "WebView2");
}

}  // namespace

Expected<NativeFront> make_native_front(const manifest::AppManifest& manifest) {
  auto loader = load_webview2();
  if (!loader) return unexpected(loader.error());
  auto ui = std::make_shared<UiThread>();
  if (Status started = ui->started(); !started) return unexpected(started.error());
  // The environment is made first: a runtime that is found but cannot make one leaves the
  // windows to the browser front rather than empty.
  auto host = std::make_shared<WebView2Host>(ui, std::move(*loader), user_data_folder(manifest));
  if (Status started = host->start(); !started) return unexpected(started.error());
  NativeFront native;
  native.desktop = std::make_shared<Win32Desktop>(ui, manifest.default_window_icon);
  native.front = std::make_unique<WebViewFront>(std::move(host));
  return native;
}

std::shared_ptr<TrayPresenter> make_windows_tray() {
  return std::make_shared<WindowsTrayPresenter>();
}

}  // namespace qd::shell::webview2
