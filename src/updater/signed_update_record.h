#pragma once
// The maker's signed record of one installer: the six-line message that binds the application,
// the version, the installer's name, its SHA-256 and its size, and the checks of its form and of
// its Ed25519 signature. The dock verifies records with it and the release tool signs with it, so
// both always mean the same bytes.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/expected.h"

namespace qd::updater {

using Ed25519PublicKey = std::array<std::uint8_t, 32>;

// The six lines that the maker signs, each ended by a line feed: the context "dastel-update v1",
// the application id, the version, the installer's name, its SHA-256 and its size in decimal.
std::string signed_update_message(std::string_view app, std::string_view version,
                                  std::string_view name, std::string_view sha256,
                                  std::uint64_t size);

// The name form: 1 to 200 bytes of ASCII letters, digits, "+", "-", "." and "_", without "..".
bool is_valid_installer_name(std::string_view name);

// The version, name, SHA-256 and signature forms, in that order, then the strict Ed25519
// verification of the signature over the signed update message. Every refusal is one fixed
// Portuguese text; none of them logs.
Status verify_asset_record(const Ed25519PublicKey& key, std::string_view app,
                           std::string_view version, std::string_view name, std::string_view sha256,
                           std::uint64_t size, std::string_view signature);

// The one refusal for any signature that does not verify.
std::string signature_mismatch_error();

}  // namespace qd::updater
