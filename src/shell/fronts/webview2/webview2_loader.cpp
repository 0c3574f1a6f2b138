#include "shell/fronts/webview2/webview2_loader.h"

#include <fmt/format.h>

#include "platform/environment.h"
#include "shell/fronts/webview2/com_handler.h"
#include "shell/fronts/webview2/win32.h"

namespace qd::shell::webview2 {

std::string take_string(LPWSTR text) {
  std::string utf8 = narrow(text);
  if (text) ::CoTaskMemFree(text);
  return utf8;
}

Expected<WebView2Loader> load_webview2() {
  auto executable = platform::executable_path();
  if (!executable) return unexpected(executable.error());
  const std::filesystem::path dll = executable->parent_path() / "WebView2Loader.dll";
  // Only the copy beside the executable: never one found along the search path.
  const HMODULE module = ::LoadLibraryExW(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    return unexpected(last_error_text(fmt::format("{} cannot be loaded", platform::path_to_utf8(dll))));
  }
  WebView2Loader loader;
  loader.create_environment = reinterpret_cast<CreateEnvironmentFunction>(
      reinterpret_cast<void*>(::GetProcAddress(module, "CreateCoreWebView2EnvironmentWithOptions")));
  const auto version = reinterpret_cast<BrowserVersionFunction>(
      reinterpret_cast<void*>(::GetProcAddress(module, "GetAvailableCoreWebView2BrowserVersionString")));
  if (!loader.create_environment || !version) {
    return unexpected(std::string("WebView2Loader.dll lacks the entry points of the WebView2 loader"));
  }
  LPWSTR found = nullptr;
  const HRESULT result = version(nullptr, &found);
  loader.runtime_version = take_string(found);
  if (FAILED(result) || loader.runtime_version.empty()) {
    return unexpected(fmt::format("no WebView2 runtime is installed ({})",
                                  platform::windows_error_text(static_cast<std::uint32_t>(result))));
  }
  return loader;
}

}  // namespace qd::shell::webview2
