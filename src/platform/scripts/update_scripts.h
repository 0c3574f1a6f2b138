#pragma once
// The updater's two scripts: the manifest fetch and the installer download. Every value (the
// address, the output path, the time-out) reaches them through environment variables of the
// child, so no address or path from the update server can change what a script does.

#include <chrono>
#include <string_view>

#include "platform/powershell.h"

namespace qd::platform::scripts {

// Environment variables read by the update scripts.
inline constexpr std::string_view kUpdateUrlVariable = "QUORIN_UPDATE_URL";
inline constexpr std::string_view kUpdateOutFileVariable = "QUORIN_UPDATE_OUTFILE";
inline constexpr std::string_view kUpdateTimeoutVariable = "QUORIN_UPDATE_TIMEOUT";

// Fetches QUORIN_UPDATE_URL (TLS 1.2, 15-second time-out) and copies the response body, byte
// for byte, to standard output; any failure of the request exits with code 1. The raw bytes are
// written because Windows PowerShell would re-encode text output in the console's code page.
inline constexpr std::string_view kUpdateManifestFetchScript =
    "[Net.ServicePointManager]::SecurityProtocol = [Net.SecurityProtocolType]::Tls12; "
    "$ProgressPreference = 'SilentlyContinue'; "
    "try { "
    "$res = Invoke-WebRequest -Uri $env:QUORIN_UPDATE_URL "
    "-Headers @{'User-Agent'='Quorin-Dock-Updater'} -UseBasicParsing -TimeoutSec 15; "
    "$out = [Console]::OpenStandardOutput(); $res.RawContentStream.WriteTo($out); $out.Flush() "
    "} catch { Write-Error $_.Exception.Message; exit 1 }";
// The request's own time-out bounds only the wait for the response's headers: the child's
// limit bounds the body too.
inline constexpr std::chrono::milliseconds kUpdateManifestFetchTimeLimit =
    std::chrono::seconds(15) + kPowerShellStartAllowance;

// Downloads QUORIN_UPDATE_URL into the file QUORIN_UPDATE_OUTFILE, waiting QUORIN_UPDATE_TIMEOUT
// seconds at most for the response (TLS 1.2); exits with code 0 only when the whole body was
// written, and with code 1 on any failure, its message on standard error. (Under
// $ErrorActionPreference 'Stop' a Write-Error in the handler would itself end the script before
// its exit.)
inline constexpr std::string_view kInstallerDownloadScript =
    "[Net.ServicePointManager]::SecurityProtocol = [Net.SecurityProtocolType]::Tls12; "
    "$ProgressPreference = 'SilentlyContinue'; $ErrorActionPreference = 'Stop'; "
    "try { "
    "Invoke-WebRequest -Uri $env:QUORIN_UPDATE_URL -OutFile $env:QUORIN_UPDATE_OUTFILE "
    "-Headers @{'User-Agent'='Quorin-Dock-Updater'} -UseBasicParsing "
    "-TimeoutSec ([int]$env:QUORIN_UPDATE_TIMEOUT) "
    "} catch { [Console]::Error.WriteLine($_.Exception.Message); exit 1 }";
// The whole download, body included, within the request's time-out and PowerShell's start.
inline constexpr std::chrono::milliseconds installer_download_time_limit(
    std::chrono::seconds request_time_out) {
  return request_time_out + kPowerShellStartAllowance;
}

}  // namespace qd::platform::scripts
