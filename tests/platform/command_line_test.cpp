#include "platform/command_line.h"

#include <gtest/gtest.h>

namespace qd::platform {
namespace {

struct QuotingCase {
  std::string argument;
  std::string quoted;
};

TEST(CommandLine, QuotesEachArgumentByTheRunTimeRules) {
  const std::vector<QuotingCase> cases{
      {"/C", "/C"},
      {"", "\"\""},
      {"C:\\Program Files\\App\\app.exe", "\"C:\\Program Files\\App\\app.exe\""},
      {"tab\there", "\"tab\there\""},
      {"\"C:\\dock\\quorin-dock.exe\"", "\\\"C:\\dock\\quorin-dock.exe\\\""},
      {"\"C:\\Program Files\\dock.exe\"", "\"\\\"C:\\Program Files\\dock.exe\\\"\""},
      {"C:\\folder\\", "C:\\folder\\"},
      {"C:\\my folder\\", "\"C:\\my folder\\\\\""},
      {"a\\\\\"b", "a\\\\\\\\\\\"b"},
      {"$x = 'it''s'; Write-Output $x", "\"$x = 'it''s'; Write-Output $x\""},
  };
  for (const auto& c : cases) {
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
