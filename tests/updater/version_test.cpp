#include "updater/version.h"

#include <gtest/gtest.h>

namespace qd::updater {
namespace {

TEST(Version, TheInstalledVersionIsTheProjectVersion) { EXPECT_EQ(installed_version(), "0.4.1"); }

TEST(Version, ParsesLeniently) {
  const struct {
    std::string_view text;
    std::vector<std::uint32_t> numbers;
  } cases[] = {
      {"0.4.1", {0, 4, 1}},
      {" \t0.4.1\u00A0\n", {0, 4, 1}},  // Unicode white space trimmed
      {"vV1.2.3", {1, 2, 3}},
      {"1.2.3-beta.4", {1, 2, 3}},
      {"x.5.0", {0, 5, 0}},
      {"+7.08", {7, 8}},
      {"4294967295.4294967296", {4294967295u, 0}},
      {"1.+.a1.-9", {1, 0, 0, 0}},  // cut at the hyphen; "+", "a1" and the empty part read 0
      {"", {0}},
      {"...", {0, 0, 0, 0}},
      {"1.2.", {1, 2, 0}},
  };
  for (const auto& c : cases) EXPECT_EQ(parse_version(c.text), c.numbers) << c.text;
}

TEST(Version, ComparesTheFirstThreeNumbers) {
  const struct {
    std::string_view candidate;
    bool newer;
  } cases[] = {
      {"0.4.1", false},   {"v0.4.1", false},
      {" 0.4.1 ", false}, {"0.4.1-rc.2", false},
      {"0.4.1.9", false}, {"0.3.99", false},
      {"0.4.0", false},   {"", false},
      {"0.4.2", true},    {"0.5", true},
      {"1", true},        {"0.10.0", true},
      {"x.5.0", true},    {"4294967296.4.1", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_newer_version("0.4.1", c.candidate), c.newer) << c.candidate;
  }
  EXPECT_TRUE(is_newer_version("4294967294.0.0", "4294967295"));  // unsigned comparison
}

TEST(Version, TheStrictFormIsThreeGroupsOfOneToNineDigits) {
  for (const std::string_view good : {"0.5.0", "00.05.000", "999999999.0.1"}) {
    EXPECT_TRUE(is_valid_version_text(good)) << good;
  }
  for (const std::string_view bad :
       {"0.5", "0.5.0.1", "v0.5.0", " 0.5.0", "0.5.0 ", "0.5.0-beta", "1..0", "1.a.0",
        "1234567890.0.0", "", "..", "+1.0.0", "\xD9\xA1.0.0"}) {
    EXPECT_FALSE(is_valid_version_text(bad)) << bad;
  }
}

}  // namespace
}  // namespace qd::updater
