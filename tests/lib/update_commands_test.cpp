// The update commands and the tray's quit on a running dock: the check, the background download
// and the restart into it, the immediate installation, and the pending update at quit, each held
// to the update trust of the application's state.

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <string>
#include <vector>

#include "base/product_settings.h"
#include "platform/powershell.h"
#include "platform/sim/control.h"
#include "running_dock.h"
#include "test_update_server.h"
#include "updater/download.h"

namespace qd::lib {
namespace {

using testing::RunningDock;
using testing::write_file;
namespace sim = platform::sim;

class Updates : public testing::DockTest, public updater::testing::TestUpdateServer {
 protected:
  testing::DockOptions signed_by_test_key(bool run_setup = false) const {
    return {.run_setup = run_setup, .update_trust = trust()};
  }
  // The check's offer: an installer for 0.5.0 signed with the test key.
  updater::testing::Offer publish() const {
    updater::testing::Offer setup = offer("app-setup.exe");
    serve_manifest("0.5.0", {setup});
    return setup;
  }
  std::filesystem::path pending_installer() const {
    return temp_folder() / "quorin-dock-pending-update.exe";
  }
  // Every program started but the PowerShell scripts.
  static std::vector<sim::LaunchRecord> installer_launches() {
    sim::wait_for_children();
    std::vector<sim::LaunchRecord> launches;
    for (auto& launch : sim::log().launches) {
      if (launch.program != platform::powershell_program()) launches.push_back(std::move(launch));
    }
    return launches;
  }
};

TEST_F(Updates, CheckDownloadInBackgroundThenRestartIntoTheVerifiedInstaller) {
  const updater::testing::Offer setup = publish();
  RunningDock dock(signed_by_test_key());

  EXPECT_EQ(dock.call("check_for_updates").body,
            fmt::format(R"({{"current_version":"{}","latest_version":"0.5.0","has_update":true,)"
                        R"("release_notes":"Melhorias de estabilidade e desempenho.",)"
                        R"("download_url":"{}","asset_name":"app-setup.exe","published_at":null,)"
                        R"("page_url":"{}","auto_update_enabled":true}})",
                        APP_VERSION, setup.asset.url, UPDATE_PAGE_URL));

  const shell::Answer downloaded = dock.call(
      "download_update_silent", fmt::format(R"({{"downloadUrl":"{}"}})", setup.asset.url));
  EXPECT_EQ(downloaded.body,
            "\"Atualização baixada silenciosamente: " + pending_installer().string() + "\"");
  EXPECT_TRUE(installer_launches().empty());  // only at quit or restart

  EXPECT_EQ(dock.call("restart_and_update").body, "null");
  EXPECT_EQ(dock.wait_for_exit(), 0);
  const auto launches = installer_launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, pending_installer().string());
}

TEST_F(Updates, AFailedCheckIsAnsweredAndItsReasonLogged) {
  serve_manifest_text("not a manifest");
  RunningDock dock(signed_by_test_key());
  const auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(8);
  const auto saved_logger = spdlog::default_logger();
  spdlog::set_default_logger(std::make_shared<spdlog::logger>("test", sink));
  const shell::Answer answer = dock.call("check_for_updates");
  spdlog::set_default_logger(saved_logger);

  EXPECT_FALSE(answer.ok);
  const auto records = sink->last_raw();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].logger_name, "app_lib::updater");
  EXPECT_EQ(records[0].level, spdlog::level::warn);
  EXPECT_EQ(std::string_view(records[0].payload.data(), records[0].payload.size()),
            "Verificação de atualização falhou: " + answer.body);
}

TEST_F(Updates, RestartWithoutAVerifiedPendingUpdateKeepsTheDockRunning) {
  const char* const nothing_pending = "Nenhuma atualização pendente encontrada para instalar.";
  {
    RunningDock dock(signed_by_test_key());
    const shell::Answer answer = dock.call("restart_and_update");
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.body, nothing_pending);
    EXPECT_TRUE(dock.call("load_config").ok);  // still serving
  }
  // A dock created without a trust of its own holds updates to the product's key, so an update
  // signed with any other key is discarded, never started.
  publish();
  ASSERT_TRUE(updater::register_pending_update(trust(), ""));
  RunningDock dock;
  EXPECT_EQ(dock.call("restart_and_update").body, nothing_pending);
  EXPECT_TRUE(installer_launches().empty());
  EXPECT_FALSE(std::filesystem::exists(pending_installer()));
}

TEST_F(Updates, InstallStartsTheOfferedInstallerAndExitsOrReportsAndStays) {
  const updater::testing::Offer setup = publish();
  {
    RunningDock dock(signed_by_test_key());
    const shell::Answer changed =
        dock.call("install_update", R"({"downloadUrl":"https://elsewhere.example/a.exe"})");
    EXPECT_EQ(changed.body, "A atualização mudou desde a última verificação. Verifique novamente.");
    EXPECT_TRUE(installer_launches().empty());
    EXPECT_TRUE(dock.call("load_config").ok);  // still serving
  }
  RunningDock dock(signed_by_test_key());
  const auto installer = temp_folder() / "quorin-dock-update-setup.exe";
  EXPECT_EQ(
      dock.call("install_update", fmt::format(R"({{"downloadUrl":"{}"}})", setup.asset.url)).body,
      "\"Instalador iniciado: " + installer.string() + "\"");
  EXPECT_EQ(dock.wait_for_exit(), 0);
  const auto launches = installer_launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, installer.string());
}

TEST_F(Updates, QuitAppliesTheVerifiedPendingUpdateUnlessTheConfigurationTurnsItOff) {
  const struct {
    const char* auto_update_on_restart;  // as stored in config.json
    bool pending;
    bool installer_started;
  } cases[] = {
      {"false", true, false},
      {"null", true, true},  // absent counts as on
      {"true", true, true},
      {"true", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(fmt::format("{} {}", c.auto_update_on_restart, c.pending));
    sim::reset();
    write_file(config_path(),
               fmt::format(R"({{"theme":"glass","auto_hide":false,"bar_position":"bottom",)"
                           R"("workspaces":[],"auto_update_on_restart":{}}})",
                           c.auto_update_on_restart));
    if (c.pending) {
      publish();
      ASSERT_TRUE(updater::register_pending_update(trust(), ""));
      sim::clear_log();
    }
    RunningDock dock(signed_by_test_key(true));
    ASSERT_TRUE(dock.app().activate_tray_menu_item("quit"));
    EXPECT_EQ(dock.wait_for_exit(), 0);
    EXPECT_EQ(installer_launches().size(), c.installer_started ? 1u : 0u);
    // Turned off, the pending update is left untouched for a later quit.
    EXPECT_EQ(std::filesystem::exists(temp_folder() / "quorin-dock-pending-update.json"),
              c.pending && !c.installer_started);
    std::filesystem::remove_all(temp_folder());
    std::filesystem::create_directories(temp_folder());
  }
}

}  // namespace
}  // namespace qd::lib
