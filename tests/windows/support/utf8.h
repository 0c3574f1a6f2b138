#pragma once
// UTF-8 and the UTF-16 of Win32's wide functions, for the test programs under Wine.

#include <string>
#include <string_view>

namespace qd::windows_tests {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view text);

}  // namespace qd::windows_tests
