#include "shell/fronts/browser/browser_profiles.h"

#include <fmt/format.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <string>

#include "platform/environment.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>
#include <unistd.h>
#endif

namespace qd::shell {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kRunPrefix = "run-";

#ifndef _WIN32
std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

bool process_alive(int process_id) { return ::kill(process_id, 0) == 0 || errno == EPERM; }
#endif

bool run_in_use(const fs::path& run) {
  std::error_code error;
  for (fs::directory_iterator profile(run, error), end; !error && profile != end;
       profile.increment(error)) {
    if (profile_in_use(profile->path())) return true;
  }
  return false;
}

}  // namespace

fs::path run_profiles_folder(const fs::path& root, int process_id) {
  return root / fmt::format("{}{}", kRunPrefix, process_id);
}

bool prepare_profile(const fs::path& profile) {
  const fs::path preferences_folder = profile / "Default";
  std::error_code error;
  fs::create_directories(preferences_folder, error);
  if (error) return false;
  for (const fs::path& folder : {profile.parent_path(), profile, preferences_folder}) {
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, error);
    if (error) return false;
  }
  const fs::path preferences = preferences_folder / "Preferences";
  if (fs::exists(preferences, error)) return true;
  std::ofstream out(preferences, std::ios::binary);
  out << R"({"translate":{"enabled":false}})";
  return static_cast<bool>(out.flush());
}

#ifdef _WIN32
// Edge, like every Chromium on Windows, holds "lockfile" in the profile open for writing, shared
// for reading only, while it runs, and the file goes away when it ends.
bool profile_in_use(const fs::path& profile) {
  const fs::path lock = profile / "lockfile";
  const HANDLE file = ::CreateFileW(lock.c_str(), GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    ::CloseHandle(file);
    return false;
  }
  const DWORD error = ::GetLastError();
  return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}
#else
bool profile_in_use(const fs::path& profile) {
  std::error_code error;
  const std::string target = fs::read_symlink(profile / "SingletonLock", error).string();
  if (error) return false;
  const auto dash = target.rfind('-');
  int process_id = 0;
  const char* end = target.data() + target.size();
  if (dash == std::string::npos ||
      std::from_chars(target.data() + dash + 1, end, process_id).ptr != end || process_id <= 0) {
    return true;  // a lock we cannot read: leave the profile alone
  }
  // A browser of another machine (a shared home folder) cannot be asked; it may still run.
  if (target.substr(0, dash) != host_name()) return true;
  return process_alive(process_id);
}
#endif

void remove_ended_runs(const fs::path& root, const fs::path& current) {
  std::error_code error;
  for (fs::directory_iterator run(root, error), end; !error && run != end; run.increment(error)) {
    const fs::path path = run->path();
    // Compared as text that never fails: path::string() throws on Windows for a name that is not
    // valid UTF-16.
    if (path == current || !platform::path_to_utf8(path.filename()).starts_with(kRunPrefix)) {
      continue;
    }
    std::error_code ignored;
    if (!run_in_use(path)) fs::remove_all(path, ignored);
  }
}

}  // namespace qd::shell
