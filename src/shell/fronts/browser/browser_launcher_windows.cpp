// Windows: a window's page opens in Microsoft Edge in app mode, or in the default browser when
// Edge is missing. As on Linux, the secret never goes on a command line: the browser is handed a
// forwarding page in the user's own temporary folder that only this user may open, removed once
// the browser has read it.

#include <fmt/format.h>

#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/kernel32.h"
#include "shell/fronts/browser/browser_launcher.h"
#include "shell/fronts/browser/browser_profiles.h"

// clang-format off
#include <windows.h>
#include <objbase.h>
#include <sddl.h>
#include <shellapi.h>
// clang-format on

namespace qd::shell {
namespace {

namespace fs = std::filesystem;

bool is_file(const fs::path& path) {
  std::error_code error;
  return fs::is_regular_file(path, error);
}

// The path registered for msedge.exe under App Paths (the user's own first), then the usual
// folders of an installation for all users.
std::optional<fs::path> find_edge() {
  constexpr wchar_t kAppPath[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\msedge.exe";
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    DWORD bytes = 0;
    if (::RegGetValueW(root, kAppPath, nullptr, RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
            ERROR_SUCCESS ||
        bytes < sizeof(wchar_t)) {
      continue;
    }
    std::wstring value(bytes / sizeof(wchar_t), L'\0');
    if (::RegGetValueW(root, kAppPath, nullptr, RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
        ERROR_SUCCESS) {
      continue;
    }
    value.resize(::wcsnlen(value.c_str(), value.size()));
    if (value.size() >= 2 && value.front() == L'"' && value.back() == L'"') {
      value = value.substr(1, value.size() - 2);
    }
    if (is_file(value)) return fs::path(value);
  }
  for (const char* folder : {"ProgramFiles(x86)", "ProgramFiles"}) {
    const auto base = platform::get_environment_variable(folder);
    if (!base) continue;
    const fs::path edge =
        platform::path_from_utf8(*base) / "Microsoft" / "Edge" / "Application" / "msedge.exe";
    if (is_file(edge)) return edge;
  }
  return std::nullopt;
}

// A security descriptor whose access list grants the current user alone, and nobody else.
class OwnerOnly {
 public:
  OwnerOnly() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return;
    DWORD bytes = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &bytes);
    std::vector<std::uint8_t> user(bytes);
    wchar_t* sid = nullptr;
    if (bytes > 0 && ::GetTokenInformation(token, TokenUser, user.data(), bytes, &bytes) &&
        ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
      const std::wstring sddl = std::wstring(L"D:P(A;;FA;;;") + sid + L")";
      ::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                             &descriptor_, nullptr);
      ::LocalFree(sid);
    }
    ::CloseHandle(token);
  }
  OwnerOnly(const OwnerOnly&) = delete;
  OwnerOnly& operator=(const OwnerOnly&) = delete;
  ~OwnerOnly() {
    if (descriptor_) ::LocalFree(descriptor_);
  }
  PSECURITY_DESCRIPTOR get() const { return descriptor_; }

 private:
  PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

// Writes a new file (never an existing one) that only this user can open.
Status write_private_file(const fs::path& path, const std::string& text) {
  OwnerOnly owner_only;
  if (!owner_only.get()) return unexpected(std::string("no owner-only access list for the page"));
  SECURITY_ATTRIBUTES attributes{sizeof attributes, owner_only.get(), FALSE};
  const HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return unexpected(fmt::format("cannot write {} (error {})", platform::path_to_utf8(path),
                                  ::GetLastError()));
  }
  DWORD written = 0;
  const bool complete =
      ::WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
      written == text.size();
  ::CloseHandle(file);
  if (!complete) {
    std::error_code ignored;
    fs::remove(path, ignored);
    return unexpected(fmt::format("cannot write {}", platform::path_to_utf8(path)));
  }
  return {};
}

// file:///C:/Users/... with every byte outside the plain URL characters percent-encoded.
std::string file_url(const fs::path& path) {
  std::string url = "file:///";
  for (const char c : platform::path_to_utf8(path)) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\\') url += '/';
    else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
             std::string_view("-._~/:").find(c) != std::string_view::npos)
      url += c;
    else url += fmt::format("%{:02X}", byte);
  }
  return url;
}

// The default handler of .html files, through the shell (which may need COM on its thread).
Status open_in_default_browser(const fs::path& page) {
  Status opened;
  std::thread([&] {
    const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    const auto result = reinterpret_cast<INT_PTR>(
        ::ShellExecuteW(nullptr, L"open", page.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32) opened = unexpected(fmt::format("no default browser (error {})", result));
    if (SUCCEEDED(com)) ::CoUninitialize();
  }).join();
  return opened;
}

}  // namespace

BrowserLauncher::BrowserLauncher() {
  display_ = true;  // a Windows session always has its desktop
  if (auto edge = find_edge()) browser_ = platform::path_to_utf8(*edge);
}

fs::path BrowserLauncher::window_profile(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (!run_profiles_) {
    const fs::path root = platform::local_state_directory() / "quorin-dock" / "browser";
    run_profiles_ =
        run_profiles_folder(root, static_cast<int>(platform::GetCurrentProcessId()));
    remove_ended_runs(root, *run_profiles_);
  }
  return *run_profiles_ / label;
}

Status BrowserLauncher::open_app_window(const std::string& label, const std::string& address,
                                        PhysicalSize size) {
  if (!private_folder_) {
    const fs::path folder = platform::temp_directory() / "quorin-dock";
    std::error_code error;
    fs::create_directories(folder, error);
    if (fs::is_directory(folder, error)) private_folder_ = folder;
  }
  if (!private_folder_) return unexpected(std::string("no private folder for the page address"));

  // The forwarding page: readable by this user only, removed once the browser has read it.
  const fs::path page = *private_folder_ / forwarding_page_name(label);
  Status written = write_private_file(page, forwarding_page_html(address));
  if (!written) return written;

  Status opened;
  if (browser_) {
    const fs::path profile = window_profile(label);
    if (!prepare_profile(profile)) {
      std::error_code ignored;
      fs::remove(page, ignored);
      return unexpected(fmt::format("cannot prepare the browser profile {}",
                                    platform::path_to_utf8(profile)));
    }
    opened = platform::start_child_process(
        {.program = *browser_,
         .arguments = {"--app=" + file_url(page), "--user-data-dir=" + platform::path_to_utf8(profile),
                       "--no-first-run", "--no-default-browser-check",
                       fmt::format("--window-size={},{}", size.width, size.height)}});
  } else {
    opened = open_in_default_browser(page);
  }
  forwarding_pages_.remove_once_read(page);
  return opened;
}

}  // namespace qd::shell
