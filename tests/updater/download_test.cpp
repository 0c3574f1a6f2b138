#include "updater/download.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "base/product_settings.h"
#include "platform/constants.h"
#include "platform/powershell.h"
#include "platform/scripts/update_scripts.h"
#include "records/record.h"
#include "update_fixture.h"
#include "updater/update_files.h"

namespace qd::updater {
namespace {

using PendingDownload = testing::UpdateTest;
using Files = std::vector<std::string>;

const sim::LaunchRecord* download_launch(const std::vector<sim::LaunchRecord>& launches) {
  for (const auto& launch : launches) {
    if (launch.arguments.size() == 4 &&
        launch.arguments[3] == platform::scripts::kInstallerDownloadScript) {
      return &launch;
    }
  }
  return nullptr;
}

TEST_F(PendingDownload, LeavesTheVerifiedInstallerAndItsCompactRecord) {
  const Offer setup = offer("Quorin-Dock_0.5.0-setup.exe");
  serve_manifest("0.5.0", {setup});
  auto answer = download_update_silent("", trust());
  ASSERT_TRUE(answer) << answer.error();

  const auto installer = temp_folder() / "quorin-dock-pending-update.exe";
  EXPECT_EQ(*answer, "Atualização baixada silenciosamente: " + installer.string());
  EXPECT_EQ(temp_files(),
            (Files{"quorin-dock-pending-update.exe", "quorin-dock-pending-update.json"}));
  EXPECT_EQ(read_file(installer), setup.bytes);
  EXPECT_EQ(read_file(temp_folder() / "quorin-dock-pending-update.json"),
            R"({"app":"quorin-dock","version":"0.5.0","name":"Quorin-Dock_0.5.0-setup.exe",)"
            R"("platform":"windows-x64","size":)" +
                std::to_string(setup.bytes.size()) + R"(,"sha256":")" + setup.asset.sha256 +
                R"(","url":")" + setup.asset.url + R"(","signature":")" + setup.asset.signature +
                R"("})");

  const auto records = log_records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].target, "app_lib::updater");
  EXPECT_EQ(records[0].level, spdlog::level::info);
  EXPECT_EQ(records[0].message, "Atualização 0.5.0 baixada e conferida: " + installer.string());
}

TEST_F(PendingDownload, TheScriptGetsEveryValueThroughItsEnvironment) {
  // A temporary folder whose name holds quotes of both kinds still gets the right file, and
  // neither the address nor the path changes the script text.
  const auto quoted = temp_folder() / "O'Brien \u2018x\u2019 $(calc)";
  std::filesystem::create_directory(quoted);
  setenv("TMPDIR", quoted.c_str(), 1);
  // Typographic quotes, which PowerShell takes as quotes too, pass the address rule.
  Offer setup = offer("app-setup.exe");
  setup.asset.url = std::string(UPDATE_PAGE_URL) + "\u2018+(calc)+\u2019/app-setup.exe";
  serve_manifest("0.5.0", {setup});
  ASSERT_TRUE(register_pending_update(trust(), ""));
  EXPECT_EQ(read_file(quoted / "quorin-dock-pending-update.exe"), setup.bytes);
  EXPECT_EQ(sim::log().web_requests.back(), setup.asset.url);

  const auto launches = sim::log().launches;
  const auto* download = download_launch(launches);
  ASSERT_NE(download, nullptr);
  EXPECT_EQ(download->program, platform::powershell_program());
  EXPECT_EQ(download->arguments[0], "-NoProfile");
  EXPECT_EQ(download->arguments[1], "-NonInteractive");
  EXPECT_EQ(download->arguments[2], "-Command");
  EXPECT_EQ(download->creation_flags, platform::CREATE_NO_WINDOW);
  EXPECT_TRUE(download->waited);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"QUORIN_UPDATE_URL", setup.asset.url},
      {"QUORIN_UPDATE_OUTFILE", (quoted / "quorin-dock-pending-update.exe.part").string()},
      {"QUORIN_UPDATE_TIMEOUT", "180"}};
  std::vector<std::pair<std::string, std::string>> environment;
  for (const auto& variable : download->environment) {
    environment.emplace_back(variable.name, variable.value);
  }
  EXPECT_EQ(environment, expected);
  EXPECT_EQ(download->command_line.find("O'Brien"), std::string::npos);
  EXPECT_EQ(download->command_line.find("calc"), std::string::npos);
}

TEST_F(PendingDownload, TakesTheKindFromTheNameNeverFromTheAddress) {
  Offer msi = offer("App-Setup.MSI");
  serve_manifest("0.5.0", {msi});
  auto path = register_pending_update(trust(), "");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(path->filename(), "quorin-dock-pending-update.msi");

  Offer exe = offer("app.exe");
  exe.asset.url = std::string(UPDATE_PAGE_URL) + "app.msi";
  serve_manifest("0.5.0", {exe});
  path = register_pending_update(trust(), "");
  ASSERT_TRUE(path) << path.error();
  EXPECT_EQ(path->filename(), "quorin-dock-pending-update.exe");
  // The new download replaced the previous pending update of the other kind.
  EXPECT_EQ(temp_files(),
            (Files{"quorin-dock-pending-update.exe", "quorin-dock-pending-update.json"}));
}

TEST_F(PendingDownload, ARefusedRevalidationLeavesThePreviousPendingUpdate) {
  serve_manifest("0.5.0", {offer("app-setup.exe")});
  ASSERT_TRUE(register_pending_update(trust(), ""));
  const Files pending = temp_files();
  const auto record = read_file(temp_folder() / "quorin-dock-pending-update.json");

  const struct {
    std::function<void()> arrange;
    std::string requested;
    UpdateTrust trust;
    std::string error;
  } cases[] = {
      {[&] { serve_manifest("0.5.1", {offer("app-setup.exe", "0.5.1")}); },
       std::string(UPDATE_PAGE_URL) + "app-0.5.0-setup.exe", trust(),
       "A atualização mudou desde a última verificação. Verifique novamente."},
      {[&] { serve_manifest("0.4.1", {offer("app-setup.exe", "0.4.1")}); }, "", trust(),
       "Nenhuma atualização disponível para esta plataforma."},
      {[&] { serve_manifest("0.5.0", {}); }, "", trust(),
       "Nenhuma atualização disponível para esta plataforma."},
      {[&] { serve_manifest("0.5.0", {offer("app-setup.exe")}); }, "",
       UpdateTrust{trust().page_url, "AAAA"},
       "Atualização automática desligada. Baixe a nova versão em " + std::string(UPDATE_PAGE_URL)},
      {[&] { serve_manifest_text("{}"); }, "", trust(),
       "Não foi possível ler o arquivo de versão do servidor de atualizações."},
  };
  for (const auto& c : cases) {
    c.arrange();
    auto result = register_pending_update(c.trust, c.requested);
    ASSERT_FALSE(result) << c.error;
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(temp_files(), pending);
    EXPECT_EQ(read_file(temp_folder() / "quorin-dock-pending-update.json"), record);
  }

  // The address the page was offered, with white space around it, is accepted.
  serve_manifest("0.5.1", {offer("app-setup.exe", "0.5.1")});
  EXPECT_TRUE(
      register_pending_update(trust(), " \t" + std::string(UPDATE_PAGE_URL) + "app-setup.exe\n"));
}

TEST_F(PendingDownload, AFailedDownloadLeavesNoFileBehind) {
  const Offer setup = offer("app-setup.exe");
  const std::string concluir = "Não foi possível concluir o download do instalador.";
  const struct {
    std::function<void()> arrange;
    std::string error;
  } cases[] = {
      {[&] {
         sim::set_web_answer(setup.asset.url, {500, "oops"});
       },
       concluir},
      {[&] { sim::set_web_failure(setup.asset.url, "Operation timed out"); }, concluir},
      {[&] {
         sim::set_web_answer(setup.asset.url, {200, setup.bytes.substr(1)});
       },
       "Tamanho do arquivo baixado (" + std::to_string(setup.bytes.size() - 1) +
           " bytes) difere do assinado (" + std::to_string(setup.bytes.size()) + " bytes)."},
      {[&] {
         std::string changed = setup.bytes;
         changed.back() ^= 1;
         sim::set_web_answer(setup.asset.url, {200, changed});
       },
       "SHA-256 do arquivo baixado não confere com o assinado."},
      // A body that trickles without end, past the request's time-out: ended at the child's
      // limit, half written.
      {[&] {
         sim::register_script_handler(
             platform::scripts::kInstallerDownloadScript, [&](const sim::ScriptRun& run) {
               write_file(run.env("QUORIN_UPDATE_OUTFILE").value(), setup.bytes.substr(0, 4));
               return sim::ScriptOutcome{.still_running = true};
             });
       },
       concluir},
  };
  for (const auto& c : cases) {
    serve_manifest("0.5.0", {setup});
    ASSERT_TRUE(register_pending_update(trust(), ""));  // an earlier pending update
    c.arrange();
    auto result = register_pending_update(trust(), "");
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), c.error);
    EXPECT_EQ(temp_files(), Files{}) << c.error;  // no .part, no installer, no record
  }
  const auto launches = sim::log().launches;
  EXPECT_EQ(download_launch(launches)->time_limit,
            std::chrono::seconds(180) + platform::kPowerShellStartAllowance);

  sim::fail_launches_of("powershell");
  serve_manifest("0.5.0", {setup});
  const records::VerifiedAsset asset = verified(setup);
  const auto target = temp_folder() / "target.exe";
  auto status = download_installer(trust(), asset, target, std::chrono::seconds(5));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(),
            "Falha ao baixar instalador: The system cannot find the file specified. (os error 2)");
  EXPECT_EQ(temp_files(), Files{});
}

TEST_F(PendingDownload, AnAddressOutsideTheFolderIsNeverFetched) {
  records::VerifiedAsset asset = verified(offer("app-setup.exe"));
  asset.url = std::string(UPDATE_PAGE_URL) + "../app-setup.exe";
  const auto target = temp_folder() / "target.exe";
  write_file(target, "old");
  auto status = download_installer(trust(), asset, target, std::chrono::seconds(5));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.error(), "URL de download contém caracteres inválidos.");
  EXPECT_TRUE(sim::log().launches.empty());
}

TEST_F(PendingDownload, TwoDownloadsNeverWriteTheSameFilesAtOnce) {
  const Offer setup = offer("app-setup.exe");
  serve_manifest("0.5.0", {setup});
  std::atomic<int> running{0};
  std::atomic<int> most_at_once{0};
  sim::register_script_handler(platform::scripts::kInstallerDownloadScript,
                               [&](const sim::ScriptRun& run) {
                                 const int now = ++running;
                                 most_at_once = std::max(most_at_once.load(), now);
                                 // Long enough for an unserialised download to overlap.
                                 std::this_thread::sleep_for(std::chrono::milliseconds(50));
                                 write_file(*run.env("QUORIN_UPDATE_OUTFILE"), setup.bytes);
                                 --running;
                                 return sim::ScriptOutcome{0, ""};
                               });
  std::vector<std::thread> downloads;
  std::atomic<int> succeeded{0};
  for (int i = 0; i < 3; ++i) {
    downloads.emplace_back([&] {
      if (register_pending_update(trust(), "")) ++succeeded;
    });
  }
  for (auto& download : downloads) download.join();
  EXPECT_EQ(succeeded, 3);
  EXPECT_EQ(most_at_once, 1);
  EXPECT_EQ(temp_files(),
            (Files{"quorin-dock-pending-update.exe", "quorin-dock-pending-update.json"}));
}

}  // namespace
}  // namespace qd::updater
