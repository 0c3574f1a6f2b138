#include "updater/installer.h"

#include <gtest/gtest.h>

#include <future>

#include "base/product_settings.h"
#include "platform/child_process.h"
#include "platform/scripts/update_scripts.h"
#include "records/record.h"
#include "update_fixture.h"
#include "updater/download.h"

namespace qd::updater {
namespace {

using Files = std::vector<std::string>;

class PendingUpdate : public testing::UpdateTest {
 protected:
  // A background download of `name` for 0.5.0, as the update check offered it.
  Offer download(std::string name = "app-setup.exe") {
    Offer made = offer(std::move(name));
    serve_manifest("0.5.0", {made});
    EXPECT_TRUE(register_pending_update(trust(), ""));
    sim::clear_log();
    return made;
  }
  std::filesystem::path record_path() const {
    return temp_folder() / "quorin-dock-pending-update.json";
  }
  void write_record(const records::VerifiedAsset& record) const {
    write_file(record_path(), records::to_json(record));
  }
};

TEST_F(PendingUpdate, AVerifiedPendingInstallerIsStartedAtQuit) {
  download();
  const auto installer = temp_folder() / "quorin-dock-pending-update.exe";
  EXPECT_TRUE(apply_pending_update(trust()));

  const auto launches = installer_launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, installer.string());
  EXPECT_EQ(launches[0].arguments, std::vector<std::string>{"/P"});
  EXPECT_EQ(launches[0].creation_flags, 0u);
  EXPECT_FALSE(launches[0].waited);
  // The record is gone before the start; the installer stays for the installer to run.
  EXPECT_EQ(temp_files(), Files{"quorin-dock-pending-update.exe"});
  const auto records = log_records();
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.back().level, spdlog::level::info);
  EXPECT_EQ(records.back().target, "app_lib::updater");
  EXPECT_EQ(records.back().message, "Aplicando atualização pendente 0.5.0: " + installer.string());
}

TEST_F(PendingUpdate, AnMsiIsStartedThroughMsiexec) {
  download("App.MSI");
  EXPECT_TRUE(apply_pending_update(trust()));
  const auto launches = installer_launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, platform::system_program("msiexec.exe"));
  EXPECT_EQ(launches[0].arguments,
            (std::vector<std::string>{
                "/i", (temp_folder() / "quorin-dock-pending-update.msi").string(), "/passive"}));
  EXPECT_EQ(launches[0].exit_code, 0u);  // the package was there to open
}

TEST_F(PendingUpdate, NothingPendingIsSilentAndClearsStrayFiles) {
  write_file(temp_folder() / "quorin-dock-pending-update.msi", "stray");
  EXPECT_FALSE(apply_pending_update(trust()));
  EXPECT_EQ(temp_files(), Files{});
  EXPECT_TRUE(log_records().empty());

  const std::string unreadable[] = {"", "not json", "{\"app\":\"quorin-dock\"}", "\xFF\xFE"};
  for (const auto& text : unreadable) {
    download();
    write_file(record_path(), text);
    EXPECT_FALSE(apply_pending_update(trust()));
    EXPECT_EQ(temp_files(), Files{});
  }
  download();
  EXPECT_FALSE(apply_pending_update(UpdateTrust{trust().page_url, "bad key"}));
  EXPECT_EQ(temp_files(), Files{});
  for (const auto& record : log_records()) {
    EXPECT_EQ(record.level, spdlog::level::info) << record.message;  // the downloads' progress
  }
  EXPECT_TRUE(installer_launches().empty());
}

TEST_F(PendingUpdate, ATamperedPendingUpdateIsDiscardedAndNeverStarted) {
  const std::string signature_error =
      "Assinatura da atualização não confere. Atualização recusada.";
  const struct {
    std::string what;
    std::function<void(records::VerifiedAsset&, std::string& installer)> tamper;
    std::string error;
  } cases[] = {
      {"app", [](auto& r, auto&) { r.app = "other-app"; },
       "Atualização pendente pertence a outro app."},
      {"old version", [](auto& r, auto&) { r.version = "0.4.1"; },
       "Atualização pendente não é mais nova que a versão instalada."},
      {"address", [](auto& r, auto&) { r.url = "https://elsewhere.example/quorin-dock/a.exe"; },
       "URL de atualização não confiável: deve pertencer ao servidor oficial de atualizações."},
      {"version", [](auto& r, auto&) { r.version = "0.5.1"; }, signature_error},
      {"name", [](auto& r, auto&) { r.name = "other-setup.exe"; }, signature_error},
      {"size", [](auto& r, auto&) { r.size += 1; }, signature_error},
      {"hash", [](auto& r, auto&) { r.sha256[0] = r.sha256[0] == 'a' ? 'b' : 'a'; },
       signature_error},
      {"signature form", [](auto& r, auto&) { r.signature = "abc"; },
       "Assinatura da atualização inválida (base64)."},
      {"installer byte", [](auto&, auto& installer) { installer[installer.size() / 2] ^= 0x01; },
       "SHA-256 do arquivo baixado não confere com o assinado."},
      {"installer size", [](auto&, auto& installer) { installer += "x"; },
       "Tamanho do arquivo baixado (" + std::to_string(offer("app-setup.exe").bytes.size() + 1) +
           " bytes) difere do assinado (" + std::to_string(offer("app-setup.exe").bytes.size()) +
           " bytes)."},
  };
  for (const auto& c : cases) {
    const Offer setup = download();
    auto record = verified(setup);
    std::string installer = setup.bytes;
    c.tamper(record, installer);
    write_record(record);
    write_file(temp_folder() / "quorin-dock-pending-update.exe", installer);
    const auto before = log_records().size();

    EXPECT_FALSE(apply_pending_update(trust())) << c.what;
    EXPECT_TRUE(installer_launches().empty()) << c.what;
    EXPECT_EQ(temp_files(), Files{}) << c.what;
    const auto records = log_records();
    ASSERT_EQ(records.size(), before + 1) << c.what;
    EXPECT_EQ(records.back().level, spdlog::level::warn);
    EXPECT_EQ(records.back().target, "app_lib::updater");
    EXPECT_EQ(records.back().message, "Atualização pendente descartada: " + c.error) << c.what;
  }
}

TEST_F(PendingUpdate, ThePlatformOfTheRecordIsNotTested) {
  const Offer setup = download();
  auto record = verified(setup);
  record.platform = "macos-arm64";
  write_record(record);
  EXPECT_TRUE(apply_pending_update(trust()));
  EXPECT_EQ(installer_launches().size(), 1u);
}

TEST_F(PendingUpdate, AnInstallerThatCannotStartIsReportedAndLeftBehind) {
  download("app.dmg.exe");
  sim::fail_launches_of((temp_folder() / "quorin-dock-pending-update.exe").string(), 5);
  EXPECT_FALSE(apply_pending_update(trust()));
  EXPECT_EQ(temp_files(), Files{"quorin-dock-pending-update.exe"});
  const auto records = log_records();
  EXPECT_EQ(records.back().level, spdlog::level::warn);
  EXPECT_EQ(records.back().message, "Erro ao iniciar instalador: Access is denied. (os error 5)");
  // The record went before the start, so the next quit finds nothing.
  EXPECT_FALSE(apply_pending_update(trust()));
  EXPECT_EQ(temp_files(), Files{});
}

TEST_F(PendingUpdate, ADmgIsStartedAsAProgramAndFails) {
  const Offer dmg = offer("app.dmg");
  write_record(verified(dmg));
  write_file(temp_folder() / "quorin-dock-pending-update.dmg", dmg.bytes);
  EXPECT_FALSE(apply_pending_update(trust()));
  const auto launches = installer_launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, (temp_folder() / "quorin-dock-pending-update.dmg").string());
  EXPECT_TRUE(launches[0].start_error);
  EXPECT_TRUE(log_records().back().message.starts_with("Erro ao iniciar instalador: "));
  EXPECT_EQ(temp_files(), Files{"quorin-dock-pending-update.dmg"});
}

TEST_F(PendingUpdate, QuitAppliesItUnlessTurnedOff) {
  download();
  records::AppConfig config;
  config.auto_update_on_restart = false;
  apply_pending_update_at_quit(config, trust());
  EXPECT_TRUE(installer_launches().empty());
  EXPECT_EQ(temp_files(),
            (Files{"quorin-dock-pending-update.exe", "quorin-dock-pending-update.json"}));

  config.auto_update_on_restart = std::nullopt;  // absent counts as on
  apply_pending_update_at_quit(config, trust());
  EXPECT_EQ(installer_launches().size(), 1u);

  download();
  sim::clear_log();
  config.auto_update_on_restart = true;
  apply_pending_update_at_quit(config, trust());
  EXPECT_EQ(installer_launches().size(), 1u);
}

TEST_F(PendingUpdate, AQuitDuringADownloadLeavesThePendingFilesAlone) {
  const Offer setup = offer("app-setup.exe");
  serve_manifest("0.5.0", {setup});
  bool applied = true;
  sim::register_script_handler(
      platform::scripts::kInstallerDownloadScript, [&](const sim::ScriptRun& run) {
        applied =
            std::async(std::launch::async, [&] { return apply_pending_update(trust()); }).get();
        write_file(*run.env("QUORIN_UPDATE_OUTFILE"), setup.bytes);
        return sim::ScriptOutcome{0, ""};
      });
  ASSERT_TRUE(register_pending_update(trust(), ""));
  EXPECT_FALSE(applied);
  EXPECT_EQ(temp_files(),
            (Files{"quorin-dock-pending-update.exe", "quorin-dock-pending-update.json"}));
  EXPECT_TRUE(installer_launches().empty());
  EXPECT_EQ(log_records().front().message,
            "Atualização pendente não aplicada: um download de atualização está em andamento.");
}

TEST_F(PendingUpdate, RestartAndUpdateExitsOnlyAfterStartingAnInstaller) {
  std::vector<int> exits;
  const ExitApplication exit = [&](int code) { exits.push_back(code); };
  auto status = restart_and_update(exit, trust());
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "Nenhuma atualização pendente encontrada para instalar.");
  EXPECT_TRUE(exits.empty());

  download();
  EXPECT_TRUE(restart_and_update(exit, trust()));
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_EQ(installer_launches().size(), 1u);
}

using InstallNow = testing::UpdateTest;

TEST_F(InstallNow, DownloadsVerifiesStartsAndExits) {
  const Offer setup = offer("app-setup.exe");
  serve_manifest("0.5.0", {setup});
  std::vector<int> exits;
  auto answer = install_update([&](int code) { exits.push_back(code); }, setup.asset.url, trust());
  ASSERT_TRUE(answer) << answer.error();
  const auto installer = temp_folder() / "quorin-dock-update-setup.exe";
  EXPECT_EQ(*answer, "Instalador iniciado: " + installer.string());
  EXPECT_EQ(exits, std::vector<int>{0});
  EXPECT_EQ(read_file(installer), setup.bytes);
  EXPECT_EQ(temp_files(), Files{"quorin-dock-update-setup.exe"});

  std::string timeout;
  for (const auto& launch : sim::log().launches) {
    for (const auto& variable : launch.environment) {
      if (variable.name == "QUORIN_UPDATE_TIMEOUT") timeout = variable.value;
    }
  }
  EXPECT_EQ(timeout, "120");
  const auto launches = installer_launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, installer.string());
  EXPECT_EQ(launches[0].arguments, std::vector<std::string>{"/P"});
  EXPECT_EQ(log_records().back().message,
            "SHA-256 conferido para app-setup.exe (" + setup.asset.sha256 + ")");
}

TEST_F(InstallNow, StartsNothingWhenAnyStepFails) {
  const Offer setup = offer("app.msi");
  std::vector<int> exits;
  const ExitApplication exit = [&](int code) { exits.push_back(code); };
  const struct {
    std::function<void()> arrange;
    std::string requested;
    std::string error;
  } cases[] = {
      {[&] { serve_manifest("0.5.0", {setup}); }, std::string(UPDATE_PAGE_URL) + "other.msi",
       "A atualização mudou desde a última verificação. Verifique novamente."},
      {[&] {
         serve_manifest("0.5.0", {setup});
         sim::set_web_answer(setup.asset.url, {200, setup.bytes + "!"});
       },
       "",
       "Tamanho do arquivo baixado (" + std::to_string(setup.bytes.size() + 1) +
           " bytes) difere do assinado (" + std::to_string(setup.bytes.size()) + " bytes)."},
      {[&] {
         serve_manifest("0.5.0", {setup});
         sim::fail_launches_of("msiexec", 1619);
       },
       "", "Erro ao iniciar instalador MSI: "},
  };
  for (const auto& c : cases) {
    c.arrange();
    auto answer = install_update(exit, c.requested, trust());
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().starts_with(c.error)) << answer.error();
    EXPECT_TRUE(exits.empty());
  }
  // Only the last case reached the start, with the verified package.
  const auto launches = installer_launches();
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_TRUE(launches[0].start_error);
  EXPECT_EQ(temp_files(), Files{"quorin-dock-update-setup.msi"});
}

}  // namespace
}  // namespace qd::updater
