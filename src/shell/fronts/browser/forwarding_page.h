#pragma once
// The page a browser launcher hands the browser in place of a window's address, which carries
// the secret: a new file, named afresh for each window it opens, that sends the browser on to
// the address at once and tells no site where it came from. Each platform writes it so that
// only this user can read it and starts the browser on it (browser_launcher.cpp,
// browser_launcher_windows.cpp); the page and how long it lives are the same everywhere.

#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qd::shell {

// "open-<label>-<random>.html": a name no earlier page had, so no file is ever written over.
std::string forwarding_page_name(std::string_view label);

// The page's HTML: an immediate refresh to `address`, escaped for the attribute that holds it.
std::string forwarding_page_html(std::string_view address);

// The pages written and perhaps not read yet. Each is removed once the browser has had time to
// read it, and those still there when the launcher ends (or the application exits) go then.
class ForwardingPages {
 public:
  ForwardingPages() = default;
  ForwardingPages(const ForwardingPages&) = delete;
  ForwardingPages& operator=(const ForwardingPages&) = delete;
  ~ForwardingPages() { remove_all(); }

  void remove_once_read(const std::filesystem::path& page);
  void remove_all();

 private:
  std::mutex mutex_;
  std::vector<std::filesystem::path> pages_;
};

}  // namespace qd::shell
