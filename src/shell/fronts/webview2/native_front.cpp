#include "shell/fronts/webview2/native_front.h"

#include <filesystem>

#include "platform/environment.h"
#include "shell/fronts/webview2/tray_window.h"
#include "shell/fronts/webview2/webview2_front.h"
#include "shell/fronts/webview2/webview2_host.h"
#include "shell/fronts/webview2/webview2_loader.h"
#include "shell/fronts/webview2/win32_desktop.h"

namespace qd::shell::webview2 {
namespace {

// The web views' profile: %LOCALAPPDATA%\<identifier>\WebView2 (beside the executable would
// not be writable for every install).
std::string user_data_folder(const manifest::AppManifest& manifest) {
  std::filesystem::path base;
  if (auto local = platform::get_environment_variable("LOCALAPPDATA"); local && !local->empty()) {
    base = platform::path_from_utf8(*local);
  } else {
    base = std::filesystem::temp_directory_path();
  }
  return platform::path_to_utf8(base / platform::path_from_utf8(manifest.identifier) / "WebView2");
}

}  // namespace

Expected<NativeFront> make_native_front(const manifest::AppManifest& manifest) {
  auto loader = load_webview2();
  if (!loader) return unexpected(loader.error());
  auto ui = std::make_shared<UiThread>();
  if (Status started = ui->started(); !started) return unexpected(started.error());
  NativeFront native;
  native.runtime_version = loader->runtime_version;
  native.desktop = std::make_shared<Win32Desktop>(ui, manifest.default_window_icon);
  native.front = std::make_unique<WebViewFront>(
      std::make_shared<WebView2Host>(ui, std::move(*loader), user_data_folder(manifest)));
  return native;
}

std::shared_ptr<TrayPresenter> make_windows_tray() {
  return std::make_shared<WindowsTrayPresenter>();
}

}  // namespace qd::shell::webview2
