// The contribution widget's data: account name resolution and validation, the request through
// the fetch script, and the nine groups of four levels made from the service's answer.

#include "desktop/github_contributions.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/product_settings.h"
#include "platform/constants.h"
#include "platform/error_text.h"
#include "platform/powershell.h"
#include "platform/scripts/contribution_fetch.h"
#include "sim_desktop_test.h"

namespace qd::desktop {
namespace {

namespace sim = platform::sim;
using Contributions = testing::SimDesktopTest;
using Weeks = std::vector<std::vector<std::uint32_t>>;

std::string address_of(const std::string& account) {
  return "https://" + std::string(CONTRIBUTIONS_HOST) + "/v4/" + account + "?y=last";
}

ConfiguredAccountName configured(std::optional<std::string> name) {
  return [name] { return name; };
}

Weeks weeks_starting_with(Weeks groups) {
  groups.resize(9, {0, 0, 0, 0});
  return groups;
}

TEST_F(Contributions, ResolvesAndValidatesTheAccountName) {
  struct Case {
    std::optional<std::string> argument;
    std::optional<std::string> configured_name;
    std::optional<std::string> account;  // none: refused
  };
  const std::vector<Case> cases{
      {" @@octo-cat ", std::nullopt, "octo-cat"},
      {"Octo-Cat-42", "mona", "Octo-Cat-42"},  // letter case kept, configuration not needed
      {" \t ", "mona", "mona"},                // a blank argument gives no name
      {std::nullopt, " @mona\u3000", "mona"},  // the configured name is trimmed again
      {std::nullopt, std::nullopt, std::string(DEFAULT_GITHUB_USERNAME)},
      {"", "", std::nullopt},  // a present configured name is final, even empty
      {std::nullopt, "  ", std::nullopt},
      {"@ octo", std::nullopt, std::nullopt},  // once the at sign is gone the blank stands first
      {"@", "mona", std::nullopt},
      {"@@@", "mona", std::nullopt},
      {"octo@cat", std::nullopt, std::nullopt},
      {"octo_cat", std::nullopt, std::nullopt},
      {"octo.cat", std::nullopt, std::nullopt},
      {"joão", std::nullopt, std::nullopt},
      {"octo'cat", std::nullopt, std::nullopt},
      {"octo/../cat", std::nullopt, std::nullopt},
      {"octo cat", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.argument.value_or("(none)") + " | " + c.configured_name.value_or("(none)"));
    sim::reset();
    if (c.account) sim::set_web_answer(address_of(*c.account), {200, "{}"});

    const auto summary = get_github_contributions(c.argument, configured(c.configured_name));

    if (!c.account) {
      ASSERT_FALSE(summary);
      EXPECT_EQ(summary.error(), "Nome de usuário GitHub inválido");
      EXPECT_TRUE(sim::log().launches.empty());
      continue;
    }
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->username, *c.account);
    EXPECT_EQ(sim::log().web_requests, std::vector<std::string>{address_of(*c.account)});
  }
}

TEST_F(Contributions, AsksTheConfigurationOnlyWhenTheArgumentNamesNoAccount) {
  sim::set_web_answer(address_of("octo"), {200, "{}"});
  int asked = 0;
  const ConfiguredAccountName count_asks = [&] {
    ++asked;
    return std::optional<std::string>("octo");
  };
  ASSERT_TRUE(get_github_contributions("octo", count_asks));
  EXPECT_EQ(asked, 0);
  ASSERT_TRUE(get_github_contributions(std::nullopt, count_asks));
  EXPECT_EQ(asked, 1);
}

TEST_F(Contributions, RunsTheFetchScriptWithTheAddressInItsEnvironment) {
  sim::set_web_answer(address_of("octo"), {200, "{}"});
  ASSERT_TRUE(get_github_contributions("octo", configured(std::nullopt)));
  const auto launch = sim::log().launches.at(0);
  EXPECT_EQ(launch.arguments,
            (std::vector<std::string>{"-NoProfile", "-NonInteractive", "-Command",
                                      std::string(platform::scripts::kContributionFetchScript)}));
  EXPECT_EQ(launch.creation_flags, platform::CREATE_NO_WINDOW);
  ASSERT_EQ(launch.environment.size(), 1u);
  EXPECT_EQ(launch.environment[0].name, "QUORIN_CONTRIB_URL");
  EXPECT_EQ(launch.environment[0].value, address_of("octo"));
}

TEST_F(Contributions, LaysOutTheLastThirtySixLevelsInNineGroupsOfFour) {
  auto days = [](std::uint32_t from, std::uint32_t to) {
    std::string list;
    for (std::uint32_t level = from; level <= to; ++level) {
      list += (list.empty() ? "" : ",") + std::string(R"({"date":"d","count":9,"level":)") +
              std::to_string(level) + "}";
    }
    return "[" + list + "]";
  };
  Weeks thirty_six;
  for (std::uint32_t group = 0; group < 9; ++group) {
    thirty_six.push_back({5 + 4 * group, 6 + 4 * group, 7 + 4 * group, 8 + 4 * group});
  }
  struct Case {
    std::string body;
    std::uint32_t total;
    Weeks weeks;
  };
  const std::vector<Case> cases{
      {"{}", 0, weeks_starting_with({})},
      {R"({"total":{"2024":310,"lastYear":412},"contributions":[{"level":1},{"level":2},)"
       R"({"level":3},{"level":4},{"level":1}]})",
       412, weeks_starting_with({{1, 2, 3, 4}, {1, 0, 0, 0}})},
      {R"({"total":{"lastYear":7},"contributions":)" + days(5, 40) + "}", 7, thirty_six},
      {R"({"contributions":)" + days(1, 40) + "}", 0, thirty_six},  // the first four dropped
      {R"({"total":{},"contributions":[]})", 0, weeks_starting_with({})},
      {R"({"total":{"LastYear":3},"contributions":null})", 0, weeks_starting_with({})},
      // Unreadable answers count as answers without data.
      {R"({"total":{"lastYear":9},"contributions":[{"level":1},{"date":"d"}]})", 0,
       weeks_starting_with({})},
      {R"({"total":{"lastYear":9},"contributions":[{"level":-1}]})", 0, weeks_starting_with({})},
      {R"({"total":{"lastYear":9}} <!-- cached -->)", 0, weeks_starting_with({})},
      {"<html>Too Many Requests</html>", 0, weeks_starting_with({})},
      {"", 0, weeks_starting_with({})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.body);
    sim::set_web_answer(address_of("octo"), {200, c.body});
    const auto summary = get_github_contributions("octo", configured(std::nullopt));
    ASSERT_TRUE(summary) << summary.error();
    EXPECT_EQ(summary->total_contributions, c.total);
    EXPECT_EQ(summary->weeks, c.weeks);
    EXPECT_EQ(summary->username, "octo");
  }
}

TEST_F(Contributions, AFailedRequestGivesAnEmptyGraph) {
  const std::string levels = R"({"total":{"lastYear":5},"contributions":[{"level":4}]})";
  sim::set_web_answer(address_of("octo"), {404, levels});
  auto not_found = get_github_contributions("octo", configured(std::nullopt));
  ASSERT_TRUE(not_found);
  EXPECT_EQ(not_found->total_contributions, 0u);
  EXPECT_EQ(not_found->weeks, weeks_starting_with({}));

  sim::set_web_failure(address_of("octo"), "Could not resolve host");
  auto offline = get_github_contributions("octo", configured(std::nullopt));
  ASSERT_TRUE(offline);
  EXPECT_EQ(offline->weeks, weeks_starting_with({}));
  EXPECT_EQ(offline->username, "octo");
}

TEST_F(Contributions, ReportsAPowerShellThatCannotRun) {
  sim::fail_launches_of("powershell", platform::ERROR_FILE_NOT_FOUND);
  const auto summary = get_github_contributions("octo", configured(std::nullopt));
  ASSERT_FALSE(summary);
  EXPECT_EQ(summary.error(), "Erro ao consultar GitHub: " +
                                 platform::process_error_text(platform::ERROR_FILE_NOT_FOUND));
}

}  // namespace
}  // namespace qd::desktop
