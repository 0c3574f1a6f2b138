#include "updater/update_check.h"

#include <gtest/gtest.h>

#include "base/product_settings.h"
#include "platform/constants.h"
#include "platform/powershell.h"
#include "platform/scripts/update_scripts.h"
#include "records/record.h"
#include "update_fixture.h"

namespace qd::updater {
namespace {

using UpdateCheck = testing::UpdateTest;

std::string check_error(const UpdateTrust& trust) {
  auto check = fetch_verified_update(trust);
  EXPECT_FALSE(check);
  return check ? "" : check.error();
}

TEST_F(UpdateCheck, FetchesTheManifestThroughPowerShellWithTheAddressInItsEnvironment) {
  serve_manifest("0.4.1", {});
  ASSERT_TRUE(fetch_verified_update(trust()));
  const auto launches = sim::log().launches;
  ASSERT_EQ(launches.size(), 1u);
  EXPECT_EQ(launches[0].program, platform::powershell_program());
  EXPECT_EQ(launches[0].arguments,
            (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command",
                                      std::string(platform::scripts::kUpdateManifestFetchScript)}));
  EXPECT_EQ(launches[0].creation_flags, platform::CREATE_NO_WINDOW);
  ASSERT_EQ(launches[0].environment.size(), 1u);
  EXPECT_EQ(launches[0].environment[0].name, "QUORIN_UPDATE_URL");
  EXPECT_EQ(launches[0].environment[0].value, std::string(UPDATE_PAGE_URL) + "latest.json");
  EXPECT_EQ(sim::log().web_requests,
            std::vector<std::string>{std::string(UPDATE_PAGE_URL) + "latest.json"});
}

TEST_F(UpdateCheck, RefusesInOrder) {
  // Each case breaks one rule and everything after it, so the first refusal is the one named.
  const struct {
    std::string body;
    std::string error;
  } cases[] = {
      {"not json", "Não foi possível ler o arquivo de versão do servidor de atualizações."},
      {R"(x{"schema":1,"app":"quorin-dock","version":"0.5.0"})",
       "Não foi possível ler o arquivo de versão do servidor de atualizações."},
      {R"({"app":"quorin-dock","version":"0.5.0"})",
       "Não foi possível ler o arquivo de versão do servidor de atualizações."},
      {R"({"schema":1,"app":"quorin-dock","version":"0.5.0","assets":[{"name":"a.exe"}]})",
       "Não foi possível ler o arquivo de versão do servidor de atualizações."},
      {R"({"schema":2,"app":"Quorin-Dock","version":"v0.5.0"})",
       "Arquivo de versão com schema 2 não suportado; ignorado."},
      {R"({"schema":1,"app":"Quorin-Dock","version":"v0.5.0"})",
       "Arquivo de versão pertence a outro app; ignorado."},
      {R"({"schema":1,"app":"quorin-dock ","version":"0.5.0"})",
       "Arquivo de versão pertence a outro app; ignorado."},
      {R"({"schema":1,"app":"quorin-dock","version":"v0.5.0"})",
       "Versão do arquivo de atualização em formato inválido."},
  };
  for (const auto& c : cases) {
    serve_manifest_text(c.body);
    EXPECT_EQ(check_error(trust()), c.error) << c.body;
  }

  sim::set_web_answer(manifest_url(trust()), {404, "{}"});
  EXPECT_EQ(check_error(trust()), "Não foi possível consultar o servidor de atualizações.");
  sim::fail_launches_of("powershell");
  EXPECT_EQ(check_error(trust()),
            "Falha ao consultar servidor de atualização: "
            "The system cannot find the file specified. (os error 2)");
}

TEST_F(UpdateCheck, AnOfferedInstallerMustPassTheAddressRuleAndItsSignature) {
  Offer outside = offer("app-setup.exe");
  outside.asset.url = "https://mirror.example/quorin-dock/app-setup.exe";
  serve_manifest("0.5.0", {outside});
  EXPECT_EQ(
      check_error(trust()),
      "URL de atualização não confiável: deve pertencer ao servidor oficial de atualizações.");

  Offer renamed = offer("app-setup.exe");
  renamed.asset.name = "evil-setup.exe";
  serve_manifest("0.5.0", {renamed});
  EXPECT_EQ(check_error(trust()), "Assinatura da atualização não confere. Atualização recusada.");

  // Signed for 0.5.0 but offered as 0.6.0.
  serve_manifest("0.6.0", {offer("app-setup.exe", "0.5.0")});
  EXPECT_EQ(check_error(trust()), "Assinatura da atualização não confere. Atualização recusada.");
}

TEST_F(UpdateCheck, ANewerSignedInstallerIsOffered) {
  Offer setup = offer("Quorin-Dock_0.5.0-setup.exe");
  setup.asset.url = "  " + setup.asset.url + "\u2003 ";  // white space around the address
  serve_manifest("0.5.0", {setup},
                 R"("tag_name":"v0.5.0","published_at":"2026-01-02T03:04:05Z","notes":"  Novo  ",)"
                 R"("page_url":"https://elsewhere.example/",)");
  auto check = fetch_verified_update(trust());
  ASSERT_TRUE(check) << check.error();
  EXPECT_TRUE(check->has_update);
  EXPECT_TRUE(check->auto_update_enabled);
  ASSERT_TRUE(check->asset);
  EXPECT_EQ(*check->asset, verified(offer("Quorin-Dock_0.5.0-setup.exe")));

  auto result = build_update_check_result(trust());
  ASSERT_TRUE(result);
  EXPECT_EQ(records::to_json(*result),
            std::string(R"({"current_version":"0.4.1","latest_version":"0.5.0","has_update":true,)"
                        R"("release_notes":"  Novo  ","download_url":")") +
                std::string(UPDATE_PAGE_URL) +
                R"(Quorin-Dock_0.5.0-setup.exe","asset_name":"Quorin-Dock_0.5.0-setup.exe",)"
                R"("published_at":"2026-01-02T03:04:05Z","page_url":")" +
                std::string(UPDATE_PAGE_URL) + R"(","auto_update_enabled":true})");
}

TEST_F(UpdateCheck, TheSameOrAnOlderVersionOffersNothing) {
  for (const std::string_view version : {"0.4.1", "0.4.0", "0.3.99"}) {
    serve_manifest(version, {offer("app-setup.exe", version)}, R"("notes":" \n\t ",)");
    auto result = build_update_check_result(trust());
    ASSERT_TRUE(result) << version;
    EXPECT_FALSE(result->has_update);
    EXPECT_EQ(result->latest_version, version);
    EXPECT_EQ(result->release_notes, "Melhorias de estabilidade e desempenho.");
    EXPECT_FALSE(result->download_url);
    EXPECT_FALSE(result->asset_name);
    EXPECT_FALSE(result->published_at);
  }
  // An installer that would be refused is not even looked at when nothing newer is offered.
  Offer broken = offer("app-setup.exe", "0.4.1");
  broken.asset.url = "https://mirror.example/app-setup.exe";
  serve_manifest("0.4.1", {broken});
  EXPECT_TRUE(fetch_verified_update(trust()));
}

TEST_F(UpdateCheck, ChoosesTheInstallerForThisPlatform) {
  const auto choose = [&](std::vector<std::pair<std::string, std::string>> entries) {
    std::vector<Offer> offers;
    for (auto& [name, platform] : entries) {
      Offer made = offer(name);
      made.asset.platform = platform;
      offers.push_back(made);
    }
    serve_manifest("0.5.0", offers);
    auto check = fetch_verified_update(trust());
    EXPECT_TRUE(check) << check.error();
    return check && check->asset ? check->asset->name : std::string("none");
  };
  EXPECT_EQ(choose({{"Setup-Uninstall.exe", "windows-x64"}}), "none");
  EXPECT_EQ(choose({{"app.msi", "windows-x64"}, {"app-setup.exe", "windows-x64"}}),
            "app-setup.exe");
  EXPECT_EQ(choose({{"app-setup.exe", "windows-x64"}, {"app.msi", "windows-x64"}}),
            "app-setup.exe");
  EXPECT_EQ(choose({{"app.exe", "windows-x64"}, {"app-setup.EXE", "windows-x64"}}),
            "app-setup.EXE");
  EXPECT_EQ(choose({{"app.msi", "windows-x64"}, {"app.exe", "windows-x64"}}), "app.exe");
  EXPECT_EQ(choose({{"app.dmg", "windows-x64"}, {"app.msi", "windows-x64"}}), "app.msi");
  EXPECT_EQ(choose({{"app.dmg", "windows-x64"}, {"app.zip", "windows-x64"}}), "none");
  EXPECT_EQ(choose({{"app-setup.exe", "Windows-x64"}, {"other.exe", "windows-x64"}}), "other.exe");
  EXPECT_EQ(choose({{"app-setup.exe", "macos-arm64"}}), "none");

  // A newer version with no installer for this platform still reports the update.
  auto result = build_update_check_result(trust());
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->has_update);
  EXPECT_FALSE(result->download_url);
}

TEST_F(UpdateCheck, WithoutAUsableKeyTheNewestVersionIsReportedButNothingOffered) {
  const UpdateTrust no_key{trust().page_url, "not a key"};
  serve_manifest("0.5.0", {offer("app-setup.exe")});
  for (int i = 0; i < 2; ++i) {
    auto result = build_update_check_result(no_key);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->has_update);
    EXPECT_FALSE(result->auto_update_enabled);
    EXPECT_FALSE(result->download_url);
  }
  const auto records = log_records();
  ASSERT_EQ(records.size(), 2u);  // one per check
  for (const auto& record : records) {
    EXPECT_EQ(record.target, "app_lib::updater");
    EXPECT_EQ(record.level, spdlog::level::warn);
    EXPECT_EQ(record.message,
              "Chave pública de atualização inválida: atualização automática desligada.");
  }
}

TEST_F(UpdateCheck, ReadsTheManifestBytesAsUtf8) {
  serve_manifest("0.4.1", {},
                 "\"notes\":\"Corre\xC3\xA7\xC3\xB5"
                 "es\",");
  auto result = build_update_check_result(trust());
  ASSERT_TRUE(result);
  EXPECT_EQ(result->release_notes, "Correções");
  serve_manifest_text("  \r\n{\"schema\":1,\"app\":\"quorin-dock\",\"version\":\"0.4.1\"}\r\n");
  EXPECT_TRUE(fetch_verified_update(trust()));
  // An invalid sequence becomes U+FFFD, which no JSON outside a string accepts.
  serve_manifest_text("\xFF{\"schema\":1,\"app\":\"quorin-dock\",\"version\":\"0.4.1\"}");
  EXPECT_EQ(check_error(trust()),
            "Não foi possível ler o arquivo de versão do servidor de atualizações.");
}

}  // namespace
}  // namespace qd::updater
