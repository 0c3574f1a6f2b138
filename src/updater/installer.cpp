#include "updater/installer.h"

#include <mutex>

#include "platform/child_process.h"
#include "platform/environment.h"
#include "records/record.h"
#include "records/update_records.h"
#include "storage/data_files.h"
#include "updater/asset_verification.h"
#include "updater/download.h"
#include "updater/update_files.h"
#include "updater/update_log.h"
#include "updater/version.h"

namespace qd::updater {
namespace {

// The checks at quit, in order, over the record and the installer file; nothing that the
// updater wrote itself is trusted.
Status verify_pending_update(const UpdateTrust& trust, const Ed25519PublicKey& key,
                             const records::VerifiedAsset& record,
                             const std::filesystem::path& installer) {
  if (record.app != kAppId) {
    return unexpected(std::string("Atualização pendente pertence a outro app."));
  }
  if (!is_newer_version(installed_version(), record.version)) {
    return unexpected(std::string("Atualização pendente não é mais nova que a versão instalada."));
  }
  if (auto url = check_update_url(trust, record.url); !url) {
    return unexpected(std::move(url).error());
  }
  if (auto signed_record = verify_asset_record(key, record.app, record.version, record.name,
                                               record.sha256, record.size, record.signature);
      !signed_record) {
    return signed_record;
  }
  return verify_downloaded_file(installer, record);
}

}  // namespace

Status launch_installer(const std::filesystem::path& path, std::string_view kind) {
  platform::ChildCommand command;
  const bool is_msi = kind == "msi";
  if (is_msi) {
    command.program = platform::system_program("msiexec.exe");
    command.arguments = {"/i", platform::path_to_utf8(path), "/passive"};
  } else {
    command.program = platform::path_to_utf8(path);
    command.arguments = {"/P"};
  }
  auto started = platform::start_child_process(command);
  if (!started) {
    return unexpected(
        std::string(is_msi ? "Erro ao iniciar instalador MSI: " : "Erro ao iniciar instalador: ") +
        std::move(started).error());
  }
  return {};
}

Expected<std::filesystem::path> install_update_now(const UpdateTrust& trust,
                                                   std::string_view requested_url) {
  // One immediate installation at a time: each writes the same files.
  std::lock_guard lock(immediate_installer_lock());
  auto asset = revalidate_update(trust, requested_url);
  if (!asset) return unexpected(std::move(asset).error());
  const std::string_view kind = installer_kind(asset->name);
  const auto target = immediate_installer_path(kind);
  if (auto downloaded = download_installer(trust, *asset, target, kImmediateDownloadTimeLimit);
      !downloaded) {
    return unexpected(std::move(downloaded).error());
  }
  updater_log()->info("SHA-256 conferido para {} ({})", asset->name, asset->sha256);
  if (auto launched = launch_installer(target, kind); !launched) {
    return unexpected(std::move(launched).error());
  }
  return target;
}

Expected<std::string> install_update(const ExitApplication& exit_application,
                                     std::string_view download_url, const UpdateTrust& trust) {
  auto installer = install_update_now(trust, download_url);
  if (!installer) return unexpected(std::move(installer).error());
  exit_application(0);
  return "Instalador iniciado: " + platform::path_to_utf8(*installer);
}

bool apply_pending_update(const UpdateTrust& trust) {
  // A background download that is still running owns the pending files: they are neither
  // judged nor deleted half-written.
  std::unique_lock lock(pending_update_lock(), std::try_to_lock);
  if (!lock.owns_lock()) {
    updater_log()->warn(
        "Atualização pendente não aplicada: um download de atualização está em andamento.");
    return false;
  }

  const auto text = storage::read_whole_file(pending_record_path());
  if (!text) {
    clear_pending_update_files();
    return false;
  }
  const auto record = records::from_json<records::VerifiedAsset>(*text);
  const auto key = decode_update_public_key(trust);
  if (!record || !key) {
    clear_pending_update_files();
    return false;
  }

  const std::string_view kind = installer_kind(record->name);
  const auto installer = pending_installer_path(kind);
  if (auto verified = verify_pending_update(trust, *key, *record, installer); !verified) {
    updater_log()->warn("Atualização pendente descartada: {}", verified.error());
    clear_pending_update_files();
    return false;
  }

  std::error_code ignored;
  std::filesystem::remove(pending_record_path(), ignored);
  if (auto launched = launch_installer(installer, kind); !launched) {
    updater_log()->warn("{}", launched.error());
    return false;
  }
  updater_log()->info("Aplicando atualização pendente {}: {}", record->version,
                      platform::path_to_utf8(installer));
  return true;
}

void apply_pending_update_at_quit(const records::AppConfig& config, const UpdateTrust& trust) {
  if (config.auto_update_on_restart.value_or(true)) apply_pending_update(trust);
}

Status restart_and_update(const ExitApplication& exit_application, const UpdateTrust& trust) {
  if (!apply_pending_update(trust)) {
    return unexpected(std::string("Nenhuma atualização pendente encontrada para instalar."));
  }
  exit_application(0);
  return {};
}

}  // namespace qd::updater
