#pragma once
// Opens a window's page in a Chromium-family browser in app mode, each window with a browser
// profile of its own so that it opens at its defined size without the translate prompt (see
// browser_profiles.h). The secret travels only in the page's address: the browser is handed a
// private file (owner-only, in an owner-only folder) that forwards to that address (see
// forwarding_page.h), so the secret never appears on a command line that other users of the
// machine can read.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include "base/expected.h"
#include "shell/fronts/browser/forwarding_page.h"
#include "shell/geometry.h"

namespace qd::shell {

class BrowserLauncher {
 public:
  BrowserLauncher();

  // Whether a window can be opened at all: a display and a browser.
  bool available() const { return display_ && browser_.has_value(); }

  Status open_app_window(const std::string& label, const std::string& address, PhysicalSize size);
  // Removes the forwarding files the browser has not read yet (the application exits).
  void remove_forwarding_pages() { forwarding_pages_.remove_all(); }

 private:
  // The browser profile of the window: its own for this run (see browser_profiles.h).
  std::filesystem::path window_profile(const std::string& label);

  bool display_ = false;
  std::optional<std::string> browser_;
  std::optional<std::filesystem::path> private_folder_;
  std::optional<std::filesystem::path> run_profiles_;
  std::mutex mutex_;  // guards run_profiles_
  ForwardingPages forwarding_pages_;
};

}  // namespace qd::shell
