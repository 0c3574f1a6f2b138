#include "updater/update_check.h"

#include <fmt/format.h>

#include "platform/powershell.h"
#include "platform/scripts/update_scripts.h"
#include "platform/text_encoding.h"
#include "records/record.h"
#include "updater/asset_verification.h"
#include "updater/lowercase_match.h"
#include "updater/update_log.h"
#include "updater/version.h"

namespace qd::updater {
namespace {

constexpr std::uint32_t kManifestSchema = 1;

// Runs the fetch script for the manifest; answers its standard output.
Expected<std::string> fetch_manifest_text(const UpdateTrust& trust) {
  platform::PowerShellOptions options;
  options.environment = {{std::string(platform::scripts::kUpdateUrlVariable), manifest_url(trust)}};
  options.time_limit = platform::scripts::kUpdateManifestFetchTimeLimit;
  auto run = platform::run_powershell(platform::scripts::kUpdateManifestFetchScript, options);
  if (!run) {
    return unexpected("Falha ao consultar servidor de atualização: " + std::move(run).error());
  }
  if (run->exit_code != 0) {
    return unexpected(std::string("Não foi possível consultar o servidor de atualizações."));
  }
  return std::move(run->output);
}

// The chosen entry's address and signature checked, bound to the manifest's version.
Expected<records::VerifiedAsset> verify_offered_installer(const UpdateTrust& trust,
                                                          const Ed25519PublicKey& key,
                                                          const std::string& version,
                                                          const records::RemoteAsset& offered) {
  auto url = check_update_url(trust, offered.url);
  if (!url) return unexpected(std::move(url).error());
  auto record = verify_asset_record(key, kAppId, version, offered.name, offered.sha256,
                                    offered.size, offered.signature);
  if (!record) return unexpected(std::move(record).error());
  return records::VerifiedAsset{std::string(kAppId), version,          offered.name,
                                offered.platform,    offered.size,     offered.sha256,
                                std::move(*url),     offered.signature};
}

}  // namespace

std::vector<records::RemoteAsset> filter_installer_assets(
    const std::vector<records::RemoteAsset>& assets) {
  std::vector<records::RemoteAsset> kept;
  for (const auto& asset : assets) {
    if (asset.platform == kPlatformKey && !lowercase_contains(asset.name, "uninstall")) {
      kept.push_back(asset);
    }
  }
  return kept;
}

std::optional<records::RemoteAsset> select_platform_installer(
    const std::vector<records::RemoteAsset>& assets) {
  const auto candidates = filter_installer_assets(assets);
  for (const std::string_view ending : {"-setup.exe", ".exe", ".msi"}) {
    for (const auto& asset : candidates) {
      if (lowercase_ends_with(asset.name, ending)) return asset;
    }
  }
  return std::nullopt;
}

Expected<ManifestCheck> fetch_verified_update(const UpdateTrust& trust) {
  auto text = fetch_manifest_text(trust);
  if (!text) return unexpected(std::move(text).error());
  return check_manifest_text(trust, *text, installed_version());
}

Expected<ManifestCheck> check_manifest_text(const UpdateTrust& trust, std::string_view text,
                                            std::string_view installed) {
  const auto key = decode_update_public_key(trust);
  if (!key) {
    updater_log()->warn("Chave pública de atualização inválida: atualização automática desligada.");
  }

  auto manifest = records::from_json<records::LatestJson>(text);
  if (!manifest) {
    return unexpected(
        std::string("Não foi possível ler o arquivo de versão do servidor de atualizações."));
  }
  if (manifest->schema != kManifestSchema) {
    return unexpected(
        fmt::format("Arquivo de versão com schema {} não suportado; ignorado.", manifest->schema));
  }
  if (manifest->app != kAppId) {
    return unexpected(std::string("Arquivo de versão pertence a outro app; ignorado."));
  }
  if (!is_valid_version_text(manifest->version)) {
    return unexpected(std::string("Versão do arquivo de atualização em formato inválido."));
  }

  ManifestCheck check;
  check.has_update = is_newer_version(installed, manifest->version);
  check.auto_update_enabled = key.has_value();
  if (key && check.has_update) {
    if (const auto offered = select_platform_installer(manifest->assets)) {
      auto asset = verify_offered_installer(trust, *key, manifest->version, *offered);
      if (!asset) return unexpected(std::move(asset).error());
      check.asset = std::move(*asset);
    }
  }
  check.latest_version = std::move(manifest->version);
  check.notes = std::move(manifest->notes);
  check.published_at = std::move(manifest->published_at);
  return check;
}

Expected<records::UpdateCheckResult> build_update_check_result(const UpdateTrust& trust) {
  auto check = fetch_verified_update(trust);
  if (!check) return unexpected(std::move(check).error());
  records::UpdateCheckResult result;
  result.current_version = std::string(installed_version());
  result.latest_version = check->latest_version;
  result.has_update = check->has_update;
  const bool has_notes = check->notes && !platform::trim_unicode_whitespace(*check->notes).empty();
  result.release_notes = has_notes ? *check->notes : std::string(kDefaultReleaseNotes);
  if (check->asset) {
    result.download_url = check->asset->url;
    result.asset_name = check->asset->name;
  }
  result.published_at = check->published_at;
  result.page_url = std::string(trust.page_url);
  result.auto_update_enabled = check->auto_update_enabled;
  return result;
}

Expected<records::UpdateCheckResult> check_for_updates(const UpdateTrust& trust) {
  return build_update_check_result(trust);
}

}  // namespace qd::updater
