#pragma once
// The dock's application core on a fresh simulated desktop, its event loop on a thread of its
// own while the test body plays the pages and the other threads. APPDATA and the temporary folder
// are folders of the test's own.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "manifest/app_manifest.h"
#include "shell/app.h"
#include "shell/event_hub.h"
#include "shell/platform_desktop.h"
#include "updater/update_trust.h"

namespace qd::lib::testing {

struct DockOptions {
  bool run_setup = false;            // setup_app before the test body starts
  bool without_dock_window = false;  // the manifest lacks the window `main`
  std::function<void(manifest::AppManifest&)> adjust_manifest{};
  std::shared_ptr<shell::DesktopBinding> desktop{};    // none: the platform's (simulated) desktop
  std::optional<updater::UpdateTrust> update_trust{};  // none: the product's
};

class RunningDock {
 public:
  explicit RunningDock(DockOptions options = {});
  ~RunningDock();
  RunningDock(const RunningDock&) = delete;
  RunningDock& operator=(const RunningDock&) = delete;

  const shell::AppHandle& app() const { return *handle_; }

  // Calls a command as a page of `window` does and waits for its answer.
  shell::Answer call(std::string command, std::string arguments_json = "{}",
                     std::string window = "main");
  // The same with a raw-bytes payload.
  shell::Answer call_with_bytes(std::string command);

  // A stream that receives `event` (as a page listening to it).
  std::shared_ptr<shell::EventStream> listen(const std::string& event);

  // Waits for the event loop to end (after something asked to exit) and answers its exit code.
  int wait_for_exit();

 private:
  std::optional<shell::AppHandle> handle_;
  std::thread thread_;
  int exit_code_ = -1;
  bool ended_ = false;
};

// Every test: a fresh simulated desktop, the process-wide flags at their start values, a data
// folder of its own in APPDATA and a temporary folder of its own (TMPDIR).
class DockTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path data_folder() const { return appdata_ / "quorin-dock"; }
  std::filesystem::path config_path() const { return data_folder() / "config.json"; }
  std::filesystem::path temp_folder() const { return appdata_ / "tmp"; }

  std::filesystem::path appdata_;
  std::optional<std::string> saved_tmpdir_;
};

// The whole file, or "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);

}  // namespace qd::lib::testing
