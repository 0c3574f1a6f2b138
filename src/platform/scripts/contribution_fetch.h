#pragma once
// The script that fetches a contribution calendar over HTTPS (TLS 1.2, ten-second time-out) and
// prints the response body, or "{}" when the request fails in any way (name resolution,
// connection, TLS, time-out, an error status). The address reaches it only through the
// environment variable QUORIN_CONTRIB_URL of the child, so that no text of the caller becomes
// part of the script.

#include <string_view>

namespace qd::platform::scripts {

inline constexpr std::string_view kContributionUrlVariable = "QUORIN_CONTRIB_URL";

inline constexpr std::string_view kContributionFetchScript =
    R"ps([Net.ServicePointManager]::SecurityProtocol = [Net.SecurityProtocolType]::Tls12
$ProgressPreference = 'SilentlyContinue'
try {
  $res = Invoke-WebRequest -Uri $env:QUORIN_CONTRIB_URL -UseBasicParsing -TimeoutSec 10
  Write-Output $res.Content
} catch {
  Write-Output '{}'
}
)ps";

}  // namespace qd::platform::scripts
