#pragma once
// Whom the updater trusts: the maker's update folder and the Ed25519 key that signs its update
// records. The program uses the built-in product settings; tests pass their own.

#include <optional>
#include <string_view>

#include "updater/signed_update_record.h"

namespace qd::updater {

inline constexpr std::string_view kAppId = "quorin-dock";
inline constexpr std::string_view kPlatformKey = "windows-x64";
inline constexpr std::string_view kUserAgent = "Quorin-Dock-Updater";

struct UpdateTrust {
  // The HTTPS address of the update folder, ending in "/"; every download lies below it.
  std::string_view page_url;
  // The update public key: 32 bytes in standard base64 with padding (44 characters).
  std::string_view public_key;
};

// UPDATE_PAGE_URL and UPDATE_PUBLIC_KEY as this build carries them.
UpdateTrust product_update_trust();

// The manifest's address: the update folder followed by "latest.json".
std::string manifest_url(const UpdateTrust& trust);

// The public key of `trust`, when it is usable: white space trimmed, strict base64 (canonical
// padding, no stray bits), exactly 32 bytes, and a valid point of the Ed25519 curve.
std::optional<Ed25519PublicKey> decode_update_public_key(const UpdateTrust& trust);

}  // namespace qd::updater
