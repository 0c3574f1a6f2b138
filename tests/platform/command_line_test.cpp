#include "platform/command_line.h"

#include <gtest/gtest.h>

#include "quoting_cases.h"

namespace qd::platform {
namespace {

TEST(CommandLine, QuotesEachArgumentByTheRunTimeRules) {
  for (const auto& c : kQuotingCases) {
    EXPECT_EQ(quote_windows_argument(c.argument), c.quoted) << c.argument;
    // The child reads back exactly the argument given.
    const auto read_back = split_windows_command_line("prog " + c.quoted);
    ASSERT_EQ(read_back.size(), 2u) << c.quoted;
    EXPECT_EQ(read_back[1], c.argument);
  }
}

TEST(CommandLine, BuildsTheLaunchCommandOfAProgramPath) {
  EXPECT_EQ(build_windows_command_line("cmd", {"/C", "start", "", "C:\\Apps\\My App.exe"}),
            "cmd /C start \"\" \"C:\\Apps\\My App.exe\"");
  EXPECT_EQ(build_windows_command_line("C:\\Users\\Ana Maria\\setup.exe", {"/P"}),
            "\"C:\\Users\\Ana Maria\\setup.exe\" /P");
  EXPECT_EQ(split_windows_command_line("\"C:\\Users\\Ana Maria\\setup.exe\" /P"),
            (std::vector<std::string>{"C:\\Users\\Ana Maria\\setup.exe", "/P"}));
}

}  // namespace
}  // namespace qd::platform
