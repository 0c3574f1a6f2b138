#pragma once
// The script that fetches a contribution calendar over HTTPS (TLS 1.2, ten-second time-out) and
// prints the response body, or "{}" when the request fails in any way (name resolution,
// connection, TLS, time-out, an error status). The address reaches it only through the
// environment variable QUORIN_CONTRIB_URL of the child, so that no text of the caller becomes
// part of the script.

#include <chrono>
#include <string_view>

#include "platform/powershell.h"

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
// The request's time-out bounds only the wait for the headers; the child's limit bounds the body.
inline constexpr std::chrono::milliseconds kContributionFetchTimeLimit =
    std::chrono::seconds(10) + kPowerShellStartAllowance;

}  // namespace qd::platform::scripts
