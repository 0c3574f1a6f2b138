#pragma once
// The script that fetches a contribution calendar over HTTPS (TLS 1.2, ten-second time-out) and
// prints the response body, or "{}" when the request fails in any way (name resolution,
// connection, TLS, time-out, an error status). The address stands in the script text between
// single quotes; the caller fills it with fill_script_value after keeping quotes and blanks out
// of it.

#include <string_view>

#include "platform/powershell.h"

namespace qd::platform::scripts {

inline constexpr std::string_view kContributionFetchScript =
    R"ps([Net.ServicePointManager]::SecurityProtocol = [Net.SecurityProtocolType]::Tls12
$ProgressPreference = 'SilentlyContinue'
try {
  $res = Invoke-WebRequest -Uri '{{QUORIN_VALUE}}' -UseBasicParsing -TimeoutSec 10
  Write-Output $res.Content
} catch {
  Write-Output '{}'
}
)ps";
static_assert(kContributionFetchScript.find(kScriptValueSlot) != std::string_view::npos);

}  // namespace qd::platform::scripts
