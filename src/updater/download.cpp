#include "updater/download.h"

#include <fmt/format.h>

#include <mutex>

#include "platform/environment.h"
#include "platform/powershell.h"
#include "platform/scripts/update_scripts.h"
#include "platform/text_encoding.h"
#include "records/record.h"
#include "storage/data_files.h"
#include "updater/asset_verification.h"
#include "updater/update_check.h"
#include "updater/update_files.h"
#include "updater/update_log.h"

namespace qd::updater {
namespace {

void remove_quietly(const std::filesystem::path& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

}  // namespace

Expected<records::VerifiedAsset> revalidate_update(const UpdateTrust& trust,
                                                   std::string_view requested_url) {
  auto check = fetch_verified_update(trust);
  if (!check) return unexpected(std::move(check).error());
  if (!check->auto_update_enabled) {
    return unexpected(
        fmt::format("Atualização automática desligada. Baixe a nova versão em {}", trust.page_url));
  }
  if (!check->asset) {
    return unexpected(std::string("Nenhuma atualização disponível para esta plataforma."));
  }
  const std::string_view requested = platform::trim_unicode_whitespace(requested_url);
  if (!requested.empty() && requested != check->asset->url) {
    return unexpected(
        std::string("A atualização mudou desde a última verificação. Verifique novamente."));
  }
  return std::move(*check->asset);
}

Status download_installer(const UpdateTrust& trust, const records::VerifiedAsset& asset,
                          const std::filesystem::path& target, std::chrono::seconds time_limit) {
  auto url = check_update_url(trust, asset.url);
  if (!url) return unexpected(std::move(url).error());
  const auto part = in_progress_path(target);
  remove_quietly(part);
  remove_quietly(target);

  // The address and the path reach the script only as environment variables of the child.
  platform::PowerShellOptions options;
  options.environment = {
      {std::string(platform::scripts::kUpdateUrlVariable), std::move(*url)},
      {std::string(platform::scripts::kUpdateOutFileVariable), platform::path_to_utf8(part)},
      {std::string(platform::scripts::kUpdateTimeoutVariable), std::to_string(time_limit.count())}};
  // The request's time-out waits only for the headers; a body that trickles ends at this limit.
  options.time_limit = platform::scripts::installer_download_time_limit(time_limit);
  auto run = platform::run_powershell(platform::scripts::kInstallerDownloadScript, options);
  if (!run) {
    remove_quietly(part);
    return unexpected("Falha ao baixar instalador: " + std::move(run).error());
  }
  if (run->exit_code != 0) {
    remove_quietly(part);
    return unexpected(std::string("Não foi possível concluir o download do instalador."));
  }
  if (auto verified = verify_downloaded_file(part, asset); !verified) return verified;

  std::error_code error;
  std::filesystem::rename(part, target, error);
  if (error) {
    remove_quietly(part);
    return unexpected("Falha ao preparar instalador: " + storage::os_error_text(error));
  }
  return {};
}

Expected<std::filesystem::path> register_pending_update(const UpdateTrust& trust,
                                                        std::string_view requested_url) {
  // One background download at a time: each clears and rewrites the same files.
  std::lock_guard lock(pending_update_lock());
  auto asset = revalidate_update(trust, requested_url);
  if (!asset) return unexpected(std::move(asset).error());
  clear_pending_update_files();
  const auto target = pending_installer_path(installer_kind(asset->name));
  if (auto downloaded = download_installer(trust, *asset, target, kBackgroundDownloadTimeLimit);
      !downloaded) {
    return unexpected(std::move(downloaded).error());
  }
  // The record goes last, so that it never names an unfinished download, and whole.
  if (auto written =
          storage::write_file_atomically(pending_record_path(), records::to_json(*asset));
      !written) {
    clear_pending_update_files();
    return unexpected("Falha ao registrar atualização pendente: " + std::move(written).error());
  }
  updater_log()->info("Atualização {} baixada e conferida: {}", asset->version,
                      platform::path_to_utf8(target));
  return target;
}

Expected<std::string> download_update_silent(std::string_view download_url,
                                             const UpdateTrust& trust) {
  auto path = register_pending_update(trust, download_url);
  if (!path) return unexpected(std::move(path).error());
  return "Atualização baixada silenciosamente: " + platform::path_to_utf8(*path);
}

}  // namespace qd::updater
