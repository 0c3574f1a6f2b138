#include "updater/asset_verification.h"

#include <fmt/format.h>

#include <fstream>
#include <system_error>

#include "storage/data_files.h"
#include "updater/sodium_support.h"

namespace qd::updater {
namespace {

Status fail_and_delete(const std::filesystem::path& path, std::string text) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return unexpected(std::move(text));
}

}  // namespace

Status verify_downloaded_file(const std::filesystem::path& path,
                              const records::VerifiedAsset& asset) {
  const std::string not_found = "Arquivo de atualização não encontrado após download.";
  std::error_code error;
  const std::uintmax_t length = std::filesystem::file_size(path, error);
  if (error) return fail_and_delete(path, not_found);
  if (length != asset.size) {
    return fail_and_delete(
        path, fmt::format("Tamanho do arquivo baixado ({} bytes) difere do assinado ({} bytes).",
                          length, asset.size));
  }
  std::ifstream file(path, std::ios::binary);
  if (!file) return fail_and_delete(path, not_found);
  const auto digest = sha256_hex(file);
  file.close();
  if (!digest) {
    return fail_and_delete(
        path, "Falha ao ler arquivo de atualização: " + storage::os_error_text(digest.error()));
  }
  if (*digest != asset.sha256) {
    return fail_and_delete(path, "SHA-256 do arquivo baixado não confere com o assinado.");
  }
  return {};
}

}  // namespace qd::updater
