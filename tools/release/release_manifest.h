#pragma once
// The update manifest of one release: the installer's record (name, platform, size, SHA-256,
// download address) signed with the maker's secret key over exactly the message the dock
// verifies, and the manifest around it in the record form the dock reads.

#include <filesystem>
#include <optional>
#include <string>

#include "base/expected.h"
#include "records/update_records.h"
#include "release_keys.h"

namespace qd::release {

struct ReleaseInput {
  std::filesystem::path installer;
  std::string version;   // three decimal numbers, e.g. 1.2.3
  std::string base_url;  // the update folder: https, ending in "/"
  std::optional<std::string> notes;
  std::string published_at;  // UTC, e.g. 2024-05-01T12:00:00Z
};

// The current UTC time in the form of published_at.
std::string utc_timestamp_now();

// Checks the input, hashes and signs the installer, and answers the manifest, after checking it
// with the dock's own rules (a manifest the dock would refuse is never written).
Expected<records::LatestJson> make_release_manifest(const ReleaseInput& input,
                                                    const SecretKey& key);

// The manifest's text as it is published: pretty JSON ended by a line feed.
std::string manifest_text(const records::LatestJson& manifest);

}  // namespace qd::release
