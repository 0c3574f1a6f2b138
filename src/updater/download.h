#pragma once
// The installer download and the pending update: the check is run again before every download,
// the installer is fetched through PowerShell into a ".part" file, verified, and only then given
// its final name. A background download leaves the installer and its verified record in the
// temporary folder for the next quit.

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/expected.h"
#include "records/update_records.h"
#include "updater/update_trust.h"

namespace qd::updater {

inline constexpr std::chrono::seconds kBackgroundDownloadTimeLimit{180};
inline constexpr std::chrono::seconds kImmediateDownloadTimeLimit{120};

// The check again, and the installer it verified; `requested_url`, when not blank, must be that
// installer's address (the page asks for what it was offered).
Expected<records::VerifiedAsset> revalidate_update(const UpdateTrust& trust,
                                                   std::string_view requested_url);

// Downloads the asset to `target` within the time limit: the address rule, the download to the
// in-progress file, the size and SHA-256 check, then the rename. After a failure neither the
// in-progress file nor the target is left.
Status download_installer(const UpdateTrust& trust, const records::VerifiedAsset& asset,
                          const std::filesystem::path& target, std::chrono::seconds time_limit);

// Replaces the pending update by the installer on offer; answers the installer's path.
Expected<std::filesystem::path> register_pending_update(const UpdateTrust& trust,
                                                        std::string_view requested_url);

// The body of the command download_update_silent.
Expected<std::string> download_update_silent(std::string_view download_url,
                                             const UpdateTrust& trust = product_update_trust());

}  // namespace qd::updater
