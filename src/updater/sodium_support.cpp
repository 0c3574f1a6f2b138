#include "updater/sodium_support.h"

#include <sodium.h>

#include <array>
#include <cerrno>
#include <cstdlib>

namespace qd::updater {
namespace {

constexpr std::size_t kHashBlockBytes = 65536;

}  // namespace

void ensure_sodium() {
  static const bool ready = sodium_init() >= 0;
  if (!ready) std::abort();  // no safe randomness or primitives: nothing can be verified
}

std::optional<std::vector<std::uint8_t>> decode_strict_base64(std::string_view text) {
  ensure_sodium();
  std::vector<std::uint8_t> bytes(text.size() / 4 * 3 + 3);
  std::size_t length = 0;
  // No ignored characters and no end pointer: the whole text must be base64.
  if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length,
                        nullptr, sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::string hex_encode(const std::uint8_t* bytes, std::size_t size) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

Expected<std::string, std::error_code> sha256_hex(std::istream& in) {
  ensure_sodium();
  crypto_hash_sha256_state state;
  crypto_hash_sha256_init(&state);
  std::vector<char> block(kHashBlockBytes);
  while (in) {
    errno = 0;
    in.read(block.data(), static_cast<std::streamsize>(block.size()));
    if (in.bad()) return unexpected(std::error_code(errno, std::generic_category()));
    crypto_hash_sha256_update(&state, reinterpret_cast<const unsigned char*>(block.data()),
                              static_cast<unsigned long long>(in.gcount()));
  }
  std::array<std::uint8_t, crypto_hash_sha256_BYTES> digest{};
  crypto_hash_sha256_final(&state, digest.data());
  return hex_encode(digest.data(), digest.size());
}

}  // namespace qd::updater
