/*
 * Looks for a Chromium-family browser on PATH once, at construction, then opens each window by
 * handing that browser a private file that forwards to the page's address. Opening runs in a fixed
 * order: the private folder, the forwarding page, the window's profile, the detached start, and
 * last the handover of the page for removal. The page must exist before the browser starts, and a
 * failed step returns its error without starting anything. The private folder and the run's
 * profile folder are worked out on first use and then kept.
 */
#include "shell/fronts/browser/browser_launcher.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <cstdlib>
#include <vector>

#include "shell/fronts/browser/browser_profiles.h"

namespace qd::shell {
namespace {

namespace fs = std::filesystem;

// The order of names outranks the order of directories: with PATH=/a:/b, a chromium in /b is
// chosen over a google-chrome in /a.
std::optional<std::string> find_on_path(const std::vector<std::string>& names) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return std::nullopt;
  const std::string directories = path;
  for (const std::string& name : names) {
    std::size_t start = 0;
    // For "/a:/b" (size 5) start goes 0, 3, 6, and 6 ends the loop.
    while (start <= directories.size()) {
      std::size_t end = directories.find(':', start);
      if (end == std::string::npos) end = directories.size();
      const fs::path candidate = fs::path(directories.substr(start, end - start)) / name;
      // An empty PATH entry leaves the bare name, with no parent path, and is skipped instead of
      // meaning the current directory.
      if (!candidate.parent_path().empty() && ::access(candidate.c_str(), X_OK) == 0) {
        return candidate.string();
      }
      start = end + 1;
    }
  }
  return std::nullopt;
}

// A variable that is set but empty counts as unset.
std::string env_or(const char* name, const std::string& fallback) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : fallback;
}

// A folder that only this user can enter, created when missing.
std::optional<fs::path> owner_only_folder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  struct stat info {};
  // lstat does not follow a link, so a symlink in the folder's place is refused, as is a folder of
  // another user. This check also covers a failed creation, whose error is not read.
  if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid()) {
    return std::nullopt;
  }
  // The folder may have existed with wider permissions, or been created with those the umask
  // allows.
  if (::chmod(folder.c_str(), 0700) != 0) return std::nullopt;
  return folder;
}

// Writes a new file (never an existing one, nor through a link) that only this user can open.
Status write_private_file(const fs::path& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
  if (fd < 0) return unexpected(fmt::format("cannot write {}: {}", path.string(), std::strerror(errno)));
  // A short write counts as a failure, so no truncated page is left behind.
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  if (!written) {
    std::error_code ignored;
    fs::remove(path, ignored);
    return unexpected(fmt::format("cannot write {}", path.string()));
  }
  return {};
}

// Starts the program detached (its own session, no terminal output), without waiting for it.
Status spawn_detached(const std::vector<std::string>& args) {
  // Built before the fork, because allocating is not async-signal-safe in the child. The pointers
  // borrow from args.
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  // The first child exits at once and is reaped below; the second is adopted by the system, so the
  // browser leaves no zombie here. Success means only that this fork worked: a failed execv is not
  // reported.
  const pid_t child = ::fork();
  if (child < 0) return unexpected(fmt::format("fork failed: {}", std::strerror(errno)));
  if (child == 0) {
    // Only async-signal-safe calls from here on.
    if (::fork() != 0) ::_exit(0);
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    if (null >= 0) {
      ::dup2(null, 0);
      ::dup2(null, 1);
      ::dup2(null, 2);
    }
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return {};
}

}  // namespace

BrowserLauncher::BrowserLauncher() {
  display_ = std::getenv("DISPLAY") != nullptr || std::getenv("WAYLAND_DISPLAY") != nullptr;
  browser_ = find_on_path({"chromium", "chromium-browser", "google-chrome", "google-chrome-stable",
                           "microsoft-edge", "brave-browser"});
}

fs::path BrowserLauncher::window_profile(const std::string& label) {
  std::lock_guard lock(mutex_);
  if (!run_profiles_) {
    const std::string home = env_or("HOME", "/tmp");
    const fs::path root =
        fs::path(env_or("XDG_CACHE_HOME", home + "/.cache")) / "quorin-dock" / "browser";
    // The process id gives each run its own folder, shared by the run's windows, with one
    // subfolder per label.
    run_profiles_ = run_profiles_folder(root, static_cast<int>(::getpid()));
    remove_ended_runs(root, *run_profiles_);
  }
  return *run_profiles_ / label;
}

Status BrowserLauncher::open_app_window(const std::string& label, const std::string& address,
                                        PhysicalSize size) {
  if (!available()) return unexpected(std::string("no display or no browser"));
  // A failed attempt leaves this empty, so the next window tries again.
  if (!private_folder_) {
    const std::string runtime =
        env_or("XDG_RUNTIME_DIR", fmt::format("/tmp/quorin-dock-{}", ::getuid()));
    private_folder_ = owner_only_folder(fs::path(runtime) / "quorin-dock");
  }
  if (!private_folder_) return unexpected(std::string("no private folder for the page address"));

  // The forwarding page: readable by this user only, removed once the browser has read it.
  const fs::path page = *private_folder_ / forwarding_page_name(label);
  Status written = write_private_file(page, forwarding_page_html(address));
  if (!written) return written;

  const fs::path profile = window_profile(label);
  // The page is not yet known to forwarding_pages_, so this failure has to delete it here.
  if (!prepare_profile(profile)) {
    std::error_code ignored;
    fs::remove(page, ignored);
    return unexpected(fmt::format("cannot prepare the browser profile {}", profile.string()));
  }
  Status spawned = spawn_detached(
      {*browser_, "--app=file://" + page.string(), "--user-data-dir=" + profile.string(),
       "--no-first-run", "--no-default-browser-check",
       fmt::format("--window-size={},{}", size.width, size.height)});
  // Runs even when the start failed, so the page is still handed over for removal.
  forwarding_pages_.remove_once_read(page);
  return spawned;
}

}  // namespace qd::shell
