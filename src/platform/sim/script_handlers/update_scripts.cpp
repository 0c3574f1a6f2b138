// The updater's scripts on the simulated desktop: the request goes to the sim's web (a canned
// answer for the address, or a real HTTPS GET), as Invoke-WebRequest would make it. A transport
// failure or an error status ends the script with code 1, as the scripts' error handlers do.

#include "platform/scripts/update_scripts.h"

#include <charconv>
#include <chrono>
#include <fstream>

#include "platform/environment.h"
#include "platform/sim/state.h"

namespace qd::platform::sim::detail {
namespace {

constexpr std::uint32_t kScriptFailed = 1;

Expected<WebAnswer> fetch(const std::string& url, std::chrono::seconds time_limit) {
  auto answer = web_get(url, time_limit, {{"User-Agent", "Quorin-Dock-Updater"}});
  if (answer && (answer->status < 200 || answer->status > 299)) {
    return unexpected("The remote server returned an error: (" + std::to_string(answer->status) +
                      ").");
  }
  return answer;
}

ScriptOutcome serve_manifest_fetch(const ScriptRun& run) {
  const auto url = run.env(scripts::kUpdateUrlVariable);
  if (!url) return {kScriptFailed, ""};
  auto answer = fetch(*url, std::chrono::seconds(15));
  if (!answer) return {kScriptFailed, ""};
  return {0, std::move(answer->body)};
}

ScriptOutcome serve_installer_download(const ScriptRun& run) {
  const auto url = run.env(scripts::kUpdateUrlVariable);
  const auto out_file = run.env(scripts::kUpdateOutFileVariable);
  const auto timeout_text = run.env(scripts::kUpdateTimeoutVariable).value_or("");
  int seconds = 0;
  const auto [end, parse_error] =
      std::from_chars(timeout_text.data(), timeout_text.data() + timeout_text.size(), seconds);
  if (!url || !out_file || parse_error != std::errc() ||
      end != timeout_text.data() + timeout_text.size() || seconds <= 0) {
    return {kScriptFailed, ""};
  }
  auto answer = fetch(*url, std::chrono::seconds(seconds));
  if (!answer) return {kScriptFailed, ""};
  std::ofstream file(map_windows_path(*out_file), std::ios::binary | std::ios::trunc);
  file.write(answer->body.data(), static_cast<std::streamsize>(answer->body.size()));
  file.close();
  if (!file) return {kScriptFailed, ""};
  return {0, ""};
}

}  // namespace

void install_update_script_handlers(State& s) {
  s.script_handlers.emplace_back(std::string(scripts::kUpdateManifestFetchScript),
                                 serve_manifest_fetch);
  s.script_handlers.emplace_back(std::string(scripts::kInstallerDownloadScript),
                                 serve_installer_download);
}

}  // namespace qd::platform::sim::detail
