#include "updater/signed_update_record.h"

#include <fmt/format.h>
#include <sodium.h>

#include "platform/text_encoding.h"
#include "updater/sodium_support.h"
#include "updater/version.h"

namespace qd::updater {
namespace {

constexpr std::string_view kSignedContext = "dastel-update v1";
constexpr std::size_t kMaxNameBytes = 200;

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

}  // namespace

std::string signed_update_message(std::string_view app, std::string_view version,
                                  std::string_view name, std::string_view sha256,
                                  std::uint64_t size) {
  return fmt::format("{}\n{}\n{}\n{}\n{}\n{}\n", kSignedContext, app, version, name, sha256, size);
}

bool is_valid_installer_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes || name.find("..") != std::string_view::npos) {
    return false;
  }
  for (const char c : name) {
    if (!is_ascii_alnum(c) && c != '+' && c != '-' && c != '.' && c != '_') return false;
  }
  return true;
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
  if (!is_valid_installer_name(name)) {
    return unexpected(
        std::string("Nome do arquivo de atualização contém caracteres não permitidos."));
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

}  // namespace qd::updater
