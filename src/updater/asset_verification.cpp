#include "updater/asset_verification.h"

#include <fmt/format.h>
#include <sodium.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <system_error>
#include <vector>

#include "platform/text_encoding.h"
#include "storage/data_files.h"
#include "updater/lowercase_match.h"
#include "updater/sodium_support.h"
#include "updater/version.h"

namespace qd::updater {
namespace {

constexpr std::string_view kSignedContext = "dastel-update v1";
constexpr std::size_t kMaxNameBytes = 200;
constexpr std::size_t kHashBlockBytes = 65536;

bool is_ascii_alnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool is_sha256_text(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Characters that have a meaning to a URL or to a shell: controls, blanks, quotes, "#", "$", "%",
// "&", ";", "?", "\", "`" and "|".
bool has_forbidden_url_character(std::string_view url) {
  for (std::size_t i = 0; i < url.size(); ++i) {
    const auto byte = static_cast<unsigned char>(url[i]);
    if (byte <= 0x20 || byte == 0x7F) return true;
    if (std::string_view("\"#$%&';?\\`|").find(static_cast<char>(byte)) != std::string_view::npos) {
      return true;
    }
    // U+0080 to U+009F are the two-byte sequences C2 80 to C2 9F (the text is valid UTF-8).
    if (byte == 0xC2 && i + 1 < url.size()) {
      const auto next = static_cast<unsigned char>(url[i + 1]);
      if (next >= 0x80 && next <= 0x9F) return true;
    }
  }
  return false;
}

Status fail_and_delete(const std::filesystem::path& path, std::string text) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
  return unexpected(std::move(text));
}

}  // namespace

std::string signed_update_message(std::string_view app, std::string_view version,
                                  std::string_view name, std::string_view sha256,
                                  std::uint64_t size) {
  return fmt::format("{}\n{}\n{}\n{}\n{}\n{}\n", kSignedContext, app, version, name, sha256, size);
}

std::string signature_mismatch_error() {
  return "Assinatura da atualização não confere. Atualização recusada.";
}

Status verify_asset_record(const Ed25519PublicKey& key, std::string_view app,
                           std::string_view version, std::string_view name, std::string_view sha256,
                           std::uint64_t size, std::string_view signature) {
  if (!is_valid_version_text(version)) {
    return unexpected(std::string("Versão do arquivo de atualização em formato inválido."));
  }
  const std::string bad_name = "Nome do arquivo de atualização contém caracteres não permitidos.";
  if (name.empty() || name.size() > kMaxNameBytes || name.find("..") != std::string_view::npos) {
    return unexpected(bad_name);
  }
  for (const char c : name) {
    if (!is_ascii_alnum(c) && c != '+' && c != '-' && c != '.' && c != '_') {
      return unexpected(bad_name);
    }
  }
  if (!is_sha256_text(sha256)) {
    return unexpected(std::string("SHA-256 do arquivo de atualização em formato inválido."));
  }
  const auto signature_bytes = decode_strict_base64(platform::trim_unicode_whitespace(signature));
  if (!signature_bytes) {
    return unexpected(std::string("Assinatura da atualização inválida (base64)."));
  }
  if (signature_bytes->size() != crypto_sign_BYTES) {
    return unexpected(std::string("Assinatura da atualização inválida (tamanho)."));
  }
  const std::string message = signed_update_message(app, version, name, sha256, size);
  // libsodium's verification is strict Ed25519: canonical S, R and the key not of small order,
  // the key canonical, and the recomputed R compared byte for byte.
  if (crypto_sign_verify_detached(signature_bytes->data(),
                                  reinterpret_cast<const unsigned char*>(message.data()),
                                  message.size(), key.data()) != 0) {
    return unexpected(signature_mismatch_error());
  }
  return {};
}

Expected<std::string> check_update_url(const UpdateTrust& trust, std::string_view url) {
  const std::string_view trimmed = platform::trim_unicode_whitespace(url);
  if (!trimmed.starts_with(trust.page_url)) {
    return unexpected(std::string(
        "URL de atualização não confiável: deve pertencer ao servidor oficial de atualizações."));
  }
  if (!lowercase_ends_with(trimmed, ".exe") && !lowercase_ends_with(trimmed, ".msi") &&
      !lowercase_ends_with(trimmed, ".dmg")) {
    return unexpected(
        std::string("Formato de instalador inválido: apenas .exe, .msi ou .dmg são permitidos."));
  }
  if (has_forbidden_url_character(trimmed) || trimmed.find("..") != std::string_view::npos) {
    return unexpected(std::string("URL de download contém caracteres inválidos."));
  }
  return std::string(trimmed);
}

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

  ensure_sodium();
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::vector<char> block(kHashBlockBytes);
  while (file) {
    errno = 0;
    file.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (file.bad()) {
      const std::error_code read_error(errno, std::generic_category());
      file.close();
      return fail_and_delete(
          path, "Falha ao ler arquivo de atualização: " + storage::os_error_text(read_error));
    }
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block.data()),
                              static_cast<unsigned long long>(file.gcount()));
  }
  file.close();
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  if (hex_encode(digest.data(), digest.size()) != asset.sha256) {
    return fail_and_delete(path, "SHA-256 do arquivo baixado não confere com o assinado.");
  }
  return {};
}

}  // namespace qd::updater
