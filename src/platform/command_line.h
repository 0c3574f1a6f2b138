#pragma once
// The Windows command line: a child receives one text, which its C run time splits back into
// arguments. Building it with these rules makes each child see exactly the arguments given.

#include <string>
#include <string_view>
#include <vector>

namespace qd::platform {

// One argument as the C run time reads it back: enclosed in double quotes when it is empty or
// holds a blank, tab, line feed or vertical tab; double quotes escaped with a backslash, and the
// backslashes that precede a double quote (or the closing quote) doubled.
std::string quote_windows_argument(std::string_view argument);

// The program (quoted when it holds a blank or tab) followed by the quoted arguments.
std::string build_windows_command_line(std::string_view program,
                                       const std::vector<std::string>& arguments);

// Splits a command line as the C run time does (the program name by its own simpler rule).
std::vector<std::string> split_windows_command_line(std::string_view command_line);

}  // namespace qd::platform
