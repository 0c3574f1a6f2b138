#pragma once
// What the updater takes from libsodium besides the signature check itself.

#include <cstdint>
#include <istream>
#include <system_error>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/expected.h"

namespace qd::updater {

// Initialises libsodium once per process; safe to call from any thread.
void ensure_sodium();

// Standard base64 (A-Z, a-z, 0-9, "+", "/") with its padding required and canonical and no
// stray bits in the last character; none for any other text.
std::optional<std::vector<std::uint8_t>> decode_strict_base64(std::string_view text);

// Every byte as two lower-case hexadecimal digits.
std::string hex_encode(const std::uint8_t* bytes, std::size_t size);

// The SHA-256 of everything `in` yields, read in blocks, as 64 lower-case hexadecimal digits; the
// system's error when a read fails.
Expected<std::string, std::error_code> sha256_hex(std::istream& in);

}  // namespace qd::updater
