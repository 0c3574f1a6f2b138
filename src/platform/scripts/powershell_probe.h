#pragma once
// The script through which the Windows backend checks, once per process, that `powershell` runs
// the scripts it is given (platform/powershell.h): it computes a number, so that a program that
// only echoes its command line does not pass either. Run with -NoProfile -NonInteractive and no
// console window; it prints the answer and nothing else.

#include <string_view>

namespace qd::platform::scripts {

inline constexpr std::string_view kPowerShellProbeScript = "[Console]::Out.Write(6 * 7)";
inline constexpr std::string_view kPowerShellProbeAnswer = "42";

}  // namespace qd::platform::scripts
