#pragma once
// The three rules that an offered installer passes before anything is trusted: the address rule
// (update_address.h: downloads stay inside the update folder), the record rule
// (signed_update_record.h: name, hash and signature forms and the Ed25519 signature over the
// signed update message) and the file rule, here: the size and SHA-256 of a downloaded file.
// Every refusal is one fixed Portuguese text; none of them logs.

#include <filesystem>

#include "base/expected.h"
#include "records/update_records.h"
#include "updater/signed_update_record.h"
#include "updater/update_address.h"
#include "updater/update_trust.h"

namespace qd::updater {

// The file at `path` against the asset's size and SHA-256 (hashed as a stream); a file that fails
// is deleted.
Status verify_downloaded_file(const std::filesystem::path& path,
                              const records::VerifiedAsset& asset);

}  // namespace qd::updater
