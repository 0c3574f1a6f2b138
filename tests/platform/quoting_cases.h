#pragma once
// Arguments and the way the Windows quoting rules write each on a command line; shared by the
// quoting tests and, under Wine, by the tests that hand them to a real child process.

#include <string>
#include <vector>

namespace qd::platform {

struct QuotingCase {
  std::string argument;
  std::string quoted;
};

inline const std::vector<QuotingCase> kQuotingCases{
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

}  // namespace qd::platform
