#pragma once
// The self-update's records: the update manifest (latest.json) with its installer entries, read
// by the dock and written by the release tool; and the verified installer entry, which is also
// the pending-update record written to and read back from the temporary folder.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/record.h"

namespace qd::records {

// One installer entry of the manifest.
struct RemoteAsset {
  std::string name;
  std::string platform;    // only "windows-x64" is considered
  std::uint64_t size = 0;  // bytes
  std::string sha256;      // 64 lower-case hexadecimal digits
  std::string url;
  std::string signature;  // base64 Ed25519 signature, 88 characters
  friend bool operator==(const RemoteAsset&, const RemoteAsset&) = default;
};

// The update manifest.
struct LatestJson {
  std::uint32_t schema = 0;
  std::string app;
  std::string version;
  std::optional<std::string> tag_name;
  std::optional<std::string> published_at;
  std::optional<std::string> notes;
  std::optional<std::string> page_url;
  std::vector<RemoteAsset> assets;  // empty when the manifest leaves it out
  friend bool operator==(const LatestJson&, const LatestJson&) = default;
};

// An installer entry that passed every check, bound to the application and version.
struct VerifiedAsset {
  std::string app;
  std::string version;
  std::string name;
  std::string platform;
  std::uint64_t size = 0;
  std::string sha256;
  std::string url;
  std::string signature;
  friend bool operator==(const VerifiedAsset&, const VerifiedAsset&) = default;
};

template <>
struct Record<RemoteAsset> {
  static constexpr std::string_view name = "RemoteAsset";
  static constexpr unsigned operations = op::kReadText | op::kWritePretty;
  static constexpr auto members = std::tuple{
      member<&RemoteAsset::name>("name"), member<&RemoteAsset::platform>("platform"),
      member<&RemoteAsset::size>("size"), member<&RemoteAsset::sha256>("sha256"),
      member<&RemoteAsset::url>("url"),   member<&RemoteAsset::signature>("signature"),
  };
};

template <>
struct Record<LatestJson> {
  static constexpr std::string_view name = "LatestJson";
  static constexpr unsigned operations = op::kReadText | op::kWritePretty;
  static constexpr auto members = std::tuple{
      member<&LatestJson::schema>("schema"),
      member<&LatestJson::app>("app"),
      member<&LatestJson::version>("version"),
      member<&LatestJson::tag_name>("tag_name"),
      member<&LatestJson::published_at>("published_at"),
      member<&LatestJson::notes>("notes"),
      member<&LatestJson::page_url>("page_url"),
      member<&LatestJson::assets>("assets", defaulted),
  };
};

template <>
struct Record<VerifiedAsset> {
  static constexpr std::string_view name = "VerifiedAsset";
  static constexpr unsigned operations = op::kWriteCompact | op::kReadText;
  static constexpr auto members = std::tuple{
      member<&VerifiedAsset::app>("app"),   member<&VerifiedAsset::version>("version"),
      member<&VerifiedAsset::name>("name"), member<&VerifiedAsset::platform>("platform"),
      member<&VerifiedAsset::size>("size"), member<&VerifiedAsset::sha256>("sha256"),
      member<&VerifiedAsset::url>("url"),   member<&VerifiedAsset::signature>("signature"),
  };
};

}  // namespace qd::records
