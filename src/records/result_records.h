/*
 * Each plain struct here is paired with a specialization of Record that describes it to the
 * generic JSON code. The description holds a name, a set of operation flags and a tuple that ties
 * a pointer to each struct member to its JSON key. Code fills or receives the struct, while the
 * JSON side works from the description, so a new field needs both a struct member and a tuple
 * entry. The command answers flag compact writing and the service's three types flag reading from
 * text.
 */
#pragma once
// Records that carry command answers to the web interface (written compact, never read), and the
// contribution service's answer (read from text, never written).

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "records/record.h"

namespace qd::records {

// --- Command answers. ---

struct MonitorInfo {        // one entry of list_monitors
  std::uint64_t index = 0;  // position in the shell's monitor list
  std::string name;
  std::uint32_t width = 0;   // physical pixels
  std::uint32_t height = 0;  // physical pixels
  bool is_current = false;   // the dock window's monitor
};

struct OpenWindowInfo {  // one entry of list_open_windows
  // JavaScript holds numbers as doubles, which are exact for integers only up to 2^53
  // (9007199254740992), so a larger value would not survive the trip unchanged.
  std::uint64_t id = 0;  // the window handle as a number
  std::string title;
  std::string process_name;
  bool is_minimized = false;
};

struct WslImageResult {  // answer of save_clipboard_image_for_wsl
  std::string windows_path;
  std::string wsl_path;
  std::string data_url;
  std::string dimensions;
};

struct ContributionsSummary {  // answer of get_github_contributions
  std::uint32_t total_contributions = 0;
  // The nested vectors let the groups differ in length; nothing in the type fixes how many days a
  // group holds.
  std::vector<std::vector<std::uint32_t>> weeks;  // daily levels in groups, in the service's order
  std::string username;
};

struct SystemMetrics {  // answer of get_system_metrics
  float cpu_usage = 0;  // percent
  std::uint64_t memory_used_mb = 0;
  std::uint64_t memory_total_mb = 0;
  // Stored beside the two megabyte counts, not derived from them. Nothing here keeps the three in
  // step, so code that sets one has to set the others.
  float memory_percentage = 0;
};

struct UpdateCheckResult {  // answer of check_for_updates
  std::string current_version;
  std::string latest_version;
  bool has_update = false;
  std::string release_notes;
  // Optional, so that an absent value stays distinct from an empty string. The plain strings above
  // cannot make that difference.
  std::optional<std::string> download_url;
  std::optional<std::string> asset_name;
  std::optional<std::string> published_at;
  std::string page_url;
  bool auto_update_enabled = false;
};

struct MediaTrackInfo {  // answer of get_media_track
  std::string title;
  std::string artist;
  bool is_playing = false;
  // Unsigned, so it cannot go below zero, but the type sets no upper limit of 100.
  std::uint32_t progress_percent = 0;
};

struct AiQuota {  // one entry of get_ai_quotas
  std::string id;
  std::string name;
  std::uint32_t used_requests = 0;
  std::uint32_t total_requests = 0;
  // Independent of the two request counts above; whoever fills the record computes it and has to
  // handle a total of zero.
  std::uint32_t used_percentage = 0;
  std::string resets_in;
  std::string status;
  std::optional<double> cost_estimate_usd;  // null when absent, NaN or infinite
  std::string source;
};

// The member pointer is a template argument, so renaming a struct field without changing its entry
// here stops the build. The key string is separate: changing it compiles, but changes the JSON
// that the web interface sees.
template <>
struct Record<MonitorInfo> {
  static constexpr std::string_view name = "MonitorInfo";
  static constexpr unsigned operations = op::kWriteCompact;
  // A tuple and not an array, because members of different types give entries of different types.
  // The entries follow the order of the struct's declaration.
  static constexpr auto members = std::tuple{
      member<&MonitorInfo::index>("index"),           member<&MonitorInfo::name>("name"),
      member<&MonitorInfo::width>("width"),           member<&MonitorInfo::height>("height"),
      member<&MonitorInfo::is_current>("is_current"),
  };
};

template <>
struct Record<OpenWindowInfo> {
  static constexpr std::string_view name = "OpenWindowInfo";
  static constexpr unsigned operations = op::kWriteCompact;
  static constexpr auto members = std::tuple{
      member<&OpenWindowInfo::id>("id"),
      member<&OpenWindowInfo::title>("title"),
      member<&OpenWindowInfo::process_name>("process_name"),
      member<&OpenWindowInfo::is_minimized>("is_minimized"),
  };
};

template <>
struct Record<WslImageResult> {
  static constexpr std::string_view name = "WslImageResult";
  static constexpr unsigned operations = op::kWriteCompact;
  static constexpr auto members = std::tuple{
      member<&WslImageResult::windows_path>("windows_path"),
      member<&WslImageResult::wsl_path>("wsl_path"),
      member<&WslImageResult::data_url>("data_url"),
      member<&WslImageResult::dimensions>("dimensions"),
  };
};

template <>
struct Record<ContributionsSummary> {
  static constexpr std::string_view name = "ContributionsSummary";
  static constexpr unsigned operations = op::kWriteCompact;
  static constexpr auto members = std::tuple{
      member<&ContributionsSummary::total_contributions>("total_contributions"),
      member<&ContributionsSummary::weeks>("weeks"),
      member<&ContributionsSummary::username>("username"),
  };
};

template <>
struct Record<SystemMetrics> {
  static constexpr std::string_view name = "SystemMetrics";
  static constexpr unsigned operations = op::kWriteCompact;
  static constexpr auto members = std::tuple{
      member<&SystemMetrics::cpu_usage>("cpu_usage"),
      member<&SystemMetrics::memory_used_mb>("memory_used_mb"),
      member<&SystemMetrics::memory_total_mb>("memory_total_mb"),
      member<&SystemMetrics::memory_percentage>("memory_percentage"),
  };
};

// The three optional members are listed like the plain ones; their entries carry no special mark,
// the optional type itself tells them apart.
template <>
struct Record<UpdateCheckResult> {
  static constexpr std::string_view name = "UpdateCheckResult";
  static constexpr unsigned operations = op::kWriteCompact;
  static constexpr auto members = std::tuple{
      member<&UpdateCheckResult::current_version>("current_version"),
      member<&UpdateCheckResult::latest_version>("latest_version"),
      member<&UpdateCheckResult::has_update>("has_update"),
      member<&UpdateCheckResult::release_notes>("release_notes"),
      member<&UpdateCheckResult::download_url>("download_url"),
      member<&UpdateCheckResult::asset_name>("asset_name"),
      member<&UpdateCheckResult::published_at>("published_at"),
      member<&UpdateCheckResult::page_url>("page_url"),
      member<&UpdateCheckResult::auto_update_enabled>("auto_update_enabled"),
  };
};

template <>
struct Record<MediaTrackInfo> {
  static constexpr std::string_view name = "MediaTrackInfo";
  static constexpr unsigned operations = op::kWriteCompact;
  static constexpr auto members = std::tuple{
      member<&MediaTrackInfo::title>("title"),
      member<&MediaTrackInfo::artist>("artist"),
      member<&MediaTrackInfo::is_playing>("is_playing"),
      member<&MediaTrackInfo::progress_percent>("progress_percent"),
  };
};

template <>
struct Record<AiQuota> {
  static constexpr std::string_view name = "AiQuota";
  static constexpr unsigned operations = op::kWriteCompact;
  static constexpr auto members = std::tuple{
      member<&AiQuota::id>("id"),
      member<&AiQuota::name>("name"),
      member<&AiQuota::used_requests>("used_requests"),
      member<&AiQuota::total_requests>("total_requests"),
      member<&AiQuota::used_percentage>("used_percentage"),
      member<&AiQuota::resets_in>("resets_in"),
      member<&AiQuota::status>("status"),
      member<&AiQuota::cost_estimate_usd>("cost_estimate_usd"),
      member<&AiQuota::source>("source"),
  };
};

// --- The contribution service's answer. ---

struct TotalObj {
  // Optional, so that a missing count can be told apart from a count of zero.
  std::optional<std::uint32_t> lastYear;  // NOLINT: the service's own key
  // The comparison goes member by member: two empty optionals are equal, while an empty one and
  // one holding 0 are not.
  friend bool operator==(const TotalObj&, const TotalObj&) = default;
};

struct DayItem {
  std::uint32_t level = 0;  // one day's activity level
  friend bool operator==(const DayItem&, const DayItem&) = default;
};

// Top of the service's answer. TotalObj and DayItem are defined above it because the optional
// needs a complete type to hold by value.
struct ApiResponse {
  std::optional<TotalObj> total;
  // Three states are possible: no list, an empty list and a list with days. Code that uses it has
  // to test the optional before the vector.
  std::optional<std::vector<DayItem>> contributions;  // in the service's order
  friend bool operator==(const ApiResponse&, const ApiResponse&) = default;
};

template <>
struct Record<TotalObj> {
  static constexpr std::string_view name = "TotalObj";
  static constexpr unsigned operations = op::kReadText;
  static constexpr auto members = std::tuple{member<&TotalObj::lastYear>("lastYear")};
};

template <>
struct Record<DayItem> {
  static constexpr std::string_view name = "DayItem";
  static constexpr unsigned operations = op::kReadText;
  static constexpr auto members = std::tuple{member<&DayItem::level>("level")};
};

// Placed after the specializations for TotalObj and DayItem, which its members use. An explicit
// specialization must be declared before the first use that would instantiate the general
// template.
template <>
struct Record<ApiResponse> {
  static constexpr std::string_view name = "ApiResponse";
  static constexpr unsigned operations = op::kReadText;
  static constexpr auto members = std::tuple{
      member<&ApiResponse::total>("total"),
      member<&ApiResponse::contributions>("contributions"),
  };
};

}  // namespace qd::records
