#pragma once
// The update check: fetch the maker's manifest through PowerShell, refuse what does not fit this
// program, and, when a newer version is offered and the update key is usable, choose the
// installer for this machine and verify its address and signature.

#include <optional>
#include <string>
#include <vector>

#include "base/expected.h"
#include "records/result_records.h"
#include "records/update_records.h"
#include "updater/update_trust.h"

namespace qd::updater {

// The result of one check, for the download and install commands.
struct ManifestCheck {
  std::string latest_version;
  std::optional<std::string> notes;
  std::optional<std::string> published_at;
  // Present only with a usable key, a newer version and an installer for this platform.
  std::optional<records::VerifiedAsset> asset;
  bool has_update = false;
  bool auto_update_enabled = false;
};

inline constexpr std::string_view kDefaultReleaseNotes = "Melhorias de estabilidade e desempenho.";

// The manifest's entries for "windows-x64" whose lower-cased name does not contain
// "uninstall", in manifest order.
std::vector<records::RemoteAsset> filter_installer_assets(
    const std::vector<records::RemoteAsset>& assets);

// Of the entries that filter_installer_assets keeps: the first whose lower-cased name ends in
// "-setup.exe", else in ".exe", else in ".msi"; none otherwise.
std::optional<records::RemoteAsset> select_platform_installer(
    const std::vector<records::RemoteAsset>& assets);

Expected<ManifestCheck> fetch_verified_update(const UpdateTrust& trust);

// The checks of a fetched manifest's text, as a dock of version `installed` makes them.
Expected<ManifestCheck> check_manifest_text(const UpdateTrust& trust, std::string_view text,
                                            std::string_view installed);

Expected<records::UpdateCheckResult> build_update_check_result(const UpdateTrust& trust);

// The body of the command check_for_updates.
Expected<records::UpdateCheckResult> check_for_updates(
    const UpdateTrust& trust = product_update_trust());

}  // namespace qd::updater
