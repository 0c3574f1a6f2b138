#include "desktop/github_contributions.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/product_settings.h"
#include "platform/powershell.h"
#include "platform/scripts/contribution_fetch.h"
#include "platform/text_encoding.h"
#include "records/record.h"

namespace qd::desktop {
namespace {

constexpr std::size_t kDaysShown = 36;
constexpr std::size_t kDaysPerGroup = 4;
constexpr std::size_t kGroups = kDaysShown / kDaysPerGroup;

std::string resolve_account_name(const std::optional<std::string>& username,
                                 const ConfiguredAccountName& configured_name) {
  if (username) {
    const std::string_view given = platform::trim_unicode_whitespace(*username);
    if (!given.empty()) return std::string(given);
  }
  // A configured name is used as it stands, even blank: it then fails the validation.
  if (auto configured = configured_name ? configured_name() : std::nullopt) {
    return std::string(platform::trim_unicode_whitespace(*configured));
  }
  return std::string(platform::trim_unicode_whitespace(DEFAULT_GITHUB_USERNAME));
}

bool is_account_name_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// Leading at signs are dropped; what remains becomes the path of the request, so only letters,
// digits and hyphens may pass.
std::optional<std::string> validated_account_name(std::string_view name) {
  name.remove_prefix(std::min(name.find_first_not_of('@'), name.size()));
  if (name.empty() || !std::all_of(name.begin(), name.end(), is_account_name_character)) {
    return std::nullopt;
  }
  return std::string(name);
}

std::string contributions_address(std::string_view account) {
  std::string address = "https://";
  address += CONTRIBUTIONS_HOST;
  address += "/v4/";
  address += account;
  address += "?y=last";
  return address;
}

// The last 36 levels in groups of four, the last group padded with zeros, then groups of zeros
// up to nine.
std::vector<std::vector<std::uint32_t>> lay_out_weeks(const std::vector<records::DayItem>& days) {
  const std::size_t first = days.size() > kDaysShown ? days.size() - kDaysShown : 0;
  std::vector<std::vector<std::uint32_t>> weeks(kGroups,
                                                std::vector<std::uint32_t>(kDaysPerGroup, 0));
  for (std::size_t day = first; day < days.size(); ++day) {
    const std::size_t position = day - first;
    weeks[position / kDaysPerGroup][position % kDaysPerGroup] = days[day].level;
  }
  return weeks;
}

}  // namespace

Expected<records::ContributionsSummary> get_github_contributions(
    const std::optional<std::string>& username, const ConfiguredAccountName& configured_name) {
  const auto account = validated_account_name(resolve_account_name(username, configured_name));
  if (!account) return unexpected(std::string("Nome de usuário GitHub inválido"));

  platform::PowerShellOptions options;
  options.environment = {{std::string(platform::scripts::kContributionUrlVariable),
                          contributions_address(*account)}};
  options.time_limit = platform::scripts::kContributionFetchTimeLimit;
  const auto run = platform::run_powershell(platform::scripts::kContributionFetchScript, options);
  if (!run) return unexpected("Erro ao consultar GitHub: " + run.error());

  // An answer the reader refuses is an answer without data; its message is not shown.
  const auto answer =
      records::from_json<records::ApiResponse>(run->output).value_or(records::ApiResponse{});
  records::ContributionsSummary summary;
  if (answer.total && answer.total->lastYear) summary.total_contributions = *answer.total->lastYear;
  summary.weeks = lay_out_weeks(answer.contributions.value_or(std::vector<records::DayItem>{}));
  summary.username = *account;
  return summary;
}

}  // namespace qd::desktop
