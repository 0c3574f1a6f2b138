#pragma once
// The three rules that an offered installer passes before anything is trusted: the address rule
// (downloads stay inside the update folder), the record rule (name, hash and signature forms and
// the Ed25519 signature over the signed update message) and the file rule (size and SHA-256 of a
// downloaded file). Every refusal is one fixed Portuguese text; none of them logs.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "records/update_records.h"
#include "updater/update_trust.h"

namespace qd::updater {

// The six lines that the maker signs, each ended by a line feed: the context "dastel-update v1",
// the application id, the version, the installer's name, its SHA-256 and its size in decimal.
std::string signed_update_message(std::string_view app, std::string_view version,
                                  std::string_view name, std::string_view sha256,
                                  std::uint64_t size);

// The version, name, SHA-256 and signature forms, in that order, then the strict Ed25519
// verification of the signature over the signed update message.
Status verify_asset_record(const Ed25519PublicKey& key, std::string_view app,
                           std::string_view version, std::string_view name, std::string_view sha256,
                           std::uint64_t size, std::string_view signature);

// The one refusal for any signature that does not verify.
std::string signature_mismatch_error();

// The address rule; answers the address trimmed of white space, letter case unchanged.
Expected<std::string> check_update_url(const UpdateTrust& trust, std::string_view url);

// The file at `path` against the asset's size and SHA-256 (hashed as a stream); a file that fails
// is deleted.
Status verify_downloaded_file(const std::filesystem::path& path,
                              const records::VerifiedAsset& asset);

}  // namespace qd::updater
